import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { QBY, initBank, isLiet } from '../../web/core/bank.js';
import { CLS } from '../../web/core/classes.js';
import { buildExam, rng } from '../../web/core/generator.js';
import { resultKey } from '../../web/core/results.js';
import { counts, finishExam, giveAnswer, pastDeadline, startExam, timeLeft } from '../../web/core/session.js';
import { KEY, S, fileExam, initStore, record } from '../../web/core/store.js';
import { clock, memStorage } from './helpers.mjs';
import { SMALL, smallBank } from './small-bank.mjs';

let now;
let storage;
beforeEach(() => {
  initBank(smallBank());
  now = clock(1_767_000_000_000);
  storage = memStorage();
  initStore({ storage, now });
});

const wrongOf = (q) => (q.correct === 1 ? 2 : 1);

/** Finishes `e` and files the outcome in the store, as the exam room does. */
function finish(e, timeout, opts) {
  const fin = finishExam(e, timeout, opts);
  if (fin) fileExam(fin);
  return fin;
}

/** Answers `right` ordinary questions correctly, the rest wrongly; `liet`: 'ok', 'bad', 'none'. */
function answer(e, right, liet) {
  const c = CLS[e.cls];
  let given = 0;
  for (const id of e.ids) {
    const q = QBY[id];
    if (isLiet(q, c)) {
      if (liet !== 'none') e.sel[id] = liet === 'ok' ? q.correct : wrongOf(q);
    } else {
      e.sel[id] = given++ < right ? q.correct : wrongOf(q);
    }
  }
}

test('startExam builds a running session for the class and structure it is given', () => {
  const e = startExam('7', { c: SMALL.B, mode: 'now', now });
  assert.deepEqual(e, {
    cls: 'B', mode: 'now', n: '7', ids: buildExam(SMALL.B, 'now', 7), sel: {}, i: 0,
    end: now.t + 6 * 60000, total: 360, pass: 7, done: false,
  });
  const a = startExam('1', { c: SMALL.A1, mode: 'y27', now });
  assert.deepEqual([a.cls, a.mode, a.ids.length, a.total, a.pass], ['A1', 'y27', 10, 7 * 60, 9]);
  const b = startExam('r', { c: SMALL.B, mode: 'y27', now, random: rng('x') });
  assert.deepEqual([b.cls, b.n, b.ids.length, b.total, b.pass], ['B', 'r', 11, 480, 10]);
  // The time and pass mark of a real class row.
  const d = startExam('r', { c: CLS.DE, mode: 'y27', now, random: rng('x') });
  assert.deepEqual([d.cls, d.n, d.total, d.pass], ['DE', 'r', 3600, 81]);
  // A class key names its row; an unknown key is class B.
  assert.equal(startExam('1', { c: 'A', mode: 'now', now }).cls, 'A');
  assert.equal(startExam('1', { c: 'nope', mode: 'now', now }).cls, 'B');
});

test('startExam refuses numbers it cannot serve, and empty banks', () => {
  for (const n of ['0', '-1', '1.5', 'abc', '', ' 1', 'R', null, undefined, 3, {}, 'NaN', '1e2']) {
    assert.equal(startExam(n, { c: SMALL.B, mode: 'now', now }), null, JSON.stringify(n));
  }
  const e21 = startExam('21', { c: SMALL.B, mode: 'now', now });
  assert.deepEqual(e21.ids, buildExam(SMALL.B, 'now', 21));
  initBank([]);
  assert.equal(startExam('1', { c: SMALL.B, mode: 'now', now }), null);
  assert.equal(startExam('r', { c: SMALL.B, mode: 'now', now }), null);
});

test('pass rule: score against the pass mark, critical question decisive', () => {
  // [class, ordinary right, critical, score, pass, lietWrong, lietBlank]: B passes with 7 of 8,
  // A1 with 5 of 7, A and B1 with 6 of 7.
  const cases = [
    ['B', 6, 'ok', 7, true, false, false],
    ['B', 7, 'bad', 7, false, true, false],
    ['B', 5, 'ok', 6, false, false, false],
    ['B', 7, 'none', 7, false, true, true],
    ['B', 7, 'ok', 8, true, false, false],
    ['A1', 4, 'ok', 5, true, false, false],
    ['A', 4, 'ok', 5, false, false, false],
    ['A', 5, 'ok', 6, true, false, false],
    ['B1', 5, 'ok', 6, true, false, false],
  ];
  for (const [k, right, liet, score, pass, lietWrong, lietBlank] of cases) {
    const e = startExam('3', { c: SMALL[k], mode: 'now', now });
    answer(e, right, liet);
    assert.ok(finish(e, false, { now }));
    const where = `${k} ${right} ${liet}`;
    assert.deepEqual(
      [e.result.score, e.result.pass, e.result.lietWrong, e.result.lietBlank, e.result.total],
      [score, pass, lietWrong, lietBlank, e.ids.length],
      where,
    );
    assert.equal(QBY[e.result.lietId] && isLiet(QBY[e.result.lietId], CLS[k]), true, where);
    assert.equal(e.done, true);
    assert.equal(S.history[0].lietBlank, lietBlank, where);
  }
});

