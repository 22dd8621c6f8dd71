// Accessibility of every page and dialog: axe-core's default rules, plus the 24 px target size,
// over a table of page × theme × window size. A new page is one more row of PAGES.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { seedStore, watchErrors } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();
const AXE = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const STATIC = process.env.VEXARO_TEST_STATIC === '1';
const WORKER_404 = /bad HTTP response code \(404\)|status of 404/;

const T0 = Date.UTC(2026, 11, 30, 8, 0, 0);
/** A store with right and wrong answers, saved questions, results and history of both kinds. */
const STORE = {
  cls: 'B',
  sbd: '12',
  name: 'nguyễn văn an',
  ans: {
    1: { n: 2, w: 1, last: 2, ok: true, t: T0 },
    2: { n: 1, w: 1, last: 1, ok: false, t: T0 },
    20: { n: 1, w: 1, last: 3, ok: false, t: T0 },
    300: { n: 1, w: 0, last: 1, ok: true, t: T0 },
  },
  saved: [2, 320],
  exams: {
    'B|now|1': { score: 28, total: 30, pass: true, t: T0 },
    'B|now|2': { score: 20, total: 30, pass: false, t: T0 },
  },
  history: [
    { cls: 'B', mode: 'now', n: '1', score: 28, total: 30, pass: true, lietWrong: false, t: T0 },
    { cls: 'B', mode: 'y27', n: 'r', score: 40, total: 50, pass: false, lietWrong: true, t: T0 - 1 },
    { cls: 'B', mode: 'now', n: '2', score: 20, total: 30, pass: false, lietWrong: false, t: T0 - 2 },
  ],
};

async function enterExam(page) {
  await page.click('#lgChk');
  await page.click('#lgGo');
  await page.waitForSelector('.ex');
  // One right and one wrong answer, so that the review shows both marks.
  await page.click('.ex-a[data-k="1"]');
  await page.click('.ex-c[data-k="1"] .ab[data-a="2"]');
}
async function finishExam(page) {
  await enterExam(page);
  await page.keyboard.press('F10');
  await page.click('#mYes');
  await page.waitForSelector('.rd');
}

/** A teacher's class: a learner at risk, one doing well, one still to be named. */
const learner = (name, dev, extra) => ({
  dev, name, exported: '2026-12-29T08:00:00.000Z', cls: 'B', answered: 120, total: 600, learnt: 40,
  wrong: [2, 20, 300], lietWrong: [], exams: 3, passed: 2, chance: 71, chanceKind: 'pass', last: T0, weak: 5, ...extra,
});
const CLASS_STORE = {
  v: 1,
  learners: [
    learner('Trần Thị Bình', 'aaaaaaaa', { lietWrong: [20], chance: 35 }),
    learner('Lê Văn Cường', 'bbbbbbbb', {}),
    learner('', 'cccccccc', { chance: 12, chanceKind: 'ready' }),
  ],
};
/** The page again with the class stored, once `sel` shows. */
const withClass = (sel) => async (page) => {
  await page.evaluate((r) => localStorage.setItem('vexaro_class_v1', JSON.stringify(r)), CLASS_STORE);
  await page.reload();
  await page.waitForSelector(sel);
};

/** Writes failing for the quota from now on, and two saves (the theme there and back): the notice shows. */
const failSaves = async (page) => {
  await page.evaluate(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  });
  await page.click('#themeBtn');
  await page.click('#themeBtn');
  await page.waitForSelector('#saveAlert');
};

const SETS = ['all', 'bank', 'liet', 'wrong', 'saved', 'new', 'ch1', 'ch2', 'ch3', 'ch4', 'ch5', 'ch6'];

