import { test } from 'node:test';
import assert from 'node:assert/strict';
import { HISTORY_MAX, entryKey, mergeInto, replaceWith } from '../../web/core/merge.js';
import { planDefaults } from '../../web/core/plan.js';
import { fullStore } from './full-store.mjs';

const T = Date.UTC(2026, 11, 20, 3, 0, 0);
const rec = (n, t = T, extra = {}) => ({ n, w: 0, last: 1, ok: true, t, ...extra });
const res = (t, score = 28) => ({ score, total: 30, pass: score >= 27, t });
const entry = (t, extra = {}) => ({
  cls: 'B', mode: 'now', n: '3', score: 28, total: 30, pass: true, lietWrong: false, t, ...extra,
});
const empty = () => ({ cls: 'B', mode: 'now', theme: '', ans: {}, saved: [], exams: {}, history: [] });
const day = (k) => '2026-12-' + String(k).padStart(2, '0');
const box = (b, l, u = '') => ({ b, l, u });

test('merge rules, one field at a time: the kept value for each pair of sides', () => {
  // [field, this page's value, the file's value, the merged value]
  const cases = [
    ['ans', { 1: rec(3) }, { 1: rec(5, T - 1) }, { 1: rec(5, T - 1) }, 'more attempts win, even when older'],
    ['ans', { 1: rec(5) }, { 1: rec(3, T + 1) }, { 1: rec(5) }, 'fewer attempts lose, even when newer'],
    ['ans', { 1: rec(4, T, { ok: false }) }, { 1: rec(4, T + 9) }, { 1: rec(4, T, { ok: false }) }, 'a tie keeps the page'],
    ['ans', { 1: rec(1) }, { 2: rec(1) }, { 1: rec(1), 2: rec(1) }, 'one side only is kept'],
    ['saved', [5, 3], [3, 9, 1, 9], [5, 3, 9, 1], 'union: the page order, then the new ids in file order'],
    ['saved', [], [7], [7], 'into nothing'],
    ['exams', { 'B|now|1': res(T) }, { 'B|now|1': res(T + 5000, 20) }, { 'B|now|1': res(T + 5000, 20) }, 'the later result wins, even when worse'],
    ['exams', { 'B|now|1': res(T + 5000) }, { 'B|now|1': res(T, 30) }, { 'B|now|1': res(T + 5000) }, 'the earlier result loses'],
    ['exams', { 'B|now|1': res(T + 100) }, { 'B|now|1': res(T + 900, 20) }, { 'B|now|1': res(T + 100) }, 'the same second is a tie: the page'],
    ['exams', { 'A|now|2': res(T) }, { 'B|y27|2': res(T) }, { 'A|now|2': res(T), 'B|y27|2': res(T) }, 'other exams are added'],
    ['history', [entry(T)], [entry(T + 400)], [entry(T)], 'the same entry (class, structure, exam, second) only once'],
    ['history', [entry(T)], [entry(T, { n: '4' })], [entry(T), entry(T, { n: '4' })], 'another exam at the same time is another entry'],
    ['history', [entry(T)], [entry(T, { mode: 'y27' })], [entry(T), entry(T, { mode: 'y27' })], 'another structure'],
    ['history', [entry(T)], [entry(T, { cls: 'A' })], [entry(T), entry(T, { cls: 'A' })], 'another class'],
    ['history', [entry(T - 2000), entry(T - 9000)], [entry(T), entry(T - 5000)],
      [entry(T), entry(T - 2000), entry(T - 5000), entry(T - 9000)], 'newest first'],
    ['history', [entry(T)], [entry(T, { ids: [4, 5], sel: [1, 0] })], [entry(T, { ids: [4, 5], sel: [1, 0] })],
      'the page copy gets the question list it lacks'],
    ['history', [entry(T, { ids: [4], sel: [2] })], [entry(T, { ids: [6], sel: [1] })], [entry(T, { ids: [4], sel: [2] })],
      'a page copy with its list keeps it'],
  ];
  for (const [field, mine, theirs, want, why] of cases) {
    const s = { ...empty(), [field]: mine };
    const f = { ...empty(), [field]: theirs };
    const before = JSON.stringify(s);
    const got = mergeInto(s, planDefaults(), f, null).progress[field];
    assert.deepEqual(got, want, `${field}: ${why}`);
    assert.equal(JSON.stringify(s), before, 'the inputs stay as they were');
  }
});

