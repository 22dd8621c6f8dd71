import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { BANK_WEIGHT, CHAPTER_WEIGHT, ONCE_WEIGHT, estimate, firstRight, rightChance, withRight } from '../../web/core/estimate.js';
import { binOf, calibrator, counted } from '../../web/core/calibration.js';
import { nextMemory, recall, seedMemory } from '../../web/core/memory.js';
import { P, initPlan, recordPlan } from '../../web/core/plan.js';
import { S, initStore, record } from '../../web/core/store.js';
import { clock } from './helpers.mjs';

const DAY = 86400000;
const NOW = Date.UTC(2026, 11, 20, 12);
// Two chapters of ten questions; ids 1–5 and 11–15 have two options, the others four.
const ALL = Array.from({ length: 20 }, (_, i) => ({
  id: i + 1,
  chapter: i < 10 ? 1 : 2,
  correct: 1,
  answers: i % 10 < 5 ? ['a', 'b'] : ['a', 'b', 'c', 'd'],
}));
const guess = (id) => 1 / ALL[id - 1].answers.length;
const rec = (n, w, ok, daysAgo, extra = {}) => ({ n, w, last: ok ? 1 : 2, ok, t: NOW - daysAgo * DAY, ...extra });
const near = (a, b, what) => assert.ok(Math.abs(a - b) < 1e-12, `${what}: ${a} vs ${b}`);

test('with no answers every question is a guess among its options', () => {
  const e = estimate(ALL, {}, {}, NOW);
  assert.equal(e.answered, 0);
  for (const q of ALL) near(e.p.get(q.id), guess(q.id), 'question ' + q.id);
});

test('an answered question: its recall at the moment, plus a guess when not recalled', () => {
  const m = nextMemory(nextMemory(null, 0, true), 3, true);
  // [days since the answer, record]: the state stored with the record, or an older record's from its box.
  const entry = { b: 4, l: '2026-12-18', u: '2026-12-18' };
  const cases = [
    [0, rec(2, 0, true, 0, { m })],
    [0.25, rec(2, 0, true, 0.25, { m })],
    [10, rec(2, 0, true, 10, { m })],
    [40, rec(2, 0, true, 40, { m })],
    [2, rec(3, 1, true, 2)],
    [1, rec(2, 2, false, 1)],
  ];
  let before = 2;
  for (const [days, r] of cases) {
    const state = r.m || seedMemory(r, entry);
    for (const id of [1, 6]) {
      const e = estimate(ALL, { [id]: r }, { [id]: entry }, NOW);
      const want = recall(state, days) + (1 - recall(state, days)) * guess(id);
      near(e.p.get(id), want, `${days} days, question ${id}`);
    }
    if (r.m) {
      const p = estimate(ALL, { 6: r }, {}, NOW).p.get(6);
      assert.ok(p < before, 'memory fades with time');
      before = p;
    }
  }
  // A time after the moment asked about (another device's clock ahead) counts as just now.
  near(estimate(ALL, { 6: rec(2, 0, true, -3, { m }) }, {}, NOW).p.get(6), 1, 'an answer from the future');
});

