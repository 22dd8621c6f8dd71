// PNGs of the learning plan into build/screenshots/: home with a plan, today's set, statistics
// with the score chart and the learnt bars (wide and narrow, light and dark), a past exam
// reopened in the exam room's review and its wrong questions. The clock is fixed.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { QBY, initBank } from '../../web/core/bank.js';
import { CLS } from '../../web/core/classes.js';
import { buildExam } from '../../web/core/generator.js';
import { addDays, dayOf } from '../../web/core/plan-rules.js';
import { launchBrowser, seedPlan, seedStore } from '../lib/browser.mjs';
import { startSite } from '../lib/launcher.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const OUT = path.join(ROOT, 'build/screenshots');
fs.mkdirSync(OUT, { recursive: true });

const SIZES = { wide: { width: 1280, height: 880 }, narrow: { width: 390, height: 844 } };
const DAY = 86400000;
const NOW = new Date(2026, 11, 20, 9, 30).getTime();
const TODAY = dayOf(NOW);

const sandbox = { window: {} };
sandbox.window = sandbox;
vm.runInNewContext(fs.readFileSync(path.join(ROOT, 'build/site/data/questions.js'), 'utf8'), sandbox);
initBank(sandbox.QUESTIONS);

const wrongOf = (q) => (q.correct === 1 ? 2 : 1);

/** Twelve exams of class B over twelve days, scores rising, some failed, with questions and answers. */
function history() {
  const out = [];
  for (let k = 0; k < 12; k++) {
    const ids = buildExam(CLS.B, 'now', k + 1);
    const right = Math.min(30, 18 + k);
    const sel = ids.map((id, j) => (j < right ? QBY[id].correct : j % 4 === 0 ? 0 : wrongOf(QBY[id])));
    const score = sel.filter((a, j) => a === QBY[ids[j]].correct).length;
    const lietOk = ids.every((id, j) => !QBY[id].liet || sel[j] === QBY[id].correct);
    const pass = score >= 27 && lietOk;
    out.unshift({ cls: 'B', mode: 'now', n: String(k + 1), score, total: 30, pass, lietWrong: !lietOk, t: NOW - (12 - k) * DAY, ids, sel });
  }
  return out;
}

/** Boxes for the first 260 questions: learnt, in between, due today, wrong yesterday. */
function plan() {
  const q = {};
  for (let id = 1; id <= 260; id++) {
    const b = id % 5 === 0 ? 1 : id % 3 === 0 ? 2 : id % 7 === 0 ? 5 : 3;
    const ago = b === 1 ? 1 : b === 2 ? 2 + (id % 3) : b === 3 ? 2 + (id % 5) : 6;
    const l = addDays(TODAY, -ago);
    q[id] = { b, l, u: l };
  }
  return { v: 1, exam: addDays(TODAY, 24), q };
}

function store(theme, hist) {
  const ans = {};
  for (let id = 1; id <= 260; id++) ans[id] = { n: 2, w: id % 5 ? 0 : 1, last: 1, ok: id % 5 !== 0, t: NOW - DAY };
  return { cls: 'B', mode: 'now', theme, ans, saved: [], exams: {}, history: hist };
}

async function shoot(browser, site, size, theme, hist) {
  const ctx = await browser.newContext({ viewport: SIZES[size] });
  await seedStore(ctx, store(theme, hist));
  await seedPlan(ctx, plan());
  const page = await ctx.newPage();
  await page.clock.setFixedTime(NOW);
  const tag = `${size}-${theme}`;
  const file = (screen) => path.join(OUT, `plan-${tag}-${screen}.png`);
  const go = async (hash, sel) => {
    await page.evaluate((h) => (location.hash = h), hash);
    await page.waitForSelector(sel);
  };
  await page.goto(site.url + '#/home');
  await page.waitForSelector('.plan');
  await page.screenshot({ path: file('home') });

  await go('#/review?set=today', '.qcard');
  await page.screenshot({ path: file('today') });

  await go('#/stats', '#scoreChart');
  await page.screenshot({ path: file('stats'), fullPage: true });

  if (theme === 'light') {
    await go('#/past?h=' + hist[1].t, '.ex-redo');
    await page.click('.ex-c[data-k="29"]');
    await page.screenshot({ path: file('past-exam') });
    await page.click('#pastWrong');
    await page.waitForSelector('.qcard');
    await page.screenshot({ path: file('past-wrong') });
  }
  await ctx.close();
}

const site = await startSite();
const browser = await launchBrowser();
try {
  const hist = history();
  for (const size of Object.keys(SIZES)) {
    for (const theme of ['light', 'dark']) await shoot(browser, site, size, theme, hist);
  }
  console.log('screenshots: plan-*.png in ' + path.relative(ROOT, OUT));
} finally {
  await browser.close();
  await site.stop();
}
