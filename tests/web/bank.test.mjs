import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  CHAPTERS,
  Q,
  QBY,
  ROMAN,
  bankQs,
  chapOf,
  chapterOf,
  flag,
  imgSrc,
  inBank,
  initBank,
  isLiet,
  roman,
} from '../../web/core/bank.js';
import { CLS } from '../../web/core/classes.js';
import { currentClass, currentStructure } from '../../web/core/current.js';
import { initStore } from '../../web/core/store.js';
import { memStorage } from './helpers.mjs';
import { smallBank } from './small-bank.mjs';

test('chapters: six ranges covering 1..600; roman numerals', () => {
  assert.deepEqual(
    CHAPTERS.map((c) => [c.id, c.from, c.to]),
    [
      [1, 1, 180],
      [2, 181, 205],
      [3, 206, 263],
      [4, 264, 300],
      [5, 301, 485],
      [6, 486, 600],
    ],
  );
  assert.equal(CHAPTERS[5].name, 'Giải thế sa hình và kỹ năng xử lý tình huống giao thông');
  assert.deepEqual(
    [1, 4, 6].map((n) => [ROMAN[n], roman(n)]),
    [
      ['I', 'I'],
      ['IV', 'IV'],
      ['VI', 'VI'],
    ],
  );
  const cases = [[1, 1], [180, 1], [181, 2], [205, 2], [206, 3], [300, 4], [301, 5], [485, 5],
    [486, 6], [600, 6], [0, 1], [601, 1], [-5, 1]];
  for (const [id, ch] of cases) assert.equal(chapOf(id), ch, `id ${id}`);
});

test('flag truthiness', () => {
  for (const v of [undefined, null, 0, false, '', NaN]) assert.equal(flag(v), false, String(v));
  for (const v of [1, 2, true, 'x', '0', {}, []]) assert.equal(flag(v), true, String(v));
});

test('group edge cases: 19, 32, 73, 89, 23, 181', () => {
  initBank(smallBank());
  const [A1, B1, B] = [CLS.A1, CLS.B1, CLS.B];
  // [id, in A, critical A, in B1, critical B1, critical ALL]
  const cases = [
    [19, true, true, true, true, true],
    [32, true, false, true, false, true],
    [73, true, false, true, true, true],
    [89, false, false, true, true, true],
    [23, false, false, false, false, true],
    [181, false, false, false, false, false],
  ];
  for (const [id, ...want] of cases) {
    const q = QBY[id];
    const got = [inBank(q, A1), isLiet(q, A1), inBank(q, B1), isLiet(q, B1), isLiet(q, B)];
    assert.deepEqual(got, want, `question ${id}`);
    assert.equal(inBank(q, B), true);
  }
});

test('bankQs per class, given as its row', () => {
  initBank(smallBank());
  const ids = (c) => bankQs(c).map((q) => q.id);
  const a = [1, 2, 3, 19, 20, 32, 73, 182, 183, 185, 206, 207, 301, 302, 486, 487, 600];
  assert.deepEqual(ids(CLS.A1), a);
  assert.deepEqual(ids(CLS.A), a);
  assert.deepEqual(
    ids(CLS.B1),
    [...a, 4, 89, 184, 208, 265, 303, 488].sort((x, y) => x - y),
  );
  assert.deepEqual(ids(CLS.B), Q.map((q) => q.id));
  assert.equal(ids(CLS.B).length, 35);
  assert.equal(bankQs(CLS.B)[0], QBY[1]);
  const liet = (k) => bankQs(CLS[k]).filter((q) => isLiet(q, CLS[k])).map((q) => q.id);
  const all = [19, 20, 23, 32, 73, 89, 206, 215];
  assert.deepEqual(
    ['A1', 'A', 'B1', 'B', 'C1', 'DE'].map(liet),
    [[19, 20], [19, 20], [19, 20, 73, 89, 206], all, all, all],
  );

  // Any object with the row's bank group will do: the bank reads nothing else.
  assert.deepEqual(ids({ bank: 'A' }), a);
  assert.equal(isLiet(QBY[32], CLS.A), false);
  assert.equal(inBank(QBY[89], CLS.A), false);
  assert.equal(isLiet(QBY[32], CLS.B), true);
});

test('the current class and structure come from the store, through core/current.js', () => {
  initBank(smallBank());
  // [stored text, class, structure, size of its bank]
  const cases = [
    ['{"cls":"A","mode":"y27"}', CLS.A, 'y27', 17],
    ['{"cls":"zz"}', CLS.B, 'now', 35],
    [null, CLS.B, 'now', 35],
  ];
  for (const [text, c, mode, size] of cases) {
    initStore({ storage: text === null ? null : memStorage({ vexaro_v1: text }) });
    assert.equal(currentClass(), c, String(text));
    assert.equal(currentStructure(), mode, String(text));
    assert.equal(bankQs(currentClass()).length, size, String(text));
  }
});

test('loading: stable sorted copy, later duplicate wins, chapters by id unless given', () => {
  const recs = [
    { id: 3, text: 'c' },
    { id: 1, text: 'a' },
    { id: 2, text: 'b1' },
    { id: 2, text: 'b2' },
    { id: 10, text: 'own', chapter: 5 },
    { id: 200, text: 'zero', chapter: 0 },
    { id: 700, text: 'out of range' },
  ];
  const orig = recs.slice();
  const fields = recs.map((r) => ({ ...r }));
  initBank(recs);
  assert.deepEqual(Q.map((q) => q.text), ['a', 'b1', 'b2', 'c', 'own', 'zero', 'out of range']);
  assert.deepEqual(recs, orig, 'the given array keeps its order');
  assert.equal(QBY[2].text, 'b2');
  assert.deepEqual([10, 200, 700, 3].map((id) => chapterOf(QBY[id])), [5, 2, 1, 1]);
  assert.equal(Q[0], recs[1], 'records are shared, not copied');
  assert.deepEqual(orig.map((r) => ({ ...r })), fields, 'the records are not written to');
  assert.ok(!Object.prototype.hasOwnProperty.call(QBY, 5));

  initBank(undefined);
  assert.deepEqual([Q.length, Object.keys(QBY).length], [0, 0]);
});

test('illustration source: IMGS may replace an img, never add one', () => {
  const rec = Object.fromEntries(smallBank().map((q) => [q.id, q]));
  const [q301, q1] = [rec[301], rec[1]];
  assert.equal(imgSrc(q301), 'img/q301.webp');
  assert.equal(imgSrc(q1), '');
  try {
    globalThis.IMGS = { 301: 'data:image/webp;base64,AAAA', 1: 'x.webp', 302: '' };
    assert.equal(imgSrc(q301), 'data:image/webp;base64,AAAA');
    assert.equal(imgSrc(q1), '');
    assert.equal(imgSrc(rec[302]), 'img/q302.webp');
    assert.equal(imgSrc(rec[303]), 'img/q303.webp');
    globalThis.IMGS = null;
    assert.equal(imgSrc(q301), 'img/q301.webp');
  } finally {
    delete globalThis.IMGS;
  }
});