/** [name, hash, optional action that brings the page or dialog on screen, options]. */
const PAGES = [
  ['home', '#/home'],
  ['home without question data', '#/home', null, { noData: true }],
  ...SETS.map((s) => [`study "${s}"`, `#/review?set=${s}`]),
  ['study after a wrong pick', '#/review?set=bank&q=2', (p) => p.click('.ans[data-k="1"]')],
  ['study, answers shown', '#/review?set=bank&q=1', (p) => p.check('#study')],
  ['study, empty set', '#/review?set=ch9'],
  ['search with results', '#/search?s=biển báo'],
  ['statistics', '#/stats'],
  ['guide', '#/about'],
  ['exam list', '#/exams'],
  ['login', '#/exam?n=1'],
  ['exam', '#/exam?n=1', enterExam],
  ['exam, end confirmation', '#/exam?n=1', async (p) => {
    await enterExam(p);
    await p.keyboard.press('F10');
  }],
  ['result', '#/exam?n=1', finishExam],
  ['review', '#/exam?n=1', async (p) => {
    await finishExam(p);
    await p.click('#rdView');
    await p.waitForSelector('.ex:not(:has(.rd))');
  }],
  ['class picker', '#/home', (p) => p.click('#clsPill')],
  ['reset confirmation', '#/stats', (p) => p.click('#reset')],
  ['statistics while saves fail', '#/stats', failSaves],
  ['class page, empty', '#/class'],
  ['class page with learners', '#/class', withClass('.ro-tbl')],
  ['class hard questions in study', '#/review?set=class', withClass('.ans')],
  ['study without question data', '#/review?set=bank', null, { noData: true }],
  ['login without question data', '#/exam?n=1', null, { noData: true }],
  ['a page whose script failed', '#/stats', (p) => p.waitForSelector('.load-fail'), { fail: 'pages/stats.js' }],
  ['the exam screen\'s script failed', '#/exam?n=1', async (p) => {
    await p.click('#lgChk');
    await p.click('#lgGo');
    await p.waitForSelector('.lg-win .load-fail');
  }, { fail: 'pages/exam.js' }],
  // The learner switcher, last: its rows add a learner with a PIN and leave it the one last opened.
  ['learner list', '#/home', (p) => p.click('#profBtn')],
  ['adding a learner', '#/home', async (p) => {
    await p.click('#profBtn');
    await p.click('#pfAdd');
    await p.click('#pfGo');
  }],
  ['learner list, two learners', '#/home', async (p) => {
    await p.click('#profBtn');
    await p.click('#pfAdd');
    await p.fill('#pfName', 'Trần Thị Bình');
    await p.fill('#pfPin', '2468');
    await p.click('#pfGo');
    await p.waitForSelector('#modal.hidden', { state: 'attached' });
    await p.click('#profBtn');
    await p.locator('.pf-item').first().click();
    await p.click('#profBtn');
  }],
  ['changing a learner', '#/home', async (p) => {
    await p.click('#profBtn');
    await p.click('#pfEdit');
  }],
  ['a PIN asked', '#/home', async (p) => {
    await p.click('#profBtn');
    await p.locator('.pf-item', { hasText: 'Trần Thị Bình' }).click();
    await p.fill('#pfPin', '1111');
    await p.click('#pfGo');
    await p.locator('#pfErr', { hasText: 'Mã PIN' }).waitFor();
  }],
  ['deleting a learner', '#/home', async (p) => {
    await p.click('#profBtn');
    await p.locator('.pf-item', { hasText: 'Trần Thị Bình' }).click();
    await p.fill('#pfPin', '2468');
    await p.click('#pfGo');
    await p.waitForSelector('#modal.hidden', { state: 'attached' });
    await p.click('#profBtn');
    await p.click('#pfDel');
  }],
  ['a window waiting for its learner\'s PIN', '#/stats', (p) => p.waitForSelector('.pf-lock')],
];
/** The console error of a file refused on purpose. */
const REFUSED = /Failed to load resource: the server responded with a status of 503/;
const THEMES = ['light', 'dark'];
const SIZES = [
  [1366, 768],
  [390, 844],
];

/**
 * Controls under 24 × 24 px that are not inline links in running text. The exam room's answer
 * boxes are left out here: their touch area is checked in exam-layout.
 */
function smallTargets(page) {
  return page.evaluate(() => {
    const out = [];
    const sel = 'button, input:not([type=hidden]), select, a.btn, .chip, .qn, [role=button]';
    for (const el of document.querySelectorAll(sel)) {
      const r = el.getBoundingClientRect();
      if (!r.width || !r.height || getComputedStyle(el).visibility === 'hidden') continue;
      if (r.width < 24 || r.height < 24) {
        out.push(`${el.tagName.toLowerCase()}${el.id ? '#' + el.id : ''}.${el.className} ${r.width.toFixed(1)}×${r.height.toFixed(1)}`);
      }
    }
    return out;
  });
}

test('no axe-core violation on any page or dialog, in either theme, wide or narrow', { timeout: 900_000 }, async () => {
  const found = [];
  for (const [width, height] of SIZES) {
    for (const theme of THEMES) {
      const ctx = await env.browser.newContext({ viewport: { width, height } });
      await seedStore(ctx, { ...STORE, theme });
      try {
        for (const [name, hash, act, opts = {}] of PAGES) {
          const where = `${name} · ${theme} · ${width}×${height}`;
          const page = await ctx.newPage();
          const w = watchErrors(page);
          if (opts.noData) await page.route('**/data/questions.js', (r) => r.fulfill({ contentType: 'text/javascript', body: '' }));
          if (opts.fail) await page.route('**/' + opts.fail, (r) => r.fulfill({ status: 503, body: '' }));
          await page.goto(env.site.url + hash);
          await page.waitForSelector('#app > *');
          if (act) await act(page);
          await page.addScriptTag({ path: AXE });
          const res = await page.evaluate(() =>
            globalThis.axe.run(document, { rules: { 'target-size': { enabled: true } } }),
          );
          for (const v of res.violations) {
            for (const n of v.nodes) found.push(`${where}: ${v.id} ${n.target.join(' ')} ${n.failureSummary.split('\n').slice(1, 2).join('').trim()}`);
          }
          for (const s of await smallTargets(page)) found.push(`${where}: under 24 px ${s}`);
          const errs = w.errors.filter((e) => !(STATIC && WORKER_404.test(e)) && !(opts.fail && REFUSED.test(e)));
          for (const e of errs) found.push(`${where}: page error ${e}`);
          await page.close();
        }
      } finally {
        await ctx.close();
      }
    }
  }
  assert.deepEqual(found, []);
});
