import { test } from 'node:test';
import assert from 'node:assert/strict';
import { QBY, chapterOf, initBank, isLiet } from '../../web/core/bank.js';
import { CLS, distFor } from '../../web/core/classes.js';
import { buildExam, rng, shuffle } from '../../web/core/generator.js';
import { fixtureBank } from './fixture-bank.mjs';
import { SMALL, smallBank } from './small-bank.mjs';
import * as worked from './worked.mjs';

test('rng follows the published stream for "abc" and ""', () => {
  const r = rng('abc');
  assert.deepEqual(
    [r(), r(), r()],
    [0.35655662906356156, 0.06145061063580215, 0.007002958562225103],
  );
  const u = rng('abc');
  assert.deepEqual([u(), u(), u()].map((v) => v * 2 ** 32), [1531399061, 263928363, 30077478]);
  assert.equal(rng('')(), 0.26642920868471265);
  // Any value seeds by its text form.
  assert.equal(rng(12)(), rng('12')());
});

test('rng walks code points, taking the first UTF-16 unit of each', () => {
  // U+1F600 is one code point: its first unit 0xD83D counts once, the second not at all.
  assert.equal(rng('\u{1F600}')(), rng('\uD83D')());
  assert.notEqual(rng('\u{1F600}')(), rng('\uD83D\uDE00x')());
});

test('shuffle of 1..10 with rng("abc") and leaves its input alone', () => {
  const src = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10];
  assert.deepEqual(shuffle(src, rng('abc')), [2, 8, 10, 7, 5, 3, 6, 9, 1, 4]);
  assert.deepEqual(src, [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
  let draws = 0;
  const counting = () => (draws++, 0.5);
  assert.deepEqual(shuffle([7], counting), [7]);
  assert.deepEqual(shuffle([], counting), []);
  assert.equal(draws, 0);
});

// The published values over the stand-in of the whole bank (its ids and flags are the real ones).
const overStandIn = (check) => () => {
  initBank(fixtureBank());
  check();
};
test('bank groups and chapter pools', overStandIn(worked.checkGroups));
test('fixed exams 1 and 2 of B/now with their windows', overStandIn(worked.checkFixedExamsOfB));
test('fixed exams of A1 in both structures', overStandIn(worked.checkFixedExamsOfA1));
test('D1, D2 and D share tables but not exams', overStandIn(worked.checkSameTablesDiffer));
test('distinct questions over the 20 fixed exams', overStandIn(worked.checkCoverage));
test('every fixed exam of every class and structure', overStandIn(worked.checkEveryFixedExam));

test('exam numbers above 20 continue the windows, wrapping round the pools', () => {
  initBank(smallBank());
  const B = SMALL.B;
  const crit = worked.criticalList(B, 'now');
  assert.equal(crit.length, 8);
  for (const n of [4, 9, 21, 60, 61, 1000]) {
    const want = distFor(B, 'now').flatMap(([, cnt], gi) => {
      const p = worked.pool(B, 'now', gi);
      return Array.from({ length: cnt }, (_, i) => p[((n - 1) * cnt + i) % p.length]);
    });
    want.push(crit[(n - 1) % crit.length]);
    assert.deepEqual(
      buildExam(B, 'now', n),
      [...new Set(want)].sort((a, b) => a - b),
      `exam ${n}`,
    );
  }
  // 9 wraps the 8-entry critical list back to exam 1's critical question.
  assert.ok(buildExam(B, 'now', 9).includes(crit[0]));
  // A huge number still gives a full exam.
  assert.equal(buildExam(B, 'now', Number.MAX_SAFE_INTEGER).length, 8);
});

test('numbers the generator cannot serve give an empty list', () => {
  initBank(smallBank());
  const bad = [0, -1, 1.5, NaN, Infinity, '', 'x', '1.5', '-2', '0', null, undefined, {}, 'R'];
  for (const n of bad) {
    assert.deepEqual(buildExam(SMALL.B, 'now', n), [], String(n));
  }
  // A number's text serves like the number.
  assert.deepEqual(buildExam(SMALL.B, 'now', '3'), buildExam(SMALL.B, 'now', 3));
});

test('random exam: chapter make-up, fresh each time, seeded by clock and random', () => {
  initBank(smallBank());
  const B = SMALL.B;
  const random = rng('test-random');
  const now = () => 1_767_000_000_000;
  const chapterCount = (ids) => {
    const n = [0, 0, 0, 0, 0, 0, 0];
    for (const id of ids) if (!isLiet(QBY[id], B)) n[chapterOf(QBY[id])]++;
    return n.slice(1);
  };
  const seen = new Set();
  const critical = new Set();
  for (let k = 0; k < 50; k++) {
    const ids = buildExam(B, 'now', 'r', { now, random });
    assert.equal(new Set(ids).size, 8);
    assert.deepEqual(ids, [...ids].sort((a, b) => a - b));
    const liet = ids.filter((id) => isLiet(QBY[id], B));
    assert.equal(liet.length, 1);
    critical.add(liet[0]);
    assert.deepEqual(chapterCount(ids), [2, 1, 1, 1, 1, 1]);
    seen.add(ids.join());
  }
  assert.ok(seen.size > 45, 'random exams repeat');
  assert.ok(critical.size > 1, 'the critical question is drawn too');
  // The same clock and random stream give the same exam.
  const a = buildExam(B, 'now', 'r', { now, random: rng('s') });
  const b = buildExam(B, 'now', 'r', { now, random: rng('s') });
  assert.deepEqual(a, b);
});

test('the mode text takes part in the seeds; the mode is an input, not read from the store', () => {
  initBank(smallBank());
  const B = SMALL.B;
  assert.notDeepEqual(buildExam(B, 'NOW', 1), buildExam(B, 'now', 1));
  assert.equal(buildExam(B, 'NOW', 1).length, 8);
  assert.notDeepEqual(buildExam(B, '', 4), buildExam(B, 'now', 4));
  assert.equal(buildExam(B, '', 4).length, 8);
});

test('an empty bank gives empty exams', () => {
  initBank([]);
  assert.deepEqual(buildExam(CLS.B, 'now', 1), []);
  assert.deepEqual(buildExam(CLS.A1, 'y27', 'r'), []);
});