test('answers are taken up to the deadline only, never after the finish', () => {
  const e = startExam('1', { c: CLS.B, mode: 'now', now });
  const [a, b, c] = e.ids;
  // [ms after the start, question, answer, taken, seconds left]
  const cases = [
    [0, a, 1, true, 1200],
    [1200_000 - 1, b, 2, true, 0.001],
    [1200_000, c, 1, false, 0],
    [1200_000 + 5000, a, 2, false, 0],
  ];
  const start = now.t;
  for (const [after, id, ans, taken, left] of cases) {
    const at = () => start + after;
    assert.equal(pastDeadline(e, at()), after >= 1200_000, `${after} ms`);
    assert.equal(timeLeft(e, at()), left, `${after} ms`);
    assert.equal(giveAnswer(e, id, ans, { now: at }), taken, `${after} ms`);
  }
  assert.deepEqual(e.sel, { [a]: 1, [b]: 2 });
  finish(e, true, { now: () => start + 1200_000 });
  assert.equal(giveAnswer(e, c, 1, { now: () => start }), false);
  assert.equal(pastDeadline(e, start + 9e6), false, 'a finished exam has no deadline left');
  assert.deepEqual(e.sel, { [a]: 1, [b]: 2 });
});

test('nothing answered: score 0, critical wrong, no statistics, entries still written', () => {
  S.ans = { 5: { n: 1, w: 0, last: 1, ok: true, t: 1 } };
  const e = startExam('2', { c: SMALL.B, mode: 'now', now });
  finish(e, true, { now });
  assert.deepEqual(
    { ...e.result, lietId: null },
    { score: 0, total: 8, pass: false, lietWrong: true, lietBlank: true, lietId: null, timeout: true, used: 0 },
  );
  assert.deepEqual(Object.keys(S.ans), ['5']);
  assert.deepEqual(S.exams['B|now|2'], { score: 0, total: 8, pass: false, t: now.t });
  assert.deepEqual(S.history, [
    { cls: 'B', mode: 'now', n: '2', score: 0, total: 8, pass: false, lietWrong: true, lietBlank: true, t: now.t,
      ids: e.ids, sel: e.ids.map(() => 0) },
  ]);
  assert.deepEqual(counts(e), { score: 0, wrong: 0, unanswered: 8 });
});

test('results map: keyed by class, structure and number; the last result stays', () => {
  const e1 = startExam('7', { c: SMALL.B, mode: 'now', now });
  answer(e1, 7, 'ok');
  finish(e1, false, { now });
  assert.equal(S.exams['B|now|7'].pass, true);
  now.t += 1000;
  const e2 = startExam('7', { c: SMALL.B, mode: 'now', now });
  answer(e2, 3, 'ok');
  finish(e2, false, { now });
  assert.deepEqual(S.exams['B|now|7'], { score: 4, total: 8, pass: false, t: now.t });

  const r = startExam('r', { c: SMALL.B, mode: 'now', now, random: rng('q') });
  finish(r, false, { now });
  const e21 = startExam('21', { c: SMALL.B, mode: 'now', now });
  finish(e21, false, { now });
  const c = startExam('1', { c: CLS.C1, mode: 'y27', now });
  finish(c, false, { now });
  assert.deepEqual(Object.keys(S.exams).sort(), ['B|now|21', 'B|now|7', 'C1|y27|1']);
  assert.deepEqual(S.history.map((h) => `${h.cls}|${h.mode}|${h.n}`),
    ['C1|y27|1', 'B|now|21', 'B|now|r', 'B|now|7', 'B|now|7']);
  const fields = ['cls', 'mode', 'n', 'score', 'total', 'pass', 'lietWrong', 'lietBlank', 't', 'ids', 'sel'];
  assert.deepEqual(Object.keys(S.history[0]), fields);
  assert.deepEqual(JSON.parse(storage.data.get(KEY)).exams, S.exams, 'saved');
  assert.equal(resultKey('C1', 'y27', 1), 'C1|y27|1');
  assert.equal(resultKey('B', 'now', '21'), 'B|now|21');
});

test('history: newest first, at most 100 over all classes', () => {
  S.history = Array.from({ length: 100 }, (_, i) => ({ cls: 'A', n: String(i) }));
  const e = startExam('1', { c: CLS.D, mode: 'now', now });
  finish(e, false, { now });
  assert.equal(S.history.length, 100);
  assert.equal(S.history[0].cls, 'D');
  assert.deepEqual([S.history[1].n, S.history[99].n], ['0', '98']);
});

test('finishing twice, or nothing, does nothing', () => {
  assert.equal(finishExam(null, false, { now }), null);
  assert.equal(finishExam(undefined, true), null);
  const e = startExam('1', { c: SMALL.B, mode: 'now', now });
  answer(e, 7, 'ok');
  assert.ok(finish(e, false, { now }));
  const before = JSON.stringify(S);
  const result = e.result;
  now.t += 5000;
  assert.equal(finishExam(e, true, { now }), null);
  assert.equal(JSON.stringify(S), before);
  assert.equal(e.result, result);
});

