import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { CAL_ANSWERS, CAL_BINS, CAL_EDGES, CAL_MIDDLES, CAL_WEIGHT, binOf, calibrator, counted, mergeCal } from '../../web/core/calibration.js';
import { cleanCal } from '../../web/core/records.js';
import { S, initStore, record } from '../../web/core/store.js';
import { initPlan } from '../../web/core/plan.js';
import { clock } from './helpers.mjs';

const A = 'AAAAAAAA';
const B = 'BBBBBBBB';
const GRID = Array.from({ length: 76 }, (_, i) => 0.25 + i / 100);
/**
 * Counts of one device: `n` answers in the bin of raw chance `p` resting on `k` attempts, `right`
 * of them right.
 */
const at = (p, n, right, dev = A, cal = {}, k = 3) => {
  let c = cal;
  for (let i = 0; i < n; i++) c = counted(c, dev, p, k, i < right);
  return c;
};
const LEVELS = CAL_EDGES.length;

test('bins: every raw chance in one level, its middle within it, edges to the level above; a row per class of attempts', () => {
  assert.equal(LEVELS * CAL_ANSWERS.length, CAL_BINS);
  for (const p of GRID) {
    const b = binOf(p, 1);
    assert.ok(p < CAL_EDGES[b] || b === LEVELS - 1, String(p));
    if (b) assert.ok(p >= CAL_EDGES[b - 1], String(p));
  }
  CAL_MIDDLES.forEach((x, b) => assert.equal(binOf(x, 1), b));
  assert.equal(binOf(0.9, 1), binOf(0.91, 1));
  assert.equal(binOf(1, 1), LEVELS - 1);
  // One, two, three or four, five and more attempts.
  assert.deepEqual([1, 2, 3, 4, 5, 9, 400].map((n) => Math.floor(binOf(0.9, n) / LEVELS)), [0, 1, 2, 2, 3, 3, 3]);
});

test('without counts the map is the raw chance itself', () => {
  for (const cal of [{}, null, undefined, { [A]: Array.from({ length: CAL_BINS }, () => [0, 0]) }]) {
    const fit = calibrator(cal);
    for (const p of GRID) for (const n of [1, 4, 9]) assert.equal(fit(p, n), p);
  }
});

test('the learner\'s own answers move the map: below FSRS lower, above higher, a few answers little', () => {
  const cases = [
    // [answers, right of them, at raw chance, what the map gives there: [least, most]]
    [600, 360, 0.9, [0.58, 0.64]],
    [600, 594, 0.8, [0.95, 0.99]],
    [5, 0, 0.9, [0.7, 0.9]],
    [5, 5, 0.6, [0.6, 0.7]],
    [CAL_WEIGHT, 0, 0.95, [0.3, 0.6]],
  ];
  for (const [n, right, p, [lo, hi]] of cases) {
    const got = calibrator(at(p, n, right))(p, 3);
    assert.ok(got >= lo && got <= hi, `${right}/${n} at ${p}: ${got}`);
  }
  // A learner right less often than FSRS says is lower everywhere, bins without answers too.
  const weak = calibrator(at(0.9, 200, 140));
  const strong = calibrator(at(0.9, 200, 199));
  for (const p of GRID) {
    for (const n of [1, 3, 7]) {
      assert.ok(weak(p, n) <= p + 1e-12, `weak at ${p}, ${n}: ${weak(p, n)}`);
      assert.ok(strong(p, n) >= p - 1e-12, `strong at ${p}, ${n}: ${strong(p, n)}`);
    }
  }
  assert.ok(weak(0.5, 3) < 0.5 && weak(0.99, 3) < 0.9 && weak(0.99, 1) < 0.95);
  // Answers after many attempts right more often than after one: the map tells the two apart.
  const grows = calibrator(at(0.9, 300, 200, A, at(0.9, 300, 290, A, {}, 6), 1));
  assert.ok(grows(0.915, 1) < 0.75 && grows(0.915, 6) > 0.9, `${grows(0.915, 1)}, ${grows(0.915, 6)}`);
});

