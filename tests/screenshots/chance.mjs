// PNGs of the chance of passing into build/screenshots/: home's card with its boost set, the
// statistics card (per class, the line over the days, the prediction record), the exam list's
// per-exam figures and the boost study set; wide light and dark, narrow light.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, seedPlan, seedStore } from '../lib/browser.mjs';
import { startSite } from '../lib/launcher.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const OUT = path.join(ROOT, 'build/screenshots');
fs.mkdirSync(OUT, { recursive: true });

const DAY = 86400000;
const NOW = new Date(2026, 11, 20, 10, 0).getTime();
const day = (n) => {
  const d = new Date(NOW + n * DAY);
  return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0') + '-' + String(d.getDate()).padStart(2, '0');
};

function store(theme) {
  const ans = {};
  for (let id = 1; id <= 600; id++) {
    if (id % 3 === 2) continue;
    const w = id % 11 === 0 ? 2 : id % 5 === 0 ? 1 : 0;
    ans[id] = { n: 3, w, last: 1, ok: w === 0, t: NOW - (id % 9) * DAY };
  }
  const history = [];
  for (let k = 0; k < 12; k++) {
    const pred = 0.35 + k * 0.04;
    const pass = k % 3 !== 0;
    history.push({ cls: 'B', mode: 'now', n: String(k + 1), score: pass ? 28 : 25, total: 30, pass, lietWrong: false, t: NOW - (k + 1) * DAY, pred });
  }
  return { cls: 'B', mode: 'now', theme, ans, saved: [], exams: {}, history };
}

function plan() {
  const q = {};
  for (let id = 1; id <= 600; id++) {
    if (id % 3 === 2) continue;
    const b = id % 11 === 0 ? 1 : id % 5 === 0 ? 2 : 3 + (id % 3);
    q[id] = { b, l: day(-(id % 9)), u: day(-(id % 9)) };
  }
  const days = {};
  for (let n = -14; n < 0; n++) days[day(n)] = Math.round((0.3 + 0.3 * (1 - Math.exp((n + 15) / -5))) * 1000) / 1000;
  return { v: 1, exam: day(20), q, chance: { 'B|now': days } };
}

async function shoot(browser, site, size, theme) {
  const viewport = size === 'wide' ? { width: 1280, height: 880 } : { width: 390, height: 844 };
  const ctx = await browser.newContext({ viewport });
  await seedStore(ctx, store(theme));
  await seedPlan(ctx, plan());
  const page = await ctx.newPage();
  await page.clock.setFixedTime(NOW);
  const file = (screen) => path.join(OUT, `chance-${size}-${theme}-${screen}.png`);
  const go = async (hash, sel) => {
    await page.evaluate((h) => (location.hash = h), hash);
    await page.waitForSelector(sel);
  };
  await page.goto(site.url + '#/home');
  await page.waitForSelector('#chance');
  await page.locator('#chance').scrollIntoViewIfNeeded();
  await page.screenshot({ path: file('home') });
  await go('#/stats', '#chanceChart');
  await page.locator('#chance').screenshot({ path: file('stats') });
  await go('#/exams', '.exam-cell .chance');
  await page.screenshot({ path: file('exams'), fullPage: true });
  await go('#/review?set=boost', '.qcard');
  await page.screenshot({ path: file('boost') });
  await ctx.close();
}

const site = await startSite();
const browser = await launchBrowser();
try {
  for (const [size, theme] of [
    ['wide', 'light'],
    ['wide', 'dark'],
    ['narrow', 'light'],
  ]) {
    await shoot(browser, site, size, theme);
  }
  console.log('screenshots: chance-*.png in ' + path.relative(ROOT, OUT));
} finally {
  await browser.close();
  await site.stop();
}
