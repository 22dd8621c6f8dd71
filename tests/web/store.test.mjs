import { isMemory, nextMemory } from '../../web/core/memory.js';
import { OLD_DEVICE } from '../../web/core/records.js';
import { CAL_BINS } from '../../web/core/calibration.js';
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  KEY,
  S,
  adoptStored,
  defaults,
  initStore,
  progressOf,
  record,
  resetProgress,
  safeParse,
  save,
  setShowExplain,
  showExplain,
  takeProgress,
  toggleSaved,
} from '../../web/core/store.js';
import { mergeInto } from '../../web/core/merge.js';
import { PLAN_KEY, initPlan, planDefaults, setExamDay } from '../../web/core/plan.js';
import { failureOf, onWriteState, writeState } from '../../web/core/storage.js';
import { checkObject, exportObject } from '../../web/core/transfer.js';
import { clock, memStorage } from './helpers.mjs';

/** Question records as the store sees them: an id and the right answer. */
const QS = Object.fromEntries([1, 2, 3, 4].map((id) => [id, { id, correct: (id % 3) + 1 }]));

const DEFAULTS = { cls: 'B', mode: 'now', theme: '', ans: {}, saved: [], exams: {}, history: [], cal: {} };
const DEV = /^[A-Za-z0-9_-]{8}$/;
const load = (text, now) =>
  initStore({ storage: memStorage(text === undefined ? {} : { [KEY]: text }), now });
/** A time (ms) of a real answer: after the bank's day, before the tests' clocks. */
const T0 = Date.UTC(2026, 0, 10, 13);
/** The store without its device id. */
const bare = ({ dev, ...rest }) => rest;

test('first start, bad text and non-objects give exactly the defaults', () => {
  assert.equal(KEY, 'vexaro_v1');
  for (const text of [undefined, '', 'not json', '{', 'null', 'false', '0', '""', '[1,2]', '42',
    '"B"', 'true']) {
    const s = load(text);
    assert.deepEqual(bare(s), DEFAULTS, String(text));
    assert.match(s.dev, DEV);
  }
  assert.deepEqual(defaults(), DEFAULTS);
  assert.notEqual(defaults().ans, defaults().ans, 'fresh objects each time');
  for (const text of ['x', 'null', '[]', '7', '"s"', undefined]) {
    assert.deepEqual(safeParse(text), {});
  }
  assert.deepEqual(safeParse('{"a":1}'), { a: 1 });
});

test('shallow merge: stored fields replace defaults whole; extras are carried', () => {
  assert.deepEqual(bare(load('{"cls":"A"}')), { ...DEFAULTS, cls: 'A' });
  const ans = { 5: { n: 2, w: 1, last: 1, ok: true, t: T0 } };
  const s = load(JSON.stringify({ ans, sbd: '000123', name: 'Lê Văn A', lastDe: '7', other: [1] }));
  // A record of an earlier version counts as the earlier version's stand-in device.
  assert.deepEqual(s.ans, { 5: { ...ans[5], d: OLD_DEVICE, by: { [OLD_DEVICE]: [2, 1] } } });
  assert.deepEqual([s.sbd, s.name, s.lastDe, s.other], ['000123', 'Lê Văn A', '7', [1]]);
  assert.equal(S, s, 'S is the live store');
});

test('mend: a field of the wrong type takes its default, the others are kept', () => {
  const cases = [
    ['ans', 'str'], ['ans', [1, 2]], ['ans', null], ['saved', {}], ['saved', null], ['saved', 'x'],
    ['history', {}], ['history', null], ['exams', []], ['exams', 3], ['cls', 5], ['cls', null],
    ['mode', {}], ['theme', false], ['cal', []], ['cal', 'x'],
  ];
  for (const [field, bad] of cases) {
    const kept = { cls: 'C', mode: 'y27', theme: 'dark', saved: [3] };
    const s = load(JSON.stringify({ ...kept, [field]: bad }));
    const want = { ...DEFAULTS, ...kept };
    want[field] = DEFAULTS[field];
    assert.deepEqual(bare(s), want, `${field} = ${JSON.stringify(bad)}`);
  }
});