test('questions never answered: first-sight accuracy per chapter, shrunk to the bank’s and to a guess', () => {
  // Chapter 1: questions 1–8 met, the first answer right on the two-option questions 1–4 and
  // wrong on the four-option 6–8 (5 wrong too); later answers all right. Chapter 2 never met.
  const ans = {};
  for (let id = 1; id <= 8; id++) ans[id] = rec(3, id <= 4 ? 0 : 1, true, 1, { first: id <= 4, m: nextMemory(null, 0, true) });
  const e = estimate(ALL, ans, {}, NOW);
  const beyond = 4 * (1 - 1 / 2) - 1 / 2 - 3 / 4;
  const room = 4 * (1 / 2) + 1 / 2 + 3 * (3 / 4);
  const known = beyond / (room + BANK_WEIGHT);
  near(e.known, known, 'the bank’s level: right answers beyond a guess over the most there could be');
  const ch1 = (beyond + CHAPTER_WEIGHT * known) / (room + CHAPTER_WEIGHT);
  near(e.chapter.get(1), ch1, 'chapter 1');
  near(e.chapter.get(2), known, 'a chapter never met takes the bank’s level');
  for (const [id, k] of [[9, ch1], [10, ch1], [11, known], [16, known]]) near(e.p.get(id), k + (1 - k) * guess(id), 'question ' + id);
  // Never the level on studied questions: they are all but certain now, the unseen ones are not.
  assert.ok(e.p.get(1) > 0.9 && e.p.get(11) < 0.6);

  // A guesser below chance counts as a guess, not below it.
  const bad = {};
  for (let id = 1; id <= 10; id++) bad[id] = rec(1, 1, false, 1, { first: false });
  assert.equal(estimate(ALL, bad, {}, NOW).known, 0);
  near(estimate(ALL, bad, {}, NOW).p.get(11), guess(11), 'a guess');
});

test('the first answer’s mark: stored, or where the counts leave no doubt', () => {
  const cases = [
    [{ n: 4, w: 2, ok: true, first: false }, false],
    [{ n: 4, w: 2, ok: true, first: true }, true],
    [{ n: 1, w: 0, ok: true }, true],
    [{ n: 1, w: 1, ok: false }, false],
    [{ n: 5, w: 0, ok: true }, true],
    [{ n: 5, w: 5, ok: false }, false],
    [{ n: 5, w: 2, ok: true }, undefined],
    [{ n: 2, w: 1, ok: false }, undefined],
  ];
  for (const [r, want] of cases) assert.equal(firstRight(r), want, JSON.stringify(r));
  // A record whose first mark is unknown leaves the first-sight level alone.
  const base = estimate(ALL, { 1: rec(1, 0, true, 1) }, {}, NOW);
  const more = estimate(ALL, { 1: rec(1, 0, true, 1), 2: rec(3, 1, true, 1) }, {}, NOW);
  near(more.known, base.known, 'unknown first answer');
});

test('a broken record counts as no answer', () => {
  for (const broken of [null, 'x', [], { w: 1 }, { n: 0, w: 0, t: NOW }, { n: 'many', t: NOW }, { n: 2, w: 0, ok: true }]) {
    const e = estimate(ALL, { 1: broken }, {}, NOW);
    assert.equal(e.answered, 0, JSON.stringify(broken));
  }
});

test('right answers as the store records them: the same records and calibration counts as answering through the store', () => {
  fc.assert(
    fc.property(
      fc.array(fc.record({ id: fc.integer({ min: 1, max: 6 }), ok: fc.boolean(), gap: fc.integer({ min: 0, max: 5 * DAY }) }), { maxLength: 12 }),
      fc.uniqueArray(fc.integer({ min: 1, max: 8 }), { maxLength: 4 }),
      fc.integer({ min: 0, max: 3 * DAY }),
      (history, ids, wait) => {
        const now = clock(NOW);
        initStore({ storage: null, now });
        initPlan({ storage: null, now });
        for (const a of history) {
          now.t += a.gap;
          recordPlan(a.id, record(ALL[a.id - 1], a.ok ? 1 : 2));
        }
        // An older version's record: no memory state, no first mark.
        if (S.ans[2]) {
          const { m, first, ...old } = S.ans[2];
          S.ans[2] = old;
        }
        now.t += wait;
        const want = withRight(S.ans, P.q, ids, { now: now.t, question: (id) => ALL[id - 1], cal: S.cal, dev: S.dev });
        for (const id of ids) record(ALL[id - 1], ALL[id - 1].correct);
        for (const id of ids) assert.deepEqual({ ...want.ans[id], d: S.ans[id].d, by: S.ans[id].by }, { ...S.ans[id] });
        assert.deepEqual(want.cal, S.cal);
      },
    ),
    { numRuns: 150, seed: 37 },
  );
});

