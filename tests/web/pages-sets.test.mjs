import { test } from 'node:test';
import assert from 'node:assert/strict';
import { CHAPTERS, initBank, Q, QBY, bankQs, isLiet } from '../../web/core/bank.js';
import { clsOf } from '../../web/core/classes.js';
import {
  numClass,
  setHeading,
  setQuestions,
  startPosition,
  clampPos,
} from '../../web/core/study-sets.js';
import { fixtureBank } from './fixture-bank.mjs';

initBank(fixtureBank());

function ctx(k, ans = {}, saved = []) {
  const c = clsOf(k);
  return {
    all: Q,
    bank: bankQs(c),
    liet: (q) => isLiet(q, c),
    ans,
    saved,
    byId: (id) => QBY[id],
  };
}
const ids = (set, c) => setQuestions(set, c).map((q) => q.id);

test('set sizes per class', () => {
  const want = {
    A: { all: 600, bank: 250, liet: 20, ch1: 100, ch4: 0, ch5: 90, new: 250, nope: 250, ch7: 0, chx: 0 },
    B1: { all: 600, bank: 300, liet: 30, ch4: 2, ch6: 35 },
    B: { all: 600, bank: 600, liet: 60, ch1: 180, ch2: 25, ch3: 58, ch4: 37, ch5: 185, ch6: 115 },
  };
  for (const [k, sets] of Object.entries(want)) {
    for (const [set, n] of Object.entries(sets)) {
      assert.equal(setQuestions(set, ctx(k)).length, n, `${k} ${set}`);
    }
  }
});

test('wrong, new and saved follow the stored state; saved ignores the class', () => {
  const ans = { 1: { ok: false }, 2: { ok: true }, 14: { ok: false } }; // 14 is outside A
  const c = ctx('A', ans, [600, 14, 3, 9999]);
  assert.deepEqual(ids('wrong', c), [1]);
  assert.equal(ids('new', c).length, 248);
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
