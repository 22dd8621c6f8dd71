// Redraw of the exam screen on one answer click, in headless Chromium: class DE in the 2027
// structure (90 questions), a click on an answer box of the grid, timed from the click to the
// end of the forced style and layout of the new screen. Prints one JSON line.
import { launchBrowser } from '../tests/lib/browser.mjs';
import { startSite } from '../tests/lib/launcher.mjs';
import { median } from './lib/stats.mjs';

const RUNS = Number(process.env.VEXARO_BENCH_RUNS || 400);
const WARMUP = 40;

const site = await startSite();
const browser = await launchBrowser();
try {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 880 } });
  await ctx.addInitScript(() => {
    localStorage.setItem('vexaro_v1', JSON.stringify({ cls: 'DE', mode: 'y27', sbd: '1' }));
  });
  const page = await ctx.newPage();
  await page.goto(site.url + '#/exam?n=1');
  await page.waitForSelector('#lgGo');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.waitForSelector('.ex-w');
  const times = await page.evaluate(
    ([runs, warmup]) => {
      const out = [];
      const count = document.querySelectorAll('.ex-c').length;
      if (count !== 90) throw new Error(`expected 90 questions, got ${count}`);
      for (let i = 0; i < runs + warmup; i++) {
        const k = (i * 7) % count;
        const boxes = document.querySelectorAll(`.ex-c[data-k="${k}"] .ab`);
        const box = boxes[i % boxes.length];
        const t0 = performance.now();
        box.dispatchEvent(new MouseEvent('click', { bubbles: true }));
        void document.body.offsetHeight; // style and layout of the new screen
        const t1 = performance.now();
        if (i >= warmup) out.push(t1 - t0);
      }
      return out;
    },
    [RUNS, WARMUP],
  );
  console.log(
    JSON.stringify({
      id: 'exam-redraw',
      figure: 'exam redraw 90 questions',
      median_ms: +median(times).toFixed(3),
      runs: times.length,
    }),
  );
  await ctx.close();
} finally {
  await browser.close();
  await site.stop();
}
