import { test } from 'node:test';
import assert from 'node:assert/strict';
import { bankReady, initBank } from '../../web/core/bank.js';
import {
  CLASSES,
  CLS,
  DIST_A,
  DIST_B,
  DIST_D,
  NUM_EXAMS,
  clsOf,
  distFor,
  isMoto,
  spec,
} from '../../web/core/classes.js';
import { initStore } from '../../web/core/store.js';
import { memStorage } from './helpers.mjs';
import { smallBank } from './small-bank.mjs';

test('class table: order, structures, quota sums one below the exam size', () => {
  assert.deepEqual(
    CLASSES.map((c) => c.k).join(' '),
    'A1 A B1 B C1 C D1 D2 D BE C1E CE D1E D2E DE',
  );
  assert.equal(NUM_EXAMS, 20);
  for (const c of CLASSES) {
    assert.equal(CLS[c.k], c);
    const sum = c.dist.reduce((s, [, n]) => s + n, 0);
    assert.equal(sum, c.now[0] - 1, c.k);
  }
  assert.deepEqual([CLS.A1.now, CLS.A.now, CLS.B1.y27], [[25, 19, 21], [25, 19, 23], [50, 33, 45]]);
  assert.equal(CLS.B1.dist, DIST_A);
  assert.equal(CLS.B.desc, 'Ô tô chở người đến 8 chỗ (không kể lái xe), ô tô tải đến 3.500 kg');
});

// The official figures: [class, [questions, minutes, pass mark] now, the same from 01/3/2027].
const OFFICIAL = [
  ['A1', [25, 19, 21], [40, 27, 36]],
  ['A', [25, 19, 23], [40, 27, 36]],
  ['B1', [25, 19, 23], [50, 33, 45]],
  ['B', [30, 20, 27], [50, 33, 45]],
  ['C1', [35, 22, 32], [60, 40, 54]],
  ['C', [40, 24, 36], [70, 47, 63]],
  ['D1', [45, 26, 41], [80, 53, 72]],
  ['D2', [45, 26, 41], [80, 53, 72]],
  ['D', [45, 26, 41], [80, 53, 72]],
  ['BE', [45, 26, 41], [90, 60, 81]],
  ['C1E', [45, 26, 41], [90, 60, 81]],
  ['CE', [45, 26, 41], [90, 60, 81]],
  ['D1E', [45, 26, 41], [90, 60, 81]],
  ['D2E', [45, 26, 41], [90, 60, 81]],
  ['DE', [45, 26, 41], [90, 60, 81]],
];

test('every class and structure: questions, minutes and pass mark as officially set', () => {
  assert.deepEqual(CLASSES.map((c) => c.k), OFFICIAL.map(([k]) => k));
  for (const [k, now, y27] of OFFICIAL) {
    for (const [mode, [n, t, pass]] of [['now', now], ['y27', y27]]) {
      assert.deepEqual(spec(k, mode), { n, t, pass }, `${k} ${mode}`);
      assert.equal(distFor(CLS[k], mode).reduce((sum, [, c]) => sum + c, 0), n - 1, `${k} ${mode} quotas`);
    }
  }
});

test('clsOf falls back to B for unknown keys', () => {
  for (const k of ['nope', 'b1', '', null, undefined, 'toString', '__proto__', 5]) {
    assert.equal(clsOf(k), CLS.B, String(k));
  }
  assert.equal(clsOf('DE'), CLS.DE);
});

test('spec: modes, odd modes and defaults', () => {
  const B = CLS.B;
  const cases = [
    ['now', [30, 20, 27]],
    ['y27', [50, 33, 45]],
    ['Y27', [30, 20, 27]],
    ['y27 ', [30, 20, 27]],
    ['xyz', [30, 20, 27]],
    [0, [30, 20, 27]],
  ];
  for (const [mode, [n, t, pass]] of cases) {
    assert.deepEqual(spec(B, mode), { n, t, pass }, String(mode));
  }

  // The class and structure are inputs: a store holding another class and structure is never
  // read. A key names its row; an unknown key is class B; any structure but 'y27' is the
  // current one.
  initStore({ storage: memStorage({ vexaro_v1: '{"cls":"C","mode":"y27"}' }) });
  assert.deepEqual(spec('C', 'y27'), { n: 70, t: 47, pass: 63 });
  assert.deepEqual(spec(B, 'now'), { n: 30, t: 20, pass: 27 });
  assert.deepEqual(spec(B), { n: 30, t: 20, pass: 27 });
  assert.equal(distFor(B, 'y27').reduce((s, [, n]) => s + n, 0), 49);
  assert.deepEqual(spec('zz', 'y27'), { n: 50, t: 33, pass: 45 });
});

test('distFor y27: largest remainders, ties to the earlier group', () => {
  const want = {
    A1: [13, 2, 1, 13, 10],
    A: [13, 2, 1, 13, 10],
    B1: [17, 2, 2, 16, 12],
    B: [13, 2, 2, 2, 15, 15],
    C1: [17, 2, 4, 2, 17, 17],
    C: [18, 2, 3, 2, 25, 19],
    D1: [18, 2, 3, 2, 29, 25],
    BE: [20, 2, 4, 2, 33, 28],
  };
  for (const c of CLASSES) {
    const key = want[c.k] ? c.k : ['D2', 'D'].includes(c.k) ? 'D1' : 'BE';
    const d = distFor(c, 'y27');
    assert.deepEqual(d.map(([, n]) => n), want[key], c.k);
    assert.deepEqual(d.map(([chs]) => chs), c.dist.map(([chs]) => chs), c.k);
    assert.equal(d.reduce((s, [, n]) => s + n, 0), spec(c, 'y27').n - 1, c.k);
  }
});

test('distFor now: a copy of the class table', () => {
  const d = distFor(CLS.B, 'now');
  assert.deepEqual(d.map(([, n]) => n), [8, 1, 1, 1, 9, 9]);
  assert.deepEqual(d, DIST_B);
  d[0][1] = 99;
  d.push([[7], 1]);
  assert.deepEqual(distFor(CLS.B, 'now').map(([, n]) => n), [8, 1, 1, 1, 9, 9]);
  assert.deepEqual(distFor(CLS.D, 'now'), DIST_D);
  assert.equal(distFor(CLS.A1, 'now')[2][0], DIST_A[2][0], 'chapter lists are shared');
});

test('isMoto', () => {
  const cases = [['A1', true], ['A', true], ['B1', true], ['B', false], ['b1', false], ['a', false],
    ['DE', false], ['', false], [undefined, false]];
  for (const [k, want] of cases) assert.equal(isMoto(k), want, String(k));
});

test('bankReady: group ALL always, A and B1 only with members', () => {
  initBank(smallBank());
  assert.deepEqual([bankReady(CLS.A1), bankReady(CLS.B1), bankReady(CLS.B)], [true, true, true]);
  initBank([]);
  assert.deepEqual([bankReady(CLS.B), bankReady(CLS.DE), bankReady(CLS.A1)], [true, true, false]);
  initBank(smallBank().map(({ a, la, ...q }) => q));
  const ready = [bankReady(CLS.A1), bankReady(CLS.A), bankReady(CLS.B1)];
  assert.deepEqual(ready, [false, false, true]);
});