test('merged history keeps the newest 100 of both sides', () => {
  const mine = Array.from({ length: 80 }, (_, k) => entry(T - k * 120000, { n: String((k % 20) + 1) }));
  const theirs = Array.from({ length: 80 }, (_, k) => entry(T - 60000 - k * 120000, { n: 'r' }));
  const got = mergeInto({ ...empty(), history: mine }, planDefaults(), { ...empty(), history: theirs }, null);
  const h = got.progress.history;
  assert.equal(h.length, HISTORY_MAX);
  for (let k = 1; k < h.length; k++) assert.ok(h[k - 1].t >= h[k].t, 'newest first');
  assert.deepEqual(h.map(entryKey), [...mine, ...theirs].sort((a, b) => b.t - a.t).slice(0, 100).map(entryKey));
});

test('plan: the later last answer per question, the page exam date unless it has none', () => {
  const mine = { v: 1, exam: '2027-01-10', q: { 1: box(2, day(10)), 2: box(4, day(12), day(12)), 3: box(1, day(5)) }, own: 'x' };
  const theirs = { v: 1, exam: '2027-02-01', q: { 1: box(0, day(11)), 2: box(5, day(9), day(9)), 3: box(3, day(5)), 4: box(1, day(1)) } };
  const got = mergeInto(empty(), mine, empty(), theirs).plan;
  assert.deepEqual(got, {
    v: 1,
    exam: '2027-01-10',
    q: { 1: box(0, day(11)), 2: box(4, day(12), day(12)), 3: box(1, day(5)), 4: box(1, day(1)) },
    own: 'x',
  });
  assert.equal(mergeInto(empty(), planDefaults(), empty(), theirs).plan.exam, '2027-02-01');
  assert.deepEqual(mergeInto(empty(), mine, empty(), null).plan, mine, 'a file without a plan leaves it');
});

test('merging loses nothing of either side, and merging the same file again changes nothing', () => {
  const a = fullStore({ seed: 3 });
  const b = fullStore({ seed: 4, end: Date.UTC(2026, 11, 10) });
  const once = mergeInto(a.store, a.plan, b.store, b.plan);
  const s1 = { ...a.store, ...once.progress };
  for (const side of [a.store, b.store]) {
    for (const id of Object.keys(side.ans)) assert.ok(s1.ans[id].n >= side.ans[id].n, 'answers ' + id);
    for (const id of side.saved) assert.ok(s1.saved.includes(id), 'saved ' + id);
    for (const k of Object.keys(side.exams)) assert.ok(s1.exams[k].t >= side.exams[k].t, 'result ' + k);
  }
  // The history is the newest 100 of the union.
  const union = new Map([...a.store.history, ...b.store.history].map((h) => [entryKey(h), h]));
  const newest = [...union.values()].sort((x, y) => y.t - x.t).slice(0, 100).map(entryKey);
  assert.deepEqual(s1.history.map(entryKey), newest);
  for (const id of Object.keys(b.plan.q)) assert.ok(once.plan.q[id].l >= b.plan.q[id].l);
  const twice = mergeInto(s1, once.plan, b.store, b.plan);
  assert.deepEqual(twice.progress, once.progress);
  assert.deepEqual(twice.plan, once.plan);
  // A page merged into itself stays as it is.
  const self = mergeInto(a.store, a.plan, a.store, a.plan);
  for (const k of Object.keys(self.progress)) assert.deepEqual(self.progress[k], a.store[k], k);
  assert.deepEqual(self.plan, a.plan);
});

test('replace: the file progress and plan, the defaults for a file without a plan', () => {
  const a = fullStore({ seed: 5 });
  const f = { ...empty(), ans: { 9: rec(1) }, saved: [9], exams: { 'B|now|2': res(T) }, history: [entry(T - 5), entry(T)] };
  const fplan = { v: 1, exam: '', q: { 9: box(1, day(20)) } };
  const got = replaceWith(a.store, a.plan, f, fplan, planDefaults());
  assert.deepEqual(Object.keys(got.progress).sort(), ['ans', 'exams', 'history', 'saved']);
  assert.deepEqual(got.progress.ans, f.ans);
  assert.deepEqual(got.progress.saved, [9]);
  assert.deepEqual(got.progress.history, [entry(T), entry(T - 5)], 'newest first');
  assert.deepEqual(got.plan, fplan);
  assert.deepEqual(replaceWith(a.store, a.plan, f, null, planDefaults()).plan, planDefaults());
  const again = replaceWith({ ...a.store, ...got.progress }, got.plan, f, fplan, planDefaults());
  assert.deepEqual(again, got, 'replacing twice changes nothing');
});
