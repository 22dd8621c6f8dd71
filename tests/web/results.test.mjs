import { test } from 'node:test';
import assert from 'node:assert/strict';
import { examNo } from '../../web/core/results.js';

test('exam numbers: one canonical text for 1 to 20 and "r", nothing for the rest', () => {
  // [what the address or the store holds, canonical number or null]
  const cases = [
    ['1', '1'],
    ['01', '1'],
    ['007', '7'],
    ['20', '20'],
    [20, '20'],
    ['r', 'r'],
    ['', null],
    ['0', null],
    ['00', null],
    ['21', null],
    ['999', null],
    ['-1', null],
    ['1.5', null],
    [' 1', null],
    ['1e1', null],
    ['R', null],
    ['0x1', null],
    ['9'.repeat(400), null],
    [null, null],
    [undefined, null],
    [{}, null],
  ];
  for (const [n, want] of cases) assert.equal(examNo(n), want, JSON.stringify(n));
});
