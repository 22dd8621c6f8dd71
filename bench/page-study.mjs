// Study mode on the set "all" (600 number buttons) over a learning plan of 600 questions: time of
// one action, from the click to the end of the forced style and layout of the new page, without
// and with the explanation box (shown on every question once "Hiện sẵn đáp án" is on); and the
// home page drawn with that plan. Prints one JSON line per figure.
import { launchBrowser } from '../tests/lib/browser.mjs';
import { startSite } from '../tests/lib/launcher.mjs';
import { median } from './lib/stats.mjs';

const RUNS = Number(process.env.VEXARO_BENCH_RUNS || 60);
const WARMUP = 10;

const site = await startSite();
const browser = await launchBrowser();
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 880 } });
  // A learning plan holding every question, so that each pick records into a full plan.
  await page.addInitScript(() => {
    const q = {};
    for (let id = 1; id <= 600; id++) q[id] = { b: 1 + (id % 5), l: '2026-12-01', u: '2026-12-01', f: '2026-11-20' };
    localStorage.setItem('vexaro_plan_v1', JSON.stringify({ v: 1, exam: '2027-03-01', q }));
  });
  await page.goto(`${site.url}#/review?set=all`);
  await page.waitForSelector('.qn');
  // The explanations arrive after the first page; measuring starts once they are in.
  await page.waitForFunction(() => performance.getEntriesByName('vexaro-explain').length > 0);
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
  // Entering page `to` from page `from` builds the whole page anew: hashchange to layout.
  const enter = (to, from) => page.evaluate(
    ({ to, from, runs, warm }) =>
      new Promise((resolve) => {
        const out = [];
        let k = 0;
        // Runs after the router's own hashchange listener, which was registered first.
        window.addEventListener('hashchange', function on(e) {
          if (location.hash === to) {
            void document.body.offsetHeight;
            if (k++ >= warm) out.push(performance.now() - e.timeStamp);
            if (out.length === runs) {
              window.removeEventListener('hashchange', on);
              resolve(out);
              return;
            }
            setTimeout(() => (location.hash = from), 0);
          } else setTimeout(() => (location.hash = to), 0);
        });
        location.hash = from;
      }),
    { to, from, runs: RUNS, warm: WARMUP },
  );
  const ALL = '#/review?set=all';
  line('study-enter', 'study mode, set "all": entering from the home page, whole page built (hashchange to layout)', await enter(ALL, '#/home'));
  // The home page with that plan: its plan card counts the whole bank at every draw.
  const home = await enter('#/home', '#/about');
  line('home-plan', 'home dashboard with a plan of 600 questions: drawn on entering (hashchange to layout)', home);
  await page.evaluate(() => (location.hash = '#/review?set=all'));
  await page.waitForSelector('#study');
  await page.check('#study');
  if (!(await page.locator('.explain').count())) throw new Error('no explanation shown');
  line('study-pick', 'study mode, set "all": re-render after an answer pick, store and plan saved (click to layout)', await measure('pick', RUNS));
  line('study-next-explain', 'study mode, set "all", explanations shown: re-render after "Câu sau →" (click to layout)', await measure('next', RUNS));
  line('study-enter-explain', 'study mode, set "all", explanations shown: entering from the home page, whole page built (hashchange to layout)', await enter(ALL, '#/home'));
} finally {
  await browser.close();
  await site.stop();
}
