import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  barLeft,
  boxMark,
  cellMark,
  displayName,
  examLabel,
  fmtTime,
  gridRows,
  isWide,
  pctLeft,
  positionOf,
  rowMark,
  sbdShown,
} from '../../web/ui/examroom/helpers.js';
import { params } from '../../web/ui/params.js';

test('fmtTime cuts fractions, floors at zero and does not wrap minutes', () => {
  const cases = [
    [0, '00:00'],
    [59.9, '00:59'],
    [60, '01:00'],
    [60.4, '01:00'],
    [61, '01:01'],
    [1140, '19:00'],
    [1139.999, '18:59'],
    [3600, '60:00'],
    [6000, '100:00'],
    [-5, '00:00'],
    [-0.2, '00:00'],
    [NaN, '00:00'],
  ];
  for (const [s, want] of cases) assert.equal(fmtTime(s), want, `fmtTime(${s})`);
});

test('candidate texts: number shown, display name upper-cased, exam label', () => {
  assert.equal(sbdShown({}), '1');
  assert.equal(sbdShown({ sbd: '' }), '1');
  assert.equal(sbdShown({ sbd: '042' }), '042');
  assert.equal(displayName({}), 'THÍ SINH SỐ 1');
  assert.equal(displayName({ sbd: '7a', name: '' }), 'THÍ SINH SỐ 7A');
  assert.equal(displayName({ sbd: '7', name: 'nguyễn thị ánh' }), 'NGUYỄN THỊ ÁNH');
  assert.equal(examLabel('r'), 'Ngẫu nhiên');
  assert.equal(examLabel('7'), 'Số 7');
});

test('grid rows by exam size, wide variant above 30 questions', () => {
  const cases = [
    [25, 13, false],
    [30, 15, false],
    [35, 12, true],
    [40, 14, true],
    [45, 15, true],
    [50, 17, true],
    [60, 20, true],
    [70, 24, true],
    [80, 27, true],
    [90, 30, true],
  ];
  for (const [n, rows, wide] of cases) {
    assert.equal(gridRows(n), rows, `rows of ${n}`);
    assert.equal(isWide(n), wide, `wide ${n}`);
  }
});

test('pctLeft rounds halves up and never goes below zero', () => {
  assert.equal(pctLeft(600, 1200), 50);
  assert.equal(pctLeft(6, 1200), 1); // 0.5 % rounds up
  assert.equal(pctLeft(5.9, 1200), 0);
  assert.equal(pctLeft(-0.001, 1200), 0);
  assert.equal(pctLeft(-100, 1200), 0);
  assert.equal(pctLeft(1200, 1200), 100);
  assert.equal(pctLeft(10, 0), 0);
});

test('barLeft: the time left while running, frozen at the finish', () => {
  const e = { end: 1_000_000, total: 1200, done: false };
  assert.equal(barLeft(e, 1_000_000 - 600_000), 600);
  assert.equal(barLeft(e, 1_000_000 + 5000), 0);
  const fin = { ...e, done: true, result: { used: 300 } };
  for (const t of [1_000_000 - 900_000, 1_000_000, 1_000_000 + 3600_000]) assert.equal(barLeft(fin, t), 900);
  assert.equal(barLeft({ ...fin, result: { used: 1200 } }, 0), 0);
});

// Three questions: ids 5, 9, 12 with right answers 2, 1, 3.
const RIGHT = { 5: 2, 9: 1, 12: 3 };
const correct = (id) => RIGHT[id];
const session = (over) => ({ ids: [5, 9, 12], sel: { 5: 2, 9: 3 }, i: 1, done: false, ...over });

test('cell marks in the running, finished and review states', () => {
  const marks = (e) => e.ids.map((_, k) => cellMark(e, k, correct));
  assert.deepEqual(marks(session()), ['done', 'cur', '']);
  assert.deepEqual(marks(session({ i: 2 })), ['done', 'done', 'cur']);
  assert.deepEqual(marks(session({ done: true })), ['done', 'done', '']);
  assert.deepEqual(marks(session({ done: true, reviewing: true, i: 0 })), ['ok cur2', 'bad', 'bad']);
});

test('answer box and row marks: chosen, and right or wrong in review', () => {
  const run = session();
  assert.equal(boxMark(run, 9, 3, correct), 'on');
  assert.equal(boxMark(run, 9, 1, correct), '');
  assert.equal(rowMark(run, 9, 3, correct), 'on');
  assert.equal(rowMark(run, 9, 1, correct), '');
  const rv = session({ done: true, reviewing: true });
  assert.equal(boxMark(rv, 9, 3, correct), 'on');
  assert.equal(boxMark(rv, 9, 1, correct), 'right');
  assert.equal(boxMark(rv, 5, 2, correct), 'on right');
  assert.equal(rowMark(rv, 9, 3, correct), 'on wrong');
  assert.equal(rowMark(rv, 9, 1, correct), 'right');
  assert.equal(rowMark(rv, 9, 2, correct), '');
  assert.equal(rowMark(rv, 5, 2, correct), 'on right');
  assert.equal(positionOf(rv, 12), 3);
});

test('params: pieces, second equals sign, repeats, escapes and malformed escapes', () => {
  assert.deepEqual(params('#/review'), {});
  assert.deepEqual(params('#/review?set=liet&keep=1'), { set: 'liet', keep: '1' });
  assert.deepEqual(params('#/x?x=a=b'), { x: 'a' });
  assert.deepEqual(params('#/x?a=1&a=2'), { a: '2' });
  assert.deepEqual(params('#/x?&&flag&n=3'), { flag: '', n: '3' });
  assert.deepEqual(params('#/search?s=n%E1%BB%93ng'), { s: 'nồng' });
  assert.deepEqual(params('#/search?s=a+b'), { s: 'a+b' });
  assert.deepEqual(params('#/x?a=1?b=2&c=3'), { a: '1' });
  assert.deepEqual(params('#/search?s=%E1%BB&n=2'), { s: '%E1%BB', n: '2' });
  assert.deepEqual(params('#/search?s=100%'), { s: '100%' });
});
