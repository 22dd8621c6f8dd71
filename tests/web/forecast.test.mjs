import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { Q, QBY, initBank } from '../../web/core/bank.js';
import { CLS } from '../../web/core/classes.js';
import { estimate } from '../../web/core/estimate.js';
import {
  calibration,
  calibrationText,
  chanceLine,
  chanceText,
  forecast,
  percent,
  predicted,
  predictor,
} from '../../web/core/forecast.js';
import { fixedChance, randomChance } from '../../web/core/pass-chance.js';
import { CHANCE_DAYS, P, filePlanAnswers, initPlan, noteChance } from '../../web/core/plan.js';
import { finishExam, startExam } from '../../web/core/session.js';
import { S, fileExam, initStore, record } from '../../web/core/store.js';
import { fixtureBank } from './fixture-bank.mjs';
import { clock, memStorage } from './helpers.mjs';

let now;
let storage;
beforeEach(() => {
  initBank(fixtureBank());
  now = clock(Date.UTC(2026, 11, 10, 12));
  storage = memStorage();
  initStore({ storage, now });
  initPlan({ storage, now });
});

/** Answers the first `count` questions of the bank, every fourth wrongly. */
function answerFirst(count) {
  for (const q of Q.slice(0, count)) record(q, q.id % 4 ? q.correct : q.correct === 1 ? 2 : 1);
}

test('a chance needs 30 answered questions of the class’s bank', () => {
  answerFirst(29);
  const f = forecast(S.ans, P.q, now.t, S.cal);
  assert.equal(f.random(CLS.B, 'now'), null);
  assert.equal(f.fixed(CLS.B, 'now', 3), null);
  answerFirst(30);
  const g = forecast(S.ans, P.q, now.t, S.cal);
  const p = estimate(Q, S.ans, P.q, now.t, S.cal).p;
  assert.equal(g.random(CLS.B, 'now'), randomChance(CLS.B, 'now', p));
  assert.equal(g.fixed(CLS.B, 'now', 3), fixedChance(CLS.B, 'now', 3, p));
  // Ids 1…30 hold fewer than 30 questions of the motorcycle bank.
  assert.equal(g.random(CLS.A1, 'now'), null);
});

test('the session keeps the chance predicted at its start and the history files it', () => {
  answerFirst(120);
  for (const n of ['r', '7']) {
    // Before the start: the first exam's answers count for the second.
    const p = estimate(Q, S.ans, P.q, now.t, S.cal).p;
    const exact = n === 'r' ? randomChance(CLS.B, 'y27', p) : fixedChance(CLS.B, 'y27', 7, p);
    // Kept to a thousandth, as files and codes carry it.
    const want = Math.round(exact * 1000) / 1000;
    const e = startExam(n, { c: CLS.B, mode: 'y27', now, predict: predictor(S.ans, P.q, now.t, S.cal) });
    assert.equal(e.pred, want, n);
    for (const id of e.ids) e.sel[id] = QBY[id].correct;
    const fin = finishExam(e, false, { now });
    assert.equal(fin.entry.pred, want);
    fileExam(fin);
    filePlanAnswers(fin.answers);
    assert.equal(S.history[0].pred, want);
    assert.equal(JSON.parse(storage.data.get('vexaro_v1')).history[0].pred, want);
  }
});

test('texts: percent, no data, the record', () => {
  const cases = [
    [0, '0%'],
    [0.004, 'dưới 1%'],
    [0.0099, 'dưới 1%'],
    [0.01, '1%'],
    [0.624, '62%'],
    [0.996, '99%'],
    [1, '100%'],
  ];
  for (const [p, t] of cases) assert.equal(percent(p), t, String(p));
  assert.equal(chanceText(null), 'Chưa đủ dữ liệu');
  const h = (pred, pass) => ({ pred, pass });
  const list = predicted([h(0.8, true), h(0.8, false), { pass: true }, h(1.2, true), h(0.25, false), null, h(0.3, 'yes')]);
  assert.equal(list.length, 3);
  const c = calibration(list);
  // Tenth 0.8: mean 0.8, half passed (30 points off, two exams); tenth 0.2: 25 points off.
  assert.ok(Math.abs(c.gap - (2 * 30 + 25) / 3) < 1e-9);
  assert.ok(Math.abs(c.brier - (0.04 + 0.64 + 0.0625) / 3) < 1e-12);
  assert.equal(calibrationText(c), 'Dự báo: 3 đề, sai lệch trung bình 28 điểm phần trăm, điểm Brier 0,25 (càng gần 0 càng đúng)');
  assert.deepEqual(
    c.rows.map((r) => [r.from, r.count]),
    [
      [0.2, 1],
      [0.8, 2],
    ],
  );
  // The ends of the range: a sure prediction (1) falls in the top tenth, 0 in the first, and a
  // tenth's lower edge in that tenth.
  const ends = calibration(predicted([h(1, true), h(0.95, false), h(0, false), h(0.1, true), h(0.9, true)]));
  assert.deepEqual(
    ends.rows.map((r) => [r.from, r.count, r.meanPred, r.observed]),
    [
      [0, 1, 0, 0],
      [0.1, 1, 0.1, 1],
      [0.9, 3, (1 + 0.95 + 0.9) / 3, 2 / 3],
    ],
  );
  assert.ok(Math.abs(ends.brier - (0 + 0.9025 + 0 + 0.81 + 0.01) / 5) < 1e-12);
});

