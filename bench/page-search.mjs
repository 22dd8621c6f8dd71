// Search page: time of the keystroke that turns "x" into "xe" (496 results, 80 cards), from the
// input event to the end of the forced style and layout, over the questions and then over the
// questions and their explanations. Prints one JSON line per figure.
import { launchBrowser } from '../tests/lib/browser.mjs';
import { startSite } from '../tests/lib/launcher.mjs';
import { median } from './lib/stats.mjs';

const RUNS = Number(process.env.VEXARO_BENCH_RUNS || 60);
const WARMUP = 10;

const site = await startSite();
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 880 } });
  await page.goto(`${site.url}#/search`);
  await page.waitForSelector('#s');
  await page.waitForSelector('#sx');
  const measure = (from, to) =>
    page.evaluate(
      ({ from, to, runs, warm }) => {
        const s = document.getElementById('s');
        const type = (v) => {
          s.value = v;
          s.dispatchEvent(new Event('input', { bubbles: true }));
        };
        const out = [];
        for (let k = 0; k < runs + warm; k++) {
          type(from);
          void document.body.offsetHeight;
          const t0 = performance.now();
          type(to);
          void document.body.offsetHeight;
          const t1 = performance.now();
          if (k >= warm) out.push(t1 - t0);
        }
        if (to === 'xe' && !document.getElementById('sx').checked) {
          if (document.getElementById('cnt').textContent !== '496 kết quả') throw new Error('wrong count');
        }
        return out;
      },
      { from, to, runs: RUNS, warm: WARMUP },
    );
  const line = (id, figure, xs) =>
    console.log(JSON.stringify({ id, figure, median_ms: +median(xs).toFixed(3), runs: xs.length }));
  line('search-xe', 'search keystroke "x" → "xe": 496 results, 80 cards (input to layout)', await measure('x', 'xe'));
  line('search-words', 'search keystroke "nồng độ cồ" → "nồng độ cồn": 2 results (input to layout)', await measure('nồng độ cồ', 'nồng độ cồn'));
  await page.check('#sx');
  line('search-xe-explain', 'search keystroke "x" → "xe" in questions and explanations (input to layout)', await measure('x', 'xe'));
  line('search-words-explain', 'search keystroke "nồng độ cồ" → "nồng độ cồn" in questions and explanations (input to layout)', await measure('nồng độ cồ', 'nồng độ cồn'));
} finally {
  await browser.close();
  await site.stop();
}
