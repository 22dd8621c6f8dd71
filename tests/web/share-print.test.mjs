import { test } from 'node:test';
import assert from 'node:assert/strict';
import { shareText } from '../../web/core/share.js';
import { printable, wrongOf } from '../../web/core/print-list.js';
import { codeFromText } from '../../web/core/handover.js';

test('the shared result text', () => {
  const cases = [
    [{ cls: 'B', n: '3', result: { score: 28, total: 30, pass: true } }, 'Vexaro – hạng B – đề 3: 28/30 ĐẠT'],
    [{ cls: 'A1', n: 'r', result: { score: 20, total: 25, pass: false } }, 'Vexaro – hạng A1 – đề ngẫu nhiên: 20/25 KHÔNG ĐẠT'],
    [{ cls: 'D1E', n: '20', result: { score: 45, total: 50, pass: true } }, 'Vexaro – hạng D1E – đề 20: 45/50 ĐẠT'],
  ];
  for (const [e, text] of cases) assert.equal(shareText(e), text);
});

test('the wrong questions of a finished exam, in exam order, unanswered ones included', () => {
  const key = { 7: 1, 3: 2, 9: 3, 4: 4 };
  const e = { ids: [7, 3, 9, 4], sel: { 7: 1, 3: 1, 4: null } };
  assert.deepEqual(wrongOf(e, (id) => key[id]), [
    { id: 3, pos: 2, chosen: 1 },
    { id: 9, pos: 3, chosen: 0 },
    { id: 4, pos: 4, chosen: 0 },
  ]);
  assert.deepEqual(['liet', 'wrong', 'saved', 'bank', 'all', 'ch1', 'new'].map(printable), [true, true, true, false, false, false, false]);
});

test('the code in a pasted text or address', () => {
  for (const [text, code] of [
    ['  abc-_9 \n', 'abc-_9'],
    ['https://h.example/app/#/import?c=abc-_9', 'abc-_9'],
    ['https://h.example/#/import?c=abc&x=1', 'abc'],
    ['#/import?c=', ''],
  ]) {
    assert.equal(codeFromText(text), code, text);
  }
});