test('the map rises with the raw chance and stays a probability, whatever the counts', () => {
  const arbCal = fc.dictionary(
    fc.constantFrom(A, B),
    fc.array(
      fc.tuple(fc.integer({ min: 0, max: 400 }), fc.integer({ min: 0, max: 400 })).map(([a, r]) => [a, Math.min(a, r)]),
      { minLength: CAL_BINS, maxLength: CAL_BINS },
    ),
    { noNullPrototype: true },
  );
  fc.assert(
    fc.property(arbCal, (cal) => {
      const fit = calibrator(cal);
      for (const n of [1, 2, 3, 5]) {
        let prev = -Infinity;
        for (const p of [0, 0.1, ...GRID]) {
          const v = fit(p, n);
          assert.ok(v >= 0 && v <= 1, `${p}: ${v}`);
          assert.ok(v >= prev - 1e-12, `falls at ${p}: ${prev} → ${v}`);
          prev = v;
        }
      }
    }),
    { numRuns: 300, seed: 37 },
  );
});

test('merged counts: per device and bin the larger, in any order, twice the same', () => {
  const x = at(0.9, 10, 7, A, at(0.5, 3, 1, B));
  const later = at(0.9, 4, 4, A, x);
  const y = at(0.97, 6, 6, B);
  for (const [u, v] of [[x, later], [later, x]]) assert.deepEqual(mergeCal(u, v), later);
  assert.deepEqual(mergeCal(x, y), mergeCal(y, x));
  assert.deepEqual(mergeCal(mergeCal(x, y), y), mergeCal(x, y));
  const m = mergeCal(x, y);
  assert.deepEqual(m[B][binOf(0.5, 3)], [3, 1]);
  assert.deepEqual(m[B][binOf(0.97, 3)], [6, 6]);
  assert.deepEqual(Object.keys(m), [A, B]);
});

test('the store counts every answer after a question\'s first, under its device, in the bin of the chance before', () => {
  const now = clock(Date.UTC(2026, 11, 1, 12));
  initStore({ storage: null, now });
  initPlan({ storage: null, now });
  const q = { id: 7, chapter: 1, correct: 2, answers: ['a', 'b', 'c', 'd'] };
  record(q, 2);
  assert.deepEqual(S.cal, {}, 'a first answer is first sight');
  now.t += 60000;
  record(q, 1);
  const bins = S.cal[S.dev];
  assert.equal(bins.length, CAL_BINS);
  // A minute after a right first answer, FSRS recalls it all but surely: the top level of one
  // attempt, wrong.
  assert.deepEqual(bins[binOf(1, 1)], [1, 0]);
  assert.equal(bins.reduce((s, c) => s + c[0], 0), 1);
  now.t += 20 * 86400000;
  record(q, 2);
  const after = S.cal[S.dev];
  assert.equal(after.reduce((s, c) => s + c[0], 0), 2);
  assert.equal(after.reduce((s, c) => s + c[1], 0), 1);
  const second = after.findIndex((c, b) => b !== binOf(1, 1) && c[0] === 1);
  assert.ok(second >= LEVELS && second < 2 * LEVELS - 1, 'weeks later, a lower level of two attempts: ' + second);
});

test('stored counts: sound devices kept, broken ones dropped', () => {
  const good = Array.from({ length: CAL_BINS }, (_, b) => [b, Math.floor(b / 2)]);
  const cases = [
    [{ [A]: good }, { [A]: good }],
    [{ [A]: good, x: good }, { [A]: good }],
    [{ [A]: good.slice(1) }, {}],
    [{ [A]: good.map((c, b) => (b === 3 ? [1, 2] : c)) }, {}],
    [{ [A]: good.map((c, b) => (b === 3 ? [1.5, 0] : c)) }, {}],
    [{ [A]: good.map((c, b) => (b === 3 ? [2e7, 0] : c)) }, {}],
    [{ [B]: good, [A]: 'x' }, { [B]: good }],
    [[good], {}],
    ['x', {}],
  ];
  for (const [v, want] of cases) assert.deepEqual(cleanCal(v), want, JSON.stringify(v).slice(0, 60));
});
