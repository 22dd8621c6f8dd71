// Study mode on the set "all" (600 number buttons): time of one action, from the click to the
// end of the forced style and layout of the new page. Prints one JSON line per figure.
import { launchBrowser } from '../tests/lib/browser.mjs';
import { startSite } from '../tests/lib/launcher.mjs';
import { median } from './lib/stats.mjs';

const RUNS = Number(process.env.VEXARO_BENCH_RUNS || 60);
const WARMUP = 10;

const site = await startSite();
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 880 } });
  await page.goto(`${site.url}#/review?set=all`);
  await page.waitForSelector('.qn');
  const measure = (what, runs) =>
    page.evaluate(
      ({ what, runs, warm }) => {
        const out = [];
        for (let k = 0; k < runs + warm; k++) {
          let el;
          if (what === 'next') el = document.querySelector(k % 2 ? '#prev' : '#next');
          else if (what === 'pick') {
            // The switch is on, so every click is a new recorded answer.
            el = document.querySelector('.ans[data-k="' + ((k % 2) + 1) + '"]');
          } else el = document.querySelectorAll('.qn')[(k * 37) % 600];
          const t0 = performance.now();
          el.click();
          void document.body.offsetHeight;
          const t1 = performance.now();
          if (k >= warm) out.push(t1 - t0);
        }
        return out;
      },
      { what, runs, warm: WARMUP },
    );
  const line = (id, figure, xs) =>
    console.log(JSON.stringify({ id, figure, median_ms: +median(xs).toFixed(3), runs: xs.length }));
  line('study-next', 'study mode, set "all": re-render after "Câu sau →" (click to layout)', await measure('next', RUNS));
  line('study-grid', 'study mode, set "all": re-render after a number-button jump (click to layout)', await measure('grid', RUNS));
  await page.check('#study');
  line('study-pick', 'study mode, set "all": re-render after an answer pick, store saved (click to layout)', await measure('pick', RUNS));
} finally {
  await browser.close();
  await site.stop();
}