test('answered questions go through the learner\'s calibration; unseen ones keep first-sight accuracy', () => {
  const m = nextMemory(nextMemory(null, 0, true), 3, true);
  const ans = { 6: rec(2, 0, true, 4, { m, first: true }), 7: rec(1, 0, true, 1, { first: true }) };
  let weak = {};
  for (let i = 0; i < 300; i++) weak = counted(weak, 'AAAAAAAA', 0.9, 2, i % 2 === 0);
  const plain = estimate(ALL, ans, {}, NOW);
  const own = estimate(ALL, ans, {}, NOW, weak);
  const raw = rightChance(ALL[5], m, 4);
  near(plain.p.get(6), raw, 'no counts: the raw chance');
  near(own.p.get(6), calibrator(weak)(raw), 'with counts: the map of it');
  assert.ok(own.p.get(6) < plain.p.get(6) - 0.2, `${own.p.get(6)} vs ${plain.p.get(6)}`);
  for (const id of [1, 12, 20]) near(own.p.get(id), plain.p.get(id), 'unseen ' + id);
});

test('a question answered once: what its first sight showed, leaning toward the model as the learner\'s own answers at its level grow', () => {
  // Chapter 1: eight questions met, right at first sight on 1–4 and 6, wrong on 5, 7 and 8; 1–4
  // and 8 answered again since. Questions 6 and 5 (answered once, four and two options) are asked about.
  const ans = {};
  for (const id of [1, 2, 3, 4]) ans[id] = rec(2, 0, true, 1, { first: true, m: nextMemory(null, 0, true) });
  ans[8] = rec(2, 1, true, 1, { first: false, m: nextMemory(null, 0, true) });
  ans[7] = rec(1, 1, false, 2);
  const m1 = nextMemory(null, 0, true);
  const m0 = nextMemory(null, 0, false);
  ans[6] = rec(1, 0, true, 3, { first: true, m: m1 });
  ans[5] = rec(1, 1, false, 3, { first: false, m: m0 });
  const x6 = rightChance(ALL[5], m1, 3);
  const x5 = rightChance(ALL[4], m0, 3);
  // Counts after one answer at question 6's raw chance, below it or above it, or only after two.
  const inBin = (count, x, n) => {
    let c = {};
    for (let i = 0; i < count; i++) c = counted(c, 'AAAAAAAA', x, n, i % 4 !== 0);
    return c;
  };
  for (const [what, cal, lean6] of [
    ['no counts', {}, 0],
    ['counts only after two answers', inBin(200, x6, 2), 0],
    ['counts only at a higher level', inBin(200, 0.995, 1), 0],
    [`${ONCE_WEIGHT} answers in its bin`, inBin(ONCE_WEIGHT, x6, 1), 1 / 2],
    [`${ONCE_WEIGHT} answers at a lower level`, inBin(ONCE_WEIGHT, 0.45, 1), 1 / 2],
    ['ten times as many', inBin(10 * ONCE_WEIGHT, x6, 1), 10 / 11],
  ]) {
    const e = estimate(ALL, ans, {}, NOW, cal);
    const k = e.chapter.get(1);
    const fit = calibrator(cal);
    const g6 = guess(6);
    const knew = k / (k + (1 - k) * g6);
    near(e.p.get(6), lean6 * fit(x6, 1) + (1 - lean6) * (knew + (1 - knew) * g6), `${what}: right at first sight`);
    const own5 = (fit.count ? fit.count(x5, 1) : 0) || 0;
    const lean5 = own5 / (own5 + ONCE_WEIGHT);
    near(e.p.get(5), lean5 * fit(x5, 1) + (1 - lean5) * guess(5), `${what}: wrong at first sight`);
    if (!lean6) assert.ok(e.p.get(6) < x6 - 0.2, `${what}: ${e.p.get(6)} well below FSRS's ${x6}`);
  }
  assert.ok(binOf(x5, 1) !== binOf(x6, 1) && x6 < 0.99 && x6 > 0.45, `raw chances ${x5}, ${x6}`);
});
