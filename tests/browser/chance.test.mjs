// The chance of passing on the pages: home's line and boost set below and above 30 answered
// questions, the boost study set, the exam list's figures, the prediction a mock exam keeps,
// the statistics card with the line over the days and the prediction record.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { seedPlan } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const T = pagesSuite();
const NOW = new Date(2026, 11, 10, 10, 0).getTime();
const TODAY = '2026-12-10';

/** A store with answers to questions 1…count (every seventh wrong) and `history`. */
function store(count, history = []) {
  const ans = {};
  for (let id = 1; id <= count; id++) ans[id] = { n: 2, w: id % 7 ? 0 : 1, last: 1, ok: id % 7 !== 0, t: NOW - 86400000 };
  return { cls: 'B', mode: 'now', ans, saved: [], exams: {}, history };
}

function open(hash, s, plan) {
  return T.open(hash, s, {
    setup: async (ctx) => {
      await ctx.clock.setFixedTime(NOW);
      if (plan) {
        await seedPlan(ctx, plan);
      }
    },
  });
}

const text = (page, sel) => page.locator(sel).first().innerText();
const storedPlan = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('vexaro_plan_v1') || 'null'));

test('below 30 answered questions no chance is shown, kept or recorded', async () => {
  const t = await open('#/home', store(29));
  const { page } = t;
  try {
    assert.equal(await text(page, '#chance .chance-line'), 'Khả năng đỗ hạng B (đề ngẫu nhiên): Chưa đủ dữ liệu');
    assert.equal(await page.locator('#chance a').count(), 0);
    assert.equal((await storedPlan(page))?.chance, undefined);
    await T.go(page, '#/exams', '.exam-grid');
    assert.equal(await page.locator('.exam-cell .chance').count(), 0);
    assert.match(await text(page, '.exam-grid'), /Chưa thi/);
    assert.ok((await page.locator('#app').innerText()).includes('Khả năng đỗ từng đề: Chưa đủ dữ liệu'));
    // An exam started now keeps no prediction.
    await T.go(page, '#/exam?n=2', '#lgChk');
    await page.click('#lgChk');
    await page.click('#lgGo');
    await page.waitForSelector('.ex');
    await page.click('#submit');
    await page.click('#mYes');
    await page.waitForSelector('.rd');
    const s = await T.stored(page);
    assert.equal(s.history.length, 1);
    assert.equal('pred' in s.history[0], false);
    t.check();
  } finally {
    await t.close();
  }
});

test('from 30 answered: home’s chance, its boost set, the exam list and the prediction an exam keeps', async () => {
  const t = await open('#/home', store(30));
  const { page } = t;
  try {
    const line = await text(page, '#chance .chance-line');
    const m = /^Khả năng đỗ hạng B \(đề ngẫu nhiên\): (\d+)%$/.exec(line);
    assert.ok(m, line);
    const boost = await text(page, '#chance .chance-boost span');
    const b = /^Ôn 10 câu này hôm nay: (\d+)% → (\d+)%$/.exec(boost);
    assert.ok(b, boost);
    assert.equal(b[1], m[1]);
    assert.ok(Number(b[2]) > Number(b[1]), boost);
    assert.equal(await page.locator('#chance a').getAttribute('href'), '#/review?set=boost');
    // Today's value is kept in the plan.
    const kept = (await storedPlan(page)).chance['B|now'][TODAY];
    // Kept to three places, shown to whole percent.
    assert.ok(Math.abs(kept * 100 - Number(m[1])) <= 0.55, kept + ' vs ' + line);

    await page.click('#chance a');
    await page.waitForSelector('.qcard');
    assert.ok((await page.locator('#app').innerText()).includes('Tăng khả năng đỗ'));
    assert.equal(await text(page, '.qpos'), '1 / 10');
    // Doing what the line says: the ten answered right today. Home then shows the promised chance.
    const ids = await page.locator('.qn').allTextContents();
    for (let k = 0; k < ids.length; k++) {
      await page.click(`.qn[data-i="${k}"]`);
      await page.click(`.ans[data-k="${await page.evaluate((i) => globalThis.__vexaro.QBY[i].correct, Number(ids[k]))}"]`);
      await page.waitForSelector('.feedback');
    }
    await T.go(page, '#/home', '#chance');
    const shown = Number(/(\d+)%$/.exec(await text(page, '#chance .chance-line'))[1]);
    assert.ok(Math.abs(shown - Number(b[2])) <= 1, `promised ${b[2]}%, shown ${shown}%`);

    await T.go(page, '#/exams', '.exam-grid');
    const cells = await page.locator('.exam-cell .chance').allInnerTexts();
    assert.equal(cells.length, 20);
    for (const c of cells) assert.match(c, /^Đỗ \d+%$/);
    const listed = Number(/\d+/.exec(cells[2])[0]);

    await T.go(page, '#/exam?n=3', '#lgChk');
    await page.click('#lgChk');
    await page.click('#lgGo');
    await page.waitForSelector('.ex');
    await page.click('#submit');
    await page.click('#mYes');
    await page.waitForSelector('.rd');
    const h = (await T.stored(page)).history[0];
    assert.equal(h.n, '3');
    assert.equal(h.pass, false);
    // The chance predicted at the start is the one the list showed for exam 3.
    assert.equal(Math.min(99, Math.max(1, Math.round(h.pred * 100))), listed);
    t.check();
  } finally {
    await t.close();
  }
});

test('statistics: the chance per class studied, the line over the days, the record after 10 exams', async () => {
  const entry = (k, pred, pass, cls = 'B') => ({
    cls, mode: 'now', n: String(k + 1), score: pass ? 28 : 20, total: 30, pass, lietWrong: false, t: NOW - (k + 1) * 3600000, pred,
  });
  // Ten predictions of 80%, eight passed (no gap in that tenth), and one of 30% failed (a gap of
  // 30 points): 30 / 11 points on average; Brier (8 × 0.04 + 2 × 0.64 + 0.09) / 11.
  const ten = Array.from({ length: 10 }, (_, k) => entry(k, 0.8, k < 8));
  const plan = {
    v: 1,
    exam: '',
    q: {},
    chance: { 'B|now': { '2026-12-07': 0.41, '2026-12-08': 0.5, '2026-12-09': 0.55 } },
  };
  const t = await open('#/stats', store(60, [...ten, entry(11, 0.3, false, 'A1')]), plan);
  const { page } = t;
  try {
    const lines = await page.locator('#chance .chance-list .chance-line').allInnerTexts();
    assert.equal(lines.length, 2);
    assert.match(lines[0], /^Khả năng đỗ hạng A1 \(đề ngẫu nhiên\): (\d+%|Chưa đủ dữ liệu)$/);
    assert.match(lines[1], /^Khả năng đỗ hạng B \(đề ngẫu nhiên\): \d+%$/);
    // Three stored days and today.
    assert.equal(await page.locator('#chanceChart circle').count(), 4);
    assert.equal(await text(page, '#chance .chance-record'), 'Dự báo: 11 đề, sai lệch trung bình 3 điểm phần trăm, điểm Brier 0,15 (càng gần 0 càng đúng)');
    t.check();
  } finally {
    await t.close();
  }
});