test('broken records are cleaned on load, the rest kept; non-text login fields are dropped', () => {
  const rec = (extra = {}) => ({ n: 2, w: 1, last: 2, ok: true, t: T0 + 5000, ...extra });
  const res = (extra = {}) => ({ score: 25, total: 30, pass: false, t: T0 + 7000, ...extra });
  const entry = (t, extra = {}) => ({ cls: 'B', mode: 'now', n: 'r', score: 28, total: 30, pass: true, lietWrong: false, t, ...extra });
  // [field, stored value, what is kept]
  const cases = [
    ['ans', { 1: rec(), 2: null, 3: 7, 4: [1], 5: 'x' }, ['1']],
    ['ans', { 1: rec(), 0: rec(), 601: rec(), '012': rec(), abc: rec() }, ['1'], 'ids outside the bank'],
    ['ans', { 1: rec(), 2: rec({ n: 0, w: 0 }), 3: rec({ w: 3 }), 4: rec({ last: 5 }), 5: rec({ ok: 1 }), 6: rec({ t: 'x' }) }, ['1'],
      'records that are no answers'],
    ['ans', { 1: rec(), 2: rec({ by: { short: [1, 0] } }), 3: rec({ by: { AAAAAAAA: [1, 2] } }), 4: rec({ by: {} }),
      5: rec({ by: { AAAAAAAA: [1, 0] }, d: 'BBBBBBBB' }) }, ['1'], 'broken counts per device'],
    ['saved', [3, 0, 3, 601, '4', 2.5, null, 9, 3], [3, 9], 'not bank ids, repeats'],
    ['exams', { 'B|now|1': res(), 'B|now|2': null, 'B|now|3': res({ score: 31 }), 'B|now|4': res({ score: -1 }), B5: res() },
      ['B|now|1'], 'impossible scores, a key that is none'],
    ['history', [null, entry(T0 + 9), 3, entry(T0 + 8, { score: 31 }), entry(T0 + 7, { total: -2 }), { cls: 'B', n: 'r' }], [T0 + 9],
      'impossible scores, entries that are none'],
    ['history', Array.from({ length: 130 }, (_, k) => entry(T0 + 1000 * (k + 1))), Array.from({ length: 100 }, (_, k) => T0 + 1000 * (130 - k)),
      'beyond its limit: the newest 100'],
  ];
  for (const [field, stored, kept, why = ''] of cases) {
    const s = load(JSON.stringify({ cls: 'C', [field]: stored, sbd: 12, name: null, lastDe: 'r' }));
    const got = field === 'ans' || field === 'exams' ? Object.keys(s[field]) : field === 'history' ? s.history.map((h) => h.t) : s[field];
    assert.deepEqual(got, kept, `${field}: ${why}`);
    assert.equal(s.cls, 'C');
    assert.ok(!('sbd' in s) && !('name' in s));
    assert.equal(s.lastDe, 'r');
  }
  load(JSON.stringify({ ans: { 1: rec(), 2: null } }));
  assert.deepEqual(progressOf([QS[1], QS[2], QS[3]]), { ok: 1, bad: 0, total: 3 });
  record(QS[3], 1);
  assert.equal(S.ans[3].n, 1);
});

test('the device id: made once and saved, kept by a reload and another page, made anew by a reset', () => {
  const st = memStorage({ [KEY]: '{"cls":"A"}' });
  const bytes = (b) => b.fill(255);
  const s = initStore({ storage: st, random: bytes });
  assert.equal(s.dev, '________');
  assert.equal(JSON.parse(st.data.get(KEY)).dev, '________', 'saved at once');
  const writes = st.writes;
  assert.equal(initStore({ storage: st, random: (b) => b.fill(0) }).dev, '________');
  assert.equal(st.writes, writes, 'a known id is not saved again');
  resetProgress();
  assert.equal(S.dev, 'AAAAAAAA');
  assert.equal(initStore({ storage: st }).dev, 'AAAAAAAA');
  adoptStored(JSON.stringify({ dev: 'Zz-_09aB' }));
  assert.equal(S.dev, 'Zz-_09aB');
  adoptStored(JSON.stringify({ dev: 'bad' }));
  assert.equal(S.dev, 'Zz-_09aB');
  // A broken id is made anew; two new stores have two ids.
  for (const dev of ['short', 12, 'AAAAAAA*', null]) assert.match(load(JSON.stringify({ dev })).dev, DEV);
  assert.notEqual(load().dev, load().dev);
});

