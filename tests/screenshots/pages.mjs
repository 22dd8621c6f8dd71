// PNGs of the app's own pages into build/screenshots/: home, study mode with a wrong pick and
// its explanation, search "xe", statistics with history, the guide and the memory tips; wide (1280×880) and narrow (390×844),
// light and dark.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, seedStore } from '../lib/browser.mjs';
import { startSite } from '../lib/launcher.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const OUT = path.join(ROOT, 'build/screenshots');
fs.mkdirSync(OUT, { recursive: true });

const SIZES = { wide: { width: 1280, height: 880 }, narrow: { width: 390, height: 844 } };
const DAY = 86400000;
const T0 = Date.UTC(2026, 11, 20, 7, 15);

function seed(theme) {
  const ans = {};
  for (let id = 1; id <= 140; id++) ans[id] = { n: 1, w: id % 7 ? 0 : 1, last: 1, ok: id % 7 !== 0, t: T0 };
  const history = [];
  for (let k = 0; k < 8; k++) {
    const pass = k % 3 !== 1;
    history.push({
      cls: 'B',
      mode: k % 4 === 3 ? 'y27' : 'now',
      n: k % 5 === 2 ? 'r' : String(k + 1),
      score: pass ? 28 : 24,
      total: 30,
      pass,
      lietWrong: !pass && k % 2 === 0,
      t: T0 - k * DAY,
    });
  }
  return {
    cls: 'B',
    mode: 'now',
    theme,
    ans,
    saved: [12, 301, 488],
    exams: { 'B|now|1': { score: 28, total: 30, pass: true, t: T0 } },
    history,
  };
}

async function shoot(browser, site, size, theme) {
  const ctx = await browser.newContext({ viewport: SIZES[size] });
  await seedStore(ctx, seed(theme));
  const page = await ctx.newPage();
  const tag = `${size}-${theme}`;
  const file = (screen) => path.join(OUT, `pages-${tag}-${screen}.png`);
  const go = async (hash, sel) => {
    await page.evaluate((h) => (location.hash = h), hash);
    await page.waitForSelector(sel);
  };
  await page.goto(site.url + '#/home');
  await page.waitForSelector('.hero');
  // The explanations come after the first page; the shots show the pages with them.
  await page.waitForFunction(() => performance.getEntriesByName('vexaro-explain').length > 0);
  await page.screenshot({ path: file('home') });
  await page.screenshot({ path: file('home-full'), fullPage: true });

  await go('#/review?set=bank&q=305', '.qcard');
  const wrong = await page.evaluate(() => {
    const q = window.QUESTIONS.find((r) => r.id === 305);
    return q.correct === 1 ? 2 : 1;
  });
  await page.click(`.ans[data-k="${wrong}"]`);
  await page.waitForFunction(() => {
    const i = document.querySelector('.qimg');
    return !i || i.complete;
  });
  await page.screenshot({ path: file('study') });
  if (size === 'narrow') await page.screenshot({ path: file('study-full'), fullPage: true });

  await go('#/search', '#s');
  await page.fill('#s', 'xe');
  await page.screenshot({ path: file('search') });

  await go('#/stats', '.stat');
  await page.screenshot({ path: file('stats'), fullPage: true });

  await go('#/about', '.tbl');
  await page.screenshot({ path: file('about'), fullPage: true });

  await go('#/tips', '.tipc');
  await page.screenshot({ path: file('tips') });
  await ctx.close();
}

const site = await startSite();
const browser = await launchBrowser();
try {
  for (const size of Object.keys(SIZES)) {
    for (const theme of ['light', 'dark']) await shoot(browser, site, size, theme);
  }
  console.log('screenshots: pages-*.png in ' + path.relative(ROOT, OUT));
} finally {
  await browser.close();
  await site.stop();
}
