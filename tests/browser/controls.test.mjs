// Smaller controls as a keyboard or screen reader user meets them: the save button's pressed
// state, a dialog of an address that goes with the address, and the focus on an empty study set.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();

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

test('an empty study set: the focus on its heading', async () => {
  await withPage(env.open('#/review?set=wrong', { cls: 'B' }, { wait: '.empty' }), async (t) => {
    const { page } = t;
    await page.waitForFunction(() => document.activeElement !== document.body, null, { timeout: 5000 });
    assert.equal(await page.evaluate(() => document.activeElement.tagName), 'H1');
  });
});