test('after a reset, new answers add to what a merge of another device\'s copy brings back', () => {
  const T = Date.UTC(2026, 11, 21, 12);
  const now = clock(T);
  let seed = 0;
  initStore({ storage: memStorage(), now, random: (b) => b.fill(++seed) });
  const before = S.dev;
  const q = { id: 7, correct: 2 };
  for (const choice of [1, 2, 2, 3, 2]) {
    now.t += 60000;
    record(q, choice);
  }
  // The other device merged this one's progress earlier and still holds it.
  const other = checkObject(exportObject(S, null, now.t));
  resetProgress();
  assert.notEqual(S.dev, before);
  for (const choice of [2, 1]) {
    now.t += 60000;
    record(q, choice);
  }
  takeProgress(mergeInto({ ...S }, planDefaults(), other.progress, null).progress);
  assert.deepEqual([S.ans[7].n, S.ans[7].w], [7, 3]);
  assert.deepEqual(S.ans[7].by, { [before]: [5, 2], [S.dev]: [2, 1] });
  assert.deepEqual([S.ans[7].last, S.ans[7].ok], [1, false], 'the newest answer, made after the reset');
  // Within the same hour too: the answers after the reset come after those it cleared.
  assert.equal(Math.floor(S.ans[7].t / 3600000), Math.floor(T / 3600000));
  assert.ok(S.ans[7].c > 5);
});

test('record counts each answer under this device; other devices keep their counts', () => {
  const st = memStorage({ [KEY]: JSON.stringify({ dev: 'PcDevice', ans: { 10: { n: 5, w: 2, last: 1, ok: false, t: T0 + 3000, d: 'PhoneDev', by: { PhoneDev: [4, 2], PcDevice: [1, 0] } } } }) });
  const now = clock(T0 + 9000);
  initStore({ storage: st, now });
  assert.equal(record({ id: 10, correct: 3 }, 2), false);
  const { m, ...rest } = S.ans[10];
  assert.deepEqual(rest, { n: 6, w: 3, last: 2, ok: false, t: T0 + 9000, d: 'PcDevice', by: { PcDevice: [2, 1], PhoneDev: [4, 2] }, c: 6 });
  assert.ok(isMemory(m), 'a memory state, from the record of an earlier version');
  assert.deepEqual(JSON.parse(st.data.get(KEY)).ans[10], S.ans[10]);
});

// A store as the versions before counts per device wrote it: every field, records without `by`,
// history entries with and without question lists.
const EARLIER = JSON.stringify({
  cls: 'C1', mode: 'y27', theme: 'dark',
  ans: { 1: { n: 3, w: 1, last: 2, ok: true, t: 1797588000000 }, 600: { n: 1, w: 1, last: 4, ok: false, t: 1797580000000 } },
  saved: [600, 1],
  exams: { 'C1|y27|3': { score: 30, total: 35, pass: true, t: 1797500000000 } },
  history: [
    { cls: 'C1', mode: 'y27', n: '3', score: 30, total: 35, pass: true, lietWrong: false, lietBlank: false, t: 1797500000000, ids: [1, 600], sel: [2, 0] },
    { cls: 'C1', mode: 'y27', n: 'r', score: 20, total: 35, pass: false, lietWrong: true, t: 1797400000000 },
  ],
  sbd: '000777', name: 'Trần Thị Bình', lastDe: '3', expl: false,
});

test('a store of an earlier version loads whole, its answers as the earlier version\'s device, and saves back the same', () => {
  const st = memStorage({ [KEY]: EARLIER });
  const s = initStore({ storage: st });
  const old = JSON.parse(EARLIER);
  for (const k of Object.keys(old)) if (k !== 'ans') assert.deepEqual(s[k], old[k], k);
  for (const [id, r] of Object.entries(old.ans)) assert.deepEqual(s.ans[id], { ...r, d: OLD_DEVICE, by: { [OLD_DEVICE]: [r.n, r.w] } });
  // Loading what was saved gives the same store.
  const saved = st.data.get(KEY);
  assert.deepEqual(initStore({ storage: st }), JSON.parse(saved));
});

test('a stored __proto__ key changes no prototype', () => {
  const s = load('{"__proto__":{"polluted":1},"ans":{"__proto__":{"ok":true}},"cls":"A"}');
  assert.equal(Object.getPrototypeOf(s), Object.prototype);
  assert.equal(s.polluted, undefined);
  assert.equal(Object.getPrototypeOf(s.ans), Object.prototype);
  assert.equal(s.cls, 'A');
});