test('used: seconds taken, rounded half up, capped at the duration', () => {
  const start = now.t;
  const cases = [
    [1200_000 - 579_500, false, 621],
    [400, false, 0],
    [500, false, 1],
    [1200_000, true, 1200],
    [1200_000 + 350, true, 1200],
    [-2000, false, 0],
  ];
  for (const [after, timeout, used] of cases) {
    now.t = start;
    const e = startExam('1', { c: CLS.B, mode: 'now', now });
    assert.equal(e.total, 1200);
    finish(e, timeout, { now: () => start + after });
    assert.deepEqual([e.result.used, e.result.timeout], [used, timeout], `after ${after} ms`);
  }
});

test('answers are recorded once each, in ascending id order, on top of study answers', () => {
  const e = startExam('4', { c: SMALL.B, mode: 'now', now });
  const ids = e.ids;
  // Choose in reverse so that insertion order differs from id order.
  for (const id of [...ids].reverse().slice(0, 3)) e.sel[id] = wrongOf(QBY[id]);
  e.sel[ids[3]] = wrongOf(QBY[ids[3]]);
  // A ticking store clock tells the order of the records.
  const times = [];
  let t = now.t;
  initStore({ storage, now: () => (times.push(t), (t += 1000)) });
  // The ticks of the answers, not of loading.
  times.length = 0;
  record(QBY[ids[3]], QBY[ids[3]].correct);
  finish(e, false, { now });
  const recorded = Object.entries(S.ans).sort((a, b) => a[1].t - b[1].t).map(([id]) => Number(id));
  assert.deepEqual(recorded, [ids[3], ...ids.slice(-3)]);
  const last = wrongOf(QBY[ids[3]]);
  const { m, ...rest } = S.ans[ids[3]];
  assert.deepEqual(rest, { n: 2, w: 1, last, ok: false, t: Math.floor((times[1] + 1000) / 1000) * 1000, d: S.dev, by: { [S.dev]: [2, 1] }, c: 2, first: true });
  assert.equal(Object.keys(S.ans).length, 4);
  assert.deepEqual(counts(e), { score: 0, wrong: 4, unanswered: 4 });
});

test('critical questions are judged by the session class, not the current one', () => {
  S.cls = 'B';
  const e = startExam('5', { c: SMALL.A1, mode: 'now', now });
  const liet = e.ids.filter((id) => isLiet(QBY[id], CLS.A1));
  assert.equal(liet.length, 1);
  // The exam also holds questions that are critical for class B only.
  assert.ok(e.ids.some((id) => isLiet(QBY[id], CLS.B) && !liet.includes(id)));
  for (const id of e.ids) if (id !== liet[0]) e.sel[id] = wrongOf(QBY[id]);
  e.sel[liet[0]] = QBY[liet[0]].correct;
  finish(e, false, { now });
  assert.deepEqual([e.result.lietId, e.result.lietWrong], [liet[0], false]);
  assert.equal(S.history[0].cls, 'A1');
});

test('finishExam leaves the stores alone and hands back what they file', () => {
  const e = startExam('6', { c: SMALL.B, mode: 'now', now });
  const [a, b] = [...e.ids].sort((x, y) => y - x);
  e.sel[a] = QBY[a].correct;
  e.sel[b] = wrongOf(QBY[b]);
  const before = JSON.stringify(S);
  const stored = storage.data.get(KEY);
  const fin = finishExam(e, false, { now });
  assert.equal(JSON.stringify(S), before);
  assert.equal(storage.data.get(KEY), stored, 'nothing saved');
  assert.deepEqual(fin.answers.map((x) => [x.q.id, x.choice, x.ok]), [[b, wrongOf(QBY[b]), false], [a, QBY[a].correct, true]]);
  assert.equal(fin.key, 'B|now|6');
  assert.deepEqual(fin.entry.sel, e.ids.map((id) => e.sel[id] || 0));
  const r = startExam('r', { c: SMALL.B, mode: 'now', now, random: rng('k') });
  assert.equal(finishExam(r, false, { now }).key, null, 'a random exam has no result key');
  fileExam(fin);
  assert.equal(S.history[0], fin.entry);
  assert.deepEqual(S.exams['B|now|6'], { score: 1, total: 8, pass: false, t: now.t });
  assert.deepEqual([S.ans[a].ok, S.ans[b].ok], [true, false]);
  assert.deepEqual(JSON.parse(storage.data.get(KEY)).history[0], fin.entry, 'saved');
});

test('counts of a running session', () => {
  const e = startExam('1', { c: SMALL.B, mode: 'now', now });
  const [a, b, c] = e.ids;
  e.sel[a] = QBY[a].correct;
  e.sel[b] = wrongOf(QBY[b]);
  e.sel[c] = null;
  assert.deepEqual(counts(e), { score: 1, wrong: 1, unanswered: 6 });
});
