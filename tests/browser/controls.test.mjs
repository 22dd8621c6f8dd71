// Smaller controls as a keyboard or screen reader user meets them: the save button's pressed
// state, a dialog of an address that goes with the address, the stray-click guard after a
// scroll, and the focus on an empty study set.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();
const T0 = Date.UTC(2026, 11, 30, 8, 0, 0);

test('the save button says whether the question is saved', async () => {
  await withPage(env.open('#/review?set=bank', { cls: 'B' }, { wait: '#starBtn' }), async (t) => {
    const { page } = t;
    assert.equal(await page.getAttribute('#starBtn', 'aria-pressed'), 'false');
    assert.equal(await page.getAttribute('#starBtn', 'aria-label'), 'Lưu câu này');
    await page.click('#starBtn');
    await page.waitForSelector('#starBtn[aria-pressed="true"]');
    await page.keyboard.press('s');
    await page.waitForSelector('#starBtn[aria-pressed="false"]');
  });
});

test('a refusal opened for an import address closes when the address changes', async () => {
  await withPage(env.open('#/import?c=abc', { cls: 'B' }, { wait: '#modal:not(.hidden)' }), async (t) => {
    const { page } = t;
    assert.match(await page.textContent('#modal'), /Mã không hợp lệ/);
    await env.go(page, '#/home', '.hero');
    assert.equal(await page.evaluate(() => document.getElementById('modal').classList.contains('hidden')), true);
    assert.equal(await page.evaluate(() => document.querySelector('#app').inert), false, 'the page is usable');
  });
});

test('a click on "Câu sau" after a scroll is not taken for a second click on the answer', async () => {
  // The page's clock stands still, so that the second click falls within the guard's time.
  const opened = env.open('#/review?set=bank', { cls: 'B' }, { width: 1280, height: 600, clock: T0, wait: '.ans' });
  await withPage(opened, async (t) => {
    const { page } = t;
    // A spot inside answer 1, straight above "Câu sau".
    const a = await page.locator('.ans[data-k="1"]').boundingBox();
    const n = await page.locator('#next').boundingBox();
    const x = n.x + n.width / 2;
    assert.ok(x > a.x && x < a.x + a.width, 'the spot lies in the answer');
    const y = a.y + a.height / 2;
    await page.mouse.click(x, y);
    await page.waitForSelector('.ans.ok');
    // Scrolled so that "Câu sau" lies where the answer was.
    const under = await page.evaluate(([x, y]) => {
      // Room below the page, so that it can scroll that far at any window height.
      document.getElementById('footer').style.paddingBottom = '1000px';
      const n = document.getElementById('next').getBoundingClientRect();
      window.scrollBy({ top: n.top + n.height / 2 - y, behavior: 'instant' });
      const m = document.getElementById('next').getBoundingClientRect();
      return x >= m.left && x <= m.right && y >= m.top && y <= m.bottom;
    }, [x, y]);
    assert.ok(under, '"Câu sau" under the spot after the scroll');
    assert.equal(await page.textContent('.qno'), 'Câu 1');
    await page.mouse.click(x, y);
    await page.waitForFunction(() => document.querySelector('.qno').textContent === 'Câu 2', null, { timeout: 3000 });
  });
});

test('an empty study set: the focus on its heading', async () => {
  await withPage(env.open('#/review?set=wrong', { cls: 'B' }, { wait: '.empty' }), async (t) => {
    const { page } = t;
    await page.waitForFunction(() => document.activeElement !== document.body, null, { timeout: 5000 });
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'H1');
  });
});