test('record: counters, last answer, time; saves each time', () => {
  const now = clock(1000);
  const st = memStorage();
  initStore({ storage: st, now });
  const d = S.dev;
  const q10 = { id: 10, correct: 3 };
  assert.equal(record(q10, 2), false);
  const m1 = nextMemory(null, 0, false);
  assert.deepEqual(S.ans[10], { n: 1, w: 1, last: 2, ok: false, t: 1000, d, by: { [d]: [1, 1] }, c: 1, m: m1, first: false });
  now.t = 2000;
  assert.equal(record(q10, 3), true);
  const m2 = nextMemory(m1, 0, true);
  assert.deepEqual(S.ans[10], { n: 2, w: 1, last: 3, ok: true, t: 2000, d, by: { [d]: [2, 1] }, c: 2, m: m2, first: false });
  assert.equal(st.writes, 3, 'the new device id, then each answer');
  assert.deepEqual(JSON.parse(st.data.get(KEY)).ans, { 10: S.ans[10] });
  assert.equal(st.data.get(KEY), JSON.stringify(S), 'compact JSON of the whole store');
  // With a clock gone back, a newer answer is never the earlier one; its place tells it newer.
  now.t = 1500;
  record(q10, 3);
  assert.deepEqual([S.ans[10].t, S.ans[10].c], [2000, 3]);
});

test('toggleSaved and progressOf', () => {
  load();
  toggleSaved(5);
  toggleSaved(9);
  toggleSaved(2);
  assert.deepEqual(S.saved, [5, 9, 2]);
  toggleSaved(9);
  toggleSaved(9);
  assert.deepEqual(S.saved, [5, 2, 9]);
  S.saved = [4, 7, 4];
  toggleSaved(4);
  assert.deepEqual(S.saved, [7, 4], 'the first occurrence goes');

  assert.deepEqual(progressOf([]), { ok: 0, bad: 0, total: 0 });
  record(QS[1], QS[1].correct);
  record(QS[2], QS[2].correct === 1 ? 2 : 1);
  record(QS[3], QS[3].correct === 1 ? 2 : 1);
  record(QS[3], QS[3].correct);
  const list = [1, 2, 3, 4].map((id) => QS[id]);
  assert.deepEqual(progressOf(list), { ok: 2, bad: 1, total: 4 });
});

test('reset clears progress and keeps the learner choices', () => {
  const st = memStorage({
    [KEY]: JSON.stringify({
      cls: 'D', mode: 'y27', theme: 'light', sbd: '1', name: 'N', lastDe: '4',
      ans: { 1: { n: 1, w: 0, last: 1, ok: true, t: 1 } },
      saved: [1],
      exams: { x: {} },
      history: [{}],
      cal: { AAAAAAAA: Array.from({ length: CAL_BINS }, () => [2, 1]) },
    }),
  });
  initStore({ storage: st });
  assert.equal(S.cal.AAAAAAAA.length, CAL_BINS);
  resetProgress();
  const choices = { cls: 'D', mode: 'y27', theme: 'light', sbd: '1', name: 'N', lastDe: '4', dev: S.dev };
  const want = { ...DEFAULTS, ...choices };
  assert.deepEqual(S, want);
  assert.deepEqual(JSON.parse(st.data.get(KEY)), want);
});

test('the explanation switch: absent until changed, stored as a boolean, kept by the reset', () => {
  const st = memStorage();
  initStore({ storage: st });
  assert.equal(showExplain(), true, 'on by default');
  assert.ok(!('expl' in S));
  setShowExplain(false);
  assert.equal(JSON.parse(st.data.get(KEY)).expl, false);
  resetProgress();
  assert.equal(initStore({ storage: st }).expl, false);
  assert.equal(showExplain(), false);
  setShowExplain(true);
  assert.equal(JSON.parse(st.data.get(KEY)).expl, true);
  for (const bad of ['false', 0, null, {}]) {
    const s = load(JSON.stringify({ expl: bad, cls: 'A' }));
    assert.ok(!('expl' in s), JSON.stringify(bad));
    assert.equal(showExplain(), true);
  }
});

