import { test } from 'node:test';
import assert from 'node:assert/strict';
import { CHAPTERS, chapOf, inBank, isLiet } from '../../web/core/bank.js';
import { clsOf } from '../../web/core/classes.js';
import {
  numClass,
  setHeading,
  setQuestions,
  startPosition,
  clampPos,
} from '../../web/core/study-sets.js';
import { smallBank } from './small-bank.mjs';

// The small bank with its chapters, as the loaded bank gives them.
const ALL = smallBank().map((q) => ({ ...q, chapter: chapOf(q.id) }));
const BY = Object.fromEntries(ALL.map((q) => [q.id, q]));

function ctx(k, ans = {}, saved = []) {
  const c = clsOf(k);
  return {
    all: ALL,
    bank: ALL.filter((q) => inBank(q, c)),
    liet: (q) => isLiet(q, c),
    ans,
    saved,
    byId: (id) => BY[id],
  };
}
const ids = (set, c) => setQuestions(set, c).map((q) => q.id);

test('sets per class', () => {
  const every = ALL.map((q) => q.id);
  const bankA = [1, 2, 3, 19, 20, 32, 73, 182, 183, 185, 206, 207, 301, 302, 486, 487, 600];
  const bankB1 = [1, 2, 3, 4, 19, 20, 32, 73, 89, 182, 183, 184, 185, 206, 207, 208, 265, 301,
    302, 303, 486, 487, 488, 600];
  // [class, set, ids]
  const cases = [
    ['A', 'all', every],
    ['A', 'bank', bankA],
    ['A', 'liet', [19, 20]],
    ['A', 'ch1', [1, 2, 3, 19, 20, 32, 73]],
    ['A', 'ch4', []],
    ['A', 'ch5', [301, 302]],
    ['A', 'new', bankA],
    ['A', 'nope', bankA],
    ['A', 'ch7', []],
    ['A', 'chx', []],
    ['B1', 'all', every],
    ['B1', 'bank', bankB1],
    ['B1', 'liet', [19, 20, 73, 89, 206]],
    ['B1', 'ch4', [265]],
    ['B1', 'ch6', [486, 487, 488, 600]],
    ['B', 'all', every],
    ['B', 'bank', every],
    ['B', 'liet', [19, 20, 23, 32, 73, 89, 206, 215]],
    ['B', 'ch1', [1, 2, 3, 4, 5, 14, 19, 20, 23, 32, 73, 89]],
    ['B', 'ch2', [181, 182, 183, 184, 185]],
    ['B', 'ch3', [206, 207, 208, 209, 215]],
    ['B', 'ch4', [264, 265, 266]],
    ['B', 'ch5', [301, 302, 303, 304, 305]],
    ['B', 'ch6', [486, 487, 488, 489, 600]],
  ];
  for (const [k, set, want] of cases) assert.deepEqual(ids(set, ctx(k)), want, `${k} ${set}`);
});

test('wrong, new and saved follow the stored state; saved ignores the class', () => {
  const ans = { 1: { ok: false }, 2: { ok: true }, 14: { ok: false } }; // 14 is outside A
  const c = ctx('A', ans, [600, 14, 3, 9999]);
  assert.deepEqual(ids('wrong', c), [1]);
  assert.equal(ids('new', c).length, 15);
  assert.ok(!ids('new', c).includes(2));
  assert.deepEqual(ids('saved', c), [3, 14, 600]);
  assert.deepEqual(ids('wrong', ctx('B', ans)), [1, 14]);
});

test('headings', () => {
  const h = (s) => setHeading(s, 'B1', CHAPTERS);
  assert.equal(h('all'), 'Toàn bộ 600 câu');
  assert.equal(h('bank'), 'Ngân hàng câu hạng B1');
  assert.equal(h('ch4'), 'Chương IV: Cấu tạo và sửa chữa');
  assert.equal(h('ch6'), 'Chương VI: Giải thế sa hình và kỹ năng xử lý tình huống giao thông');
  assert.equal(h('ch9'), 'Ôn tập');
  assert.equal(h('other'), 'Ôn tập');
  assert.equal(h('new'), 'Câu chưa làm');
});

test('start position: i clamps, q wins when in the set, junk is ignored', () => {
  const list = [5, 7, 9, 11];
  const cases = [
    // cur, i, q, want
    [2, undefined, undefined, 2],
    [2, '0', undefined, 0],
    [0, '9999', undefined, 3],
    [0, '2', undefined, 1],
    [0, '-5', undefined, 0],
    [0, '2', '11', 3],
    [1, '3', '600', 2],
    [1, undefined, '9', 2],
    [2, 'abc', undefined, 2],
    [2, '', undefined, 2],
    [3, 'x', '5', 0],
  ];
  for (const [cur, i, q, want] of cases) {
    assert.equal(startPosition(cur, i, q, list), want, `cur=${cur} i=${i} q=${q}`);
  }
  assert.equal(startPosition(4, '3', undefined, []), 0);
  assert.equal(clampPos(NaN, 3), 0);
});

test('number-button colour: visit pick before the stored answer', () => {
  const q = { id: 10, correct: 3 };
  assert.equal(numClass(q, {}, {}), '');
  assert.equal(numClass(q, {}, { 10: { ok: true } }), 'ok');
  assert.equal(numClass(q, {}, { 10: { ok: false } }), 'bad');
  assert.equal(numClass(q, { 10: 3 }, { 10: { ok: false } }), 'ok');
  assert.equal(numClass(q, { 10: 1 }, { 10: { ok: true } }), 'bad');
});
