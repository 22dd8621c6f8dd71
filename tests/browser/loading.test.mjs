// A slow start: the question data (and the application script) arrive late. The frame keeps the
// learner's theme from the first paint, holds still while the page arrives, and never shows the
// no-data notice while the data is on its way.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { seedStore, watchErrors } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();
const STATIC = process.env.VEXARO_TEST_STATIC === '1';
const WORKER_404 = /bad HTTP response code \(404\)|status of 404/;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Holds back every answer for `file` by `ms`. */
const delay = (ctx, file, ms) =>
  ctx.route('**/' + file, async (r) => {
    await sleep(ms);
    await r.continue();
  });

/** Holds back every answer for `file` until `open()` is called. */
async function hold(ctx, file) {
  let open;
  const opened = new Promise((r) => (open = r));
  await ctx.route('**/' + file, async (r) => {
    await opened;
    await r.continue();
  });
  return open;
}

/** Sums the layout shifts of the page so far (none caused by input: nothing is typed). */
const SHIFTS = () => {
  window.__shift = 0;
  new PerformanceObserver((l) => {
    for (const e of l.getEntries()) if (!e.hadRecentInput) window.__shift += e.value;
  }).observe({ type: 'layout-shift', buffered: true });
};

test('slow data: the theme from the first paint, the busy frame, then the page without a shift', { timeout: 120_000 }, async () => {
  const cases = [
    // [hash, stored theme, system scheme, size, the theme wanted]
    ['#/home', 'dark', 'light', [1366, 768], 'dark'],
    ['#/home', '', 'dark', [390, 844], 'dark'],
    ['#/home', 'light', 'dark', [390, 844], 'light'],
    ['#/review?set=bank', 'dark', 'light', [1366, 768], 'dark'],
    ['#/review?set=bank', '', 'light', [390, 844], 'light'],
    ['#/stats', '', 'dark', [1366, 768], 'dark'],
    ['#/about', 'light', 'light', [390, 844], 'light'],
    // The exam room keeps its own frame from the first paint: no study header or footer.
    ['#/', 'dark', 'light', [1366, 768], 'dark'],
    ['#/exam?n=4', '', 'light', [390, 844], 'light'],
  ];
  const bg = { dark: 'rgb(15, 22, 32)', light: 'rgb(243, 246, 250)' };
  for (const [hash, theme, colorScheme, [width, height], want] of cases) {
    const what = `${hash} stored "${theme}" system ${colorScheme} ${width}×${height}`;
    const ctx = await env.browser.newContext({ viewport: { width, height }, colorScheme });
    try {
      await seedStore(ctx, { theme });
      await ctx.addInitScript(SHIFTS);
      // Each script held until the step that needs it out has looked.
      const appIn = await hold(ctx, 'app.js');
      const dataIn = await hold(ctx, 'data/questions.js');
      const page = await ctx.newPage();
      const w = watchErrors(page);
      await page.goto(env.site.url + hash, { waitUntil: 'commit' });
      // Style sheet in, application script not yet: only the step in the page head has run. (The
      // held script blocks rendering, so the wait polls on a timer, not on frames.)
      await page.waitForFunction(() => document.styleSheets.length > 0 && document.getElementById('footer'), null, { polling: 50 });
      const early = await page.evaluate(() => ({
        theme: document.documentElement.dataset.theme,
        bg: getComputedStyle(document.body).backgroundColor,
        app: document.getElementById('clsPillName').textContent !== '',
      }));
      assert.deepEqual(early, { theme: want, bg: bg[want], app: false }, `${what}: before the script`);
      appIn();
      // Script in, data not yet: the reserved frame, busy, no notice, the footer out of the window
      // (or, in the exam room, not drawn at all with the header).
      await page.waitForFunction(() => document.getElementById('app').getAttribute('aria-busy') === 'true');
      const busy = await page.evaluate(() => {
        const shown = (el) => getComputedStyle(el).display !== 'none';
        const footer = document.getElementById('footer');
        return {
          kids: document.getElementById('app').childElementCount,
          notice: !!document.querySelector('.notice'),
          header: shown(document.querySelector('.topbar')),
          footer: !shown(footer) ? 'none' : footer.getBoundingClientRect().top >= innerHeight ? 'below' : 'in view',
        };
      });
      const room = !hash.startsWith('#/') || hash === '#/' || hash.startsWith('#/exam?');
      const frame = room ? { header: false, footer: 'none' } : { header: true, footer: 'below' };
      assert.deepEqual(busy, { kids: 0, notice: false, ...frame }, `${what}: while the data loads`);
      dataIn();
      await page.waitForSelector('#app > *');
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 300))));
      const end = await page.evaluate(() => ({
        shift: window.__shift,
        busy: document.getElementById('app').hasAttribute('aria-busy'),
        notice: !!document.querySelector('.notice'),
      }));
      assert.ok(end.shift <= 0.05, `${what}: layout shift ${end.shift}`);
      assert.deepEqual([end.busy, end.notice], [false, false], what);
      const errs = w.errors.filter((e) => !(STATIC && WORKER_404.test(e)));
      assert.deepEqual(errs, [], what);
    } finally {
      await ctx.close();
    }
  }
});

test('a data script that fails before the application script runs still ends in the no-data page', async () => {
  const ctx = await env.browser.newContext();
  try {
    await ctx.route('**/data/questions.js', (r) => r.fulfill({ status: 404, body: '' }));
    await delay(ctx, 'app.js', 500);
    const page = await ctx.newPage();
    await page.goto(env.site.url + '#/home');
    await page.waitForSelector('.notice', { timeout: 10_000 });
    assert.equal(await page.textContent('.notice > span'), 'Chưa nạp dữ liệu câu hỏi.');
  } finally {
    await ctx.close();
  }
});