test('mend: unreachable storage keeps the defaults and skips saves', () => {
  assert.deepEqual(bare(initStore({ storage: null })), DEFAULTS);
  record(QS[1], 1);
  save();

  const locked = memStorage({ [KEY]: '{"cls":"A","ans":{"1":{"n":5}}}' }, { get: true });
  assert.deepEqual(bare(initStore({ storage: locked })), DEFAULTS);
  record(QS[1], 1);
  toggleSaved(1);
  assert.equal(locked.writes, 0);
  assert.equal(locked.data.get(KEY), '{"cls":"A","ans":{"1":{"n":5}}}', 'unread data stays');

  const full = memStorage({}, { set: true });
  initStore({ storage: full });
  assert.equal(record(QS[1], QS[1].correct), true, 'a failing write is swallowed');
  assert.equal(S.ans[1].n, 1);
});

test('adoptStored: two windows on one storage keep each other\'s answers', async () => {
  // Two separate module instances stand for the stores of two windows of one profile.
  const wa = await import('../../web/core/store.js?window=a');
  const wb = await import('../../web/core/store.js?window=b');
  const shared = memStorage({ [KEY]: JSON.stringify({ cls: 'B', sbd: '9' }) });
  // The browser tells every other window of the origin about a write to the key.
  const windows = [wa, wb];
  const setItem = shared.setItem.bind(shared);
  shared.setItem = (k, v) => {
    setItem(k, v);
    for (const w of windows) if (w !== shared.writer && k === KEY) w.adoptStored(v);
  };
  const act = (w, fn) => {
    shared.writer = w;
    fn();
    shared.writer = null;
  };
  wa.initStore({ storage: shared, now: clock(T0 + 1000) });
  wb.initStore({ storage: shared, now: clock(T0 + 2000) });

  act(wb, () => {
    wb.S.cls = 'DE';
    wb.S.mode = 'y27';
    wb.save();
  });
  act(wa, () => wa.record(QS[1], 1));
  act(wb, () => wb.record(QS[2], 2));
  act(wa, () => wa.toggleSaved(7));
  act(wa, () => wa.record(QS[3], 3));
  act(wa, () => {
    wa.S.theme = 'dark';
    wa.S.cls = 'A1';
    wa.save();
  });

  const stored = JSON.parse(shared.data.get(KEY));
  assert.deepEqual(Object.keys(stored.ans).sort(), ['1', '2', '3']);
  assert.deepEqual(Object.keys(wb.S.ans).sort(), ['1', '2', '3']);
  assert.deepEqual(wb.S.saved, [7]);
  // Each window keeps its own class, structure and theme.
  assert.deepEqual([wa.S.cls, wa.S.mode, wa.S.theme], ['A1', 'now', 'dark']);
  assert.deepEqual([wb.S.cls, wb.S.mode, wb.S.theme], ['DE', 'y27', '']);
  assert.equal(wb.S.sbd, '9');

  // Only fields of the right type are taken over; adopting does not save.
  const writes = shared.writes;
  const result = { score: 1, total: 30, pass: false, t: T0 };
  wb.adoptStored(JSON.stringify({ ans: 'x', saved: [1], exams: { 'B|now|1': result, k: { score: 1 } }, history: 5 }));
  assert.deepEqual(Object.keys(wb.S.ans).sort(), ['1', '2', '3']);
  assert.deepEqual([wb.S.saved, wb.S.exams, wb.S.history], [[1], { 'B|now|1': result }, []]);
  wb.adoptStored('not json');
  assert.deepEqual(wb.S.saved, [1]);
  assert.equal(shared.writes, writes);
  // A reset in one window reaches the other.
  act(wa, () => wa.resetProgress());
  assert.deepEqual([wb.S.ans, wb.S.saved, wb.S.cls], [{}, [], 'DE']);
});

test('why a write fails: the quota, a quota with nothing stored, a refusal, anything else', () => {
  const quota = new DOMException('full', 'QuotaExceededError');
  const cases = [
    [quota, 3, 'full'],
    [quota, 0, 'private'],
    [{ name: 'NS_ERROR_DOM_QUOTA_REACHED' }, 1, 'full'],
    [{ code: 22 }, 1, 'full'],
    [new DOMException('no', 'SecurityError'), 1, 'blocked'],
    [new Error('x'), 0, 'other'],
  ];
  for (const [e, length, want] of cases) assert.equal(failureOf(e, { length }), want, `${e.name || e.code} with ${length} entries`);
  assert.equal(failureOf(quota, {}), 'full', 'a storage without a length');
});

