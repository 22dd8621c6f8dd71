import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  CHAPTERS,
  Q,
  QBY,
  ROMAN,
  bankQs,
  chapOf,
  flag,
  imgSrc,
  inBank,
  initBank,
  isLiet,
  roman,
} from '../../web/core/bank.js';
import { CLS } from '../../web/core/classes.js';
import { currentClass, currentMode } from '../../web/core/current.js';
import { initStore } from '../../web/core/store.js';
import { fixtureBank, fixtureRecord } from './fixture-bank.mjs';
import { memStorage } from './helpers.mjs';

initBank(fixtureBank());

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
  const a1 = bankQs(CLS.A1);
  assert.equal(a1.length, 250);
  assert.deepEqual(
    a1.slice(0, 14).map((q) => q.id),
    [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19],
  );
  assert.equal(bankQs(CLS.B1).length, 300);
  assert.equal(bankQs(CLS.B).length, 600);
  assert.equal(bankQs(CLS.B)[0], QBY[1]);
  const liet = (k) => bankQs(CLS[k]).filter((q) => isLiet(q, CLS[k])).length;
  assert.deepEqual(['A1', 'A', 'B1', 'B', 'C1', 'DE'].map(liet), [20, 20, 30, 60, 60, 60]);

  // Any object with the row's bank group will do: the bank reads nothing else.
  assert.equal(bankQs({ bank: 'A' }).length, 250);
  assert.equal(isLiet(QBY[32], CLS.A), false);
  assert.equal(inBank(QBY[89], CLS.A), false);
  assert.equal(isLiet(QBY[32], CLS.B), true);
});

test('the current class and structure come from the store, through core/current.js', () => {
  initStore({ storage: memStorage({ vexaro_v1: '{"cls":"A","mode":"y27"}' }) });
  try {
    assert.equal(currentClass(), CLS.A);
    assert.equal(currentMode(), 'y27');
    assert.equal(bankQs(currentClass()).length, 250);
  } finally {
    initStore({ storage: null });
  }
  assert.equal(currentClass(), CLS.B);
  assert.equal(currentMode(), 'now');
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
  initBank(recs);
  try {
    assert.deepEqual(Q.map((q) => q.text), ['a', 'b1', 'b2', 'c', 'own', 'zero', 'out of range']);
    assert.deepEqual(recs, orig, 'the given array keeps its order');
    assert.equal(QBY[2].text, 'b2');
    assert.equal(QBY[10].chapter, 5);
    assert.equal(QBY[200].chapter, 2);
    assert.equal(QBY[700].chapter, 1);
    assert.equal(Q[0], recs[1], 'records are shared, not copied');
    assert.equal(recs[0].chapter, 1, 'the chapter is set on the shared record');
    assert.ok(!Object.prototype.hasOwnProperty.call(QBY, 5));

    initBank(undefined);
    assert.deepEqual([Q.length, Object.keys(QBY).length], [0, 0]);
  } finally {
    initBank(fixtureBank());
  }
  assert.equal(Q.length, 600);
});

test('illustration source: IMGS may replace an img, never add one', () => {
  const q301 = fixtureRecord(301);
  const q1 = fixtureRecord(1);
  assert.equal(imgSrc(q301), 'img/q301.webp');
  assert.equal(fixtureRecord(36).img, 'img/q036.webp');
  assert.equal(imgSrc(q1), '');
  try {
    globalThis.IMGS = { 301: 'data:image/webp;base64,AAAA', 1: 'x.webp', 302: '' };
    assert.equal(imgSrc(q301), 'data:image/webp;base64,AAAA');
    assert.equal(imgSrc(q1), '');
    assert.equal(imgSrc(fixtureRecord(302)), 'img/q302.webp');
    assert.equal(imgSrc(fixtureRecord(303)), 'img/q303.webp');
    globalThis.IMGS = null;
    assert.equal(imgSrc(q301), 'img/q301.webp');
  } finally {
    delete globalThis.IMGS;
  }
});
