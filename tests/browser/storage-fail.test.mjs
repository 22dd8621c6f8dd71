// Storage that fails: the browser refuses local storage, or has no room for the page's writes.
// The page says so at once and for as long as it lasts, goes on with the answers in memory,
// leaves out its sentences that progress is saved, and damages nothing stored.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();
const T1 = Date.UTC(2025, 6, 1, 12);
const STORE = { cls: 'B', dev: 'PcDevice', ans: { 2: { n: 1, w: 1, last: 1, ok: false, t: T1 } }, saved: [5] };

/**
 * A context whose pages see storage as `how` makes it: 'blocked', local storage refuses access;
 * 'full' and 'private', every write of the app's keys fails for the quota. The real storage,
 * seeded with `store` first (when given), stays readable to the test as `__realStorage`.
 */
function failing(how, store) {
  return (ctx) =>
    ctx.addInitScript(
      ({ how, text }) => {
        const real = window.localStorage;
        Object.defineProperty(window, '__realStorage', { value: real });
        if (text !== null && real.getItem('vexaro_v1') === null) real.setItem('vexaro_v1', text);
        if (how === 'blocked') {
          Object.defineProperty(window, 'localStorage', {
            configurable: true,
            get() {
              throw new DOMException('The operation is insecure.', 'SecurityError');
            },
          });
          return;
        }
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function (k, v) {
          if (this === real && String(k).startsWith('vexaro')) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
          return setItem.call(this, k, v);
        };
      },
      { how, text: store ? JSON.stringify(store) : null },
    );
}

const WHY = {
  blocked: 'Trình duyệt đang chặn bộ nhớ của trang này',
  full: 'Bộ nhớ của trình duyệt dành cho trang này đã đầy.',
  private: 'thường là vì trang đang mở trong cửa sổ ẩn danh',
};

const dataCard = (page) => page.locator('section.card:has(> h2:text-is("Dữ liệu"))').innerText();
const alertText = (page) => page.locator('#saveAlert[role="alert"]').innerText();
const realStored = (page) => page.evaluate(() => Object.fromEntries(Object.keys(window.__realStorage).map((k) => [k, window.__realStorage.getItem(k)])));

// [how storage fails, what is stored before, whether the notice shows at start]
const CASES = [
  ['blocked', STORE, true],
  ['full', STORE, false],
  ['private', null, true],
];

test('failing storage: the notice at the first failed write, answers kept in the page, nothing stored damaged', async () => {
  for (const [how, store, atStart] of CASES) {
    await withPage(env.open('#/review?set=all&q=1', null, { setup: failing(how, store), wait: '.ans' }), async ({ page, ctx }) => {
      const before = await realStored(page);
      assert.equal(await page.locator('#saveAlert').count(), atStart ? 1 : 0, `${how}: at start`);
      const correct = await page.evaluate(() => globalThis.__vexaro.QBY[1].correct);
      await page.click(`.ans[data-k="${correct}"]`);
      await page.waitForSelector('#saveAlert');
      const text = await alertText(page);
      assert.match(text, /^Tiến độ đang không được lưu\./, how);
      assert.ok(text.includes(WHY[how]), `${how}: ${text}`);
      assert.ok(text.includes('Những gì bạn làm vẫn còn trên trang này') && text.includes('bấm "Xuất tiến độ" ở trang Thống kê.'), how);

      // The notice stays from page to page; the statistics count the answer and say nothing of saving.
      await page.click('#saveAlert a');
      await page.waitForSelector('.stat');
      assert.equal(await page.locator('#saveAlert').count(), 1, `${how}: still there`);
      const bank = await page.locator('.stat').nth(1).innerText();
      assert.match(bank, how === 'blocked' || !store ? /^Ngân hàng câu\s*1\/600/ : /^Ngân hàng câu\s*1\/600\s*đúng · sai 1/, how);
      const data = await dataCard(page);
      assert.ok(!data.includes('được lưu ngay'), `${how}: ${data}`);
      assert.ok(data.includes('Tiến độ hiện không được lưu trên thiết bị này'), how);
      // The file to keep is there to take.
      const [dl] = await Promise.all([page.waitForEvent('download'), page.click('#trExport')]);
      assert.match(dl.suggestedFilename(), /^vexaro-tien-do-\d{8}\.json$/);

      assert.deepEqual(await realStored(page), before, `${how}: the stored entries as they were`);
      if (store) assert.equal(before.vexaro_v1, JSON.stringify(store), how);
      // A page opened anew finds what was stored.
      if (how === 'full') {
        const again = await ctx.newPage();
        await again.goto(env.site.url + '#/stats');
        await again.waitForSelector('.stat');
        assert.match(await again.locator('.stat').nth(1).innerText(), /^Ngân hàng câu\s*0\/600\s*đúng · sai 1/);
        await again.close();
      }
    });
  }
});

test('the notice goes once writes go through again, and the page says progress is saved', async () => {
  const setup = (ctx) =>
    ctx.addInitScript((text) => {
      if (localStorage.getItem('vexaro_v1') === null) localStorage.setItem('vexaro_v1', text);
      const setItem = Storage.prototype.setItem;
      window.__full = true;
      Storage.prototype.setItem = function (k, v) {
        if (window.__full && this === window.localStorage && String(k).startsWith('vexaro'))
          throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        return setItem.call(this, k, v);
      };
    }, JSON.stringify(STORE));
  await withPage(env.open('#/stats', null, { setup }), async ({ page }) => {
    await page.click('#themeBtn');
    await page.waitForSelector('#saveAlert');
    await page.evaluate(() => {
      window.__full = false;
    });
    await page.click('#themeBtn');
    await page.waitForSelector('#saveAlert', { state: 'detached' });
    const s = await page.evaluate(() => JSON.parse(localStorage.getItem('vexaro_v1')));
    assert.deepEqual([s.dev, Object.keys(s.ans), s.saved], ['PcDevice', ['2'], [5]]);
    await page.reload();
    await page.waitForSelector('.stat');
    assert.ok((await dataCard(page)).includes('Tiến độ được lưu ngay trên thiết bị này'));
  });
});