test('failing writes are told at once and while they last; the store goes on in memory, the stored text stays', () => {
  const seen = [];
  onWriteState((s) => seen.push(s));
  const text = JSON.stringify({ dev: 'PcDevice', ans: { 1: { n: 1, w: 0, last: QS[1].correct, ok: true, t: T0 } } });
  const st = memStorage({ [KEY]: text });
  const setItem = st.setItem.bind(st);
  let full = true;
  st.setItem = (k, v) => {
    if (full) throw new DOMException('full', 'QuotaExceededError');
    setItem(k, v);
  };
  initStore({ storage: st, now: clock(T0 + 60000) });
  assert.equal(writeState(), null, 'nothing written yet, nothing failed');
  record(QS[2], QS[2].correct);
  record(QS[3], QS[3].correct);
  assert.deepEqual(writeState(), { why: 'full' });
  assert.deepEqual(seen, [{ why: 'full' }], 'told once, at the first failure');
  assert.deepEqual(Object.keys(S.ans), ['1', '2', '3'], 'the answers stay in the page');
  assert.equal(st.data.get(KEY), text, 'the stored text is as it was');
  full = false;
  record(QS[4], QS[4].correct);
  assert.equal(writeState(), null);
  assert.deepEqual(seen, [{ why: 'full' }, null]);
  assert.deepEqual(Object.keys(JSON.parse(st.data.get(KEY)).ans), ['1', '2', '3', '4'], 'the next write takes all');

  // Storage that cannot be reached fails every save as refused.
  initStore({ storage: null });
  record(QS[1], 1);
  assert.deepEqual(writeState(), { why: 'blocked' });
  initStore({ storage: memStorage({}, { get: true }) });
  record(QS[1], 1);
  assert.deepEqual(writeState(), { why: 'blocked' });
  initStore({ storage: memStorage() });
  record(QS[1], 1);
  assert.equal(writeState(), null);
});

test('stored text not taken in whole is kept under a key of its own before it is written over', () => {
  const absurd = JSON.stringify({ dev: 'PcDevice', ans: { 1: { n: 1, w: 0, last: 1, ok: true, t: 8.64e15 } } });
  // [stored text, what is kept under the store's key]
  for (const text of ['not json', '{"cls":"A",', '[1,2]', '"B"', '{"ans":"x","cls":"C"}', absurd]) {
    const st = memStorage({ [KEY]: text });
    initStore({ storage: st, now: clock(T0) });
    record(QS[1], 1);
    assert.equal(st.data.get(KEY + '_unread'), text, text);
    assert.equal(Object.keys(JSON.parse(st.data.get(KEY)).ans).length, 1, text);
  }
  // A second unreadable text does not take the place of the first one kept.
  const st = memStorage({ [KEY]: 'second', [KEY + '_unread']: 'first' });
  initStore({ storage: st, now: clock(T0) });
  assert.deepEqual([st.data.get(KEY + '_unread'), st.data.get(KEY + '_unread_' + T0)], ['first', 'second']);
  // Sound text is not copied.
  const good = memStorage({ [KEY]: JSON.stringify({ dev: 'PcDevice', cls: 'A' }) });
  initStore({ storage: good, now: clock(T0) });
  record(QS[1], 1);
  assert.deepEqual([...good.data.keys()], [KEY]);
  // Where it cannot be kept, nothing is written over it.
  const full = memStorage({ [KEY]: 'not json' }, { set: true });
  initStore({ storage: full, now: clock(T0) });
  record(QS[1], 1);
  assert.equal(full.data.get(KEY), 'not json');
  assert.ok(writeState());
  assert.equal(S.ans[1].n, 1);
  // The plan likewise.
  const ps = memStorage({ [PLAN_KEY]: '{"v":1,"exam":"9999-12-31","q":{}}' });
  initPlan({ storage: ps, now: clock(T0) });
  setExamDay('2026-02-01');
  assert.deepEqual([ps.data.get(PLAN_KEY + '_unread'), JSON.parse(ps.data.get(PLAN_KEY)).exam], ['{"v":1,"exam":"9999-12-31","q":{}}', '2026-02-01']);
});