test('daily values: one per day, three places, the newest days kept, saved only on a change', () => {
  noteChance('B|now', '2026-12-01', 0.41234);
  assert.deepEqual(P.chance, { 'B|now': { '2026-12-01': 0.412 } });
  const writes = storage.writes;
  noteChance('B|now', '2026-12-01', 0.4121);
  assert.equal(storage.writes, writes, 'same value, no write');
  noteChance('B|now', '2026-12-01', 0.5);
  noteChance('A1|y27', '2026-12-01', 0.1);
  assert.deepEqual(P.chance, { 'B|now': { '2026-12-01': 0.5 }, 'A1|y27': { '2026-12-01': 0.1 } });
  const day = (n) => new Date(Date.UTC(2027, 0, 1 + n)).toISOString().slice(0, 10);
  for (let n = 0; n < CHANCE_DAYS + 5; n++) noteChance('B|now', day(n), n / 1000);
  const kept = Object.keys(P.chance['B|now']).sort();
  assert.equal(kept.length, CHANCE_DAYS);
  assert.equal(kept[kept.length - 1], day(CHANCE_DAYS + 4));
  assert.equal(JSON.parse(storage.data.get('vexaro_plan_v1')).chance['B|now'][day(CHANCE_DAYS + 4)], (CHANCE_DAYS + 4) / 1000);
  // A broken stored map is replaced, not read.
  P.chance = 'x';
  noteChance('B|now', '2026-12-02', 0.3);
  assert.deepEqual(P.chance, { 'B|now': { '2026-12-02': 0.3 } });

  const line = chanceLine({ '2026-12-03': 0.5, '2026-12-01': 0, '2026-12-02': 'x', '2026-12-04': 1 }, { width: 254, height: 144 });
  assert.deepEqual(
    line.points.map((p) => [p.day, p.x, p.y]),
    [
      ['2026-12-01', 40, 114],
      ['2026-12-03', 140, 64],
      ['2026-12-04', 240, 14],
    ],
  );
  assert.deepEqual(chanceLine([0.5], { width: 254, height: 144 }).points, []);
});

test('the extremes: one chapter studied, everything right on spaced days, too few answers', () => {
  const wrongOf = (q) => (q.correct === 1 ? 2 : 1);
  const DAY = 86400000;
  const start = new Date(2026, 11, 1, 20).getTime();
  const run = (days, pick, right) => {
    initStore({ storage: null, now });
    initPlan({ storage: null, now });
    days.forEach((d, i) => {
      now.t = start + d * DAY;
      for (const q of Q.filter(pick)) {
        now.t += 15000;
        filePlanAnswers([{ q, ok: record(q, right(q, i) ? q.correct : wrongOf(q)) }]);
      }
    });
    now.t += 2 * 3600000;
    return forecast(S.ans, P.q, now.t, S.cal);
  };
  // Only chapter I, half right at first sight, right on two later days: most of a class B exam
  // comes from chapters never met.
  const ch1 = run([0, 2, 5], (q) => q.id <= 180, (q, i) => i > 0 || q.id % 2 === 0);
  for (const [k, mode] of [['B', 'now'], ['B', 'y27'], ['DE', 'y27']]) {
    assert.ok(ch1.random(CLS[k], mode) <= 0.15, `${k} ${mode}: ${ch1.random(CLS[k], mode)}`);
  }
  // Every question right, on three days days apart.
  const all = run([0, 3, 8], () => true, () => true);
  for (const [k, mode] of [['B', 'now'], ['A1', 'now'], ['DE', 'y27']]) {
    assert.ok(all.random(CLS[k], mode) >= 0.9, `${k} ${mode}: ${all.random(CLS[k], mode)}`);
    assert.ok(all.fixed(CLS[k], mode, 4) >= 0.9, `${k} ${mode} fixed: ${all.fixed(CLS[k], mode, 4)}`);
  }
  // 29 questions of the class's bank, all right on spaced days: still no figure.
  const few = run([0, 3, 8], (q) => q.id <= 29, () => true);
  assert.equal(few.random(CLS.B, 'now'), null);
  assert.equal(few.fixed(CLS.B, 'now', 1), null);
});
