import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { HISTORY_MAX, entryKey, mergeInto, mergeRecord, replaceWith } from '../../web/core/merge.js';
import { CAL_BINS } from '../../web/core/calibration.js';
import { planDefaults } from '../../web/core/plan.js';
import { historyOrder } from '../../web/core/records.js';
import { fullStore } from './full-store.mjs';

const T = Date.UTC(2026, 11, 20, 3, 0, 0);
const H = 3600000;
const A = 'AAAAAAAA';
const B = 'BBBBBBBB';
const C = 'CCCCCCCC';
/** A sound record: the newest answer on device `d`, the counts per device `by`. */
const rec = (by, { t = T, d = Object.keys(by)[0], last = 1, ok = true } = {}) => {
  const sorted = Object.fromEntries(Object.keys(by).sort().map((k) => [k, by[k]]));
  const sum = (i) => Object.values(by).reduce((s, c) => s + c[i], 0);
  return { n: sum(0), w: sum(1), last, ok, t, d, by: sorted };
};
const res = (t, score = 28) => ({ score, total: 30, pass: score >= 27, t });
const entry = (t, extra = {}) => ({
  cls: 'B', mode: 'now', n: '3', score: 28, total: 30, pass: true, lietWrong: false, t, ...extra,
});
const empty = () => ({ cls: 'B', mode: 'now', theme: '', ans: {}, saved: [], exams: {}, history: [], cal: {} });
const day = (k) => '2026-12-' + String(k).padStart(2, '0');
/** Calibration bins, empty but for the pairs of `some` (bin → [attempts, right]). */
const bins = (some = {}) => Array.from({ length: CAL_BINS }, (_, b) => some[b] || [0, 0]);
const box = (b, l, u = '', f) => ({ b, l, u, ...(f ? { f } : {}) });

test('merge rules, one field at a time: the kept value for each pair of sides', () => {
  // [field, this page's value, the file's value, the merged value]
  const cases = [
    ['ans', { 1: rec({ [A]: [1, 1] }, { ok: false, last: 2 }) }, { 1: rec({ [C]: [1, 0] }, { t: T + 2 * H }) },
      { 1: rec({ [A]: [1, 1], [C]: [1, 0] }, { t: T + 2 * H, d: C }) }, 'the newer right answer wins, both attempts count'],
    ['ans', { 1: rec({ [C]: [9, 3] }) }, { 1: rec({ [A]: [1, 1] }, { t: T + H, ok: false, last: 4 }) },
      { 1: rec({ [A]: [1, 1], [C]: [9, 3] }, { t: T + H, d: A, ok: false, last: 4 }) }, 'newer wins even with fewer attempts and a smaller device id'],
    ['ans', { 1: rec({ [A]: [3, 1], [B]: [2, 0] }, { d: B }) }, { 1: rec({ [A]: [5, 2], [B]: [1, 0] }, { t: T - 9, d: A, last: 3 }) },
      { 1: rec({ [A]: [5, 2], [B]: [2, 0] }, { d: B }) }, 'per device the larger count'],
    ['ans', { 1: rec({ [A]: [1, 0] }, { last: 2 }) }, { 1: rec({ [B]: [1, 0] }, { last: 3 }) },
      { 1: rec({ [A]: [1, 0], [B]: [1, 0] }, { d: B, last: 3 }) }, 'the same time: the larger device id'],
    ['ans', { 1: rec({ [A]: [1, 0] }) }, { 2: rec({ [B]: [1, 0] }) }, { 1: rec({ [A]: [1, 0] }), 2: rec({ [B]: [1, 0] }) }, 'one side only is kept'],
    ['saved', [5, 3], [3, 9, 1], [5, 3, 9, 1], 'union: the page order, then the new ids in file order'],
    ['saved', [], [7], [7], 'into nothing'],
    ['exams', { 'B|now|1': res(T) }, { 'B|now|1': res(T + 5000, 20) }, { 'B|now|1': res(T + 5000, 20) }, 'the later result wins, even when worse'],
    ['exams', { 'B|now|1': res(T + 5000) }, { 'B|now|1': res(T, 30) }, { 'B|now|1': res(T + 5000) }, 'the earlier result loses'],
    ['exams', { 'B|now|1': res(T + 100) }, { 'B|now|1': res(T, 20) }, { 'B|now|1': res(T + 100) }, 'within a second, the later time'],
    ['exams', { 'A|now|2': res(T) }, { 'B|y27|2': res(T) }, { 'A|now|2': res(T), 'B|y27|2': res(T) }, 'other exams are added'],
    ['history', [entry(T)], [entry(T + 400)], [entry(T + 400)], 'the same entry (class, structure, exam, second) only once'],
    ['history', [entry(T)], [entry(T, { n: '4' })], [entry(T), entry(T, { n: '4' })], 'another exam at the same time is another entry'],
    ['history', [entry(T)], [entry(T, { mode: 'y27' })], [entry(T), entry(T, { mode: 'y27' })], 'another structure'],
    ['history', [entry(T)], [entry(T, { cls: 'A' })], [entry(T, { cls: 'A' }), entry(T)], 'another class'],
    ['history', [entry(T - 2000), entry(T - 9000)], [entry(T), entry(T - 5000)],
      [entry(T), entry(T - 2000), entry(T - 5000), entry(T - 9000)], 'newest first'],
    ['history', [entry(T)], [entry(T, { ids: [4, 5], sel: [1, 0] })], [entry(T, { ids: [4, 5], sel: [1, 0] })],
      'the copy with its question list'],
    ['cal', { [A]: bins({ 2: [5, 3], 18: [9, 9] }) }, { [A]: bins({ 2: [4, 3], 18: [12, 10] }), [B]: bins({ 7: [1, 0] }) },
      { [A]: bins({ 2: [5, 3], 18: [12, 10] }), [B]: bins({ 7: [1, 0] }) }, 'per device and bin the larger counts; other devices are added'],
    ['cal', {}, { [C]: bins({ 0: [1, 1] }) }, { [C]: bins({ 0: [1, 1] }) }, 'into nothing'],
  ];
  for (const [field, mine, theirs, want, why] of cases) {
    const s = { ...empty(), [field]: mine };
    const f = { ...empty(), [field]: theirs };
    const before = JSON.stringify(s);
    for (const [x, y] of [[s, f], [f, s]]) {
      const got = mergeInto(x, planDefaults(), y, null).progress[field];
      if (field === 'saved' && x === f) assert.deepEqual(new Set(got), new Set(want), `${field}: ${why}`);
      else assert.deepEqual(got, want, `${field}: ${why}`);
    }
    assert.equal(JSON.stringify(s), before, 'the inputs stay as they were');
  }
});

test('attempts of both devices add up: 72 and 40 with 28 questions on both make 112', () => {
  const a = empty();
  const c = empty();
  // A answered questions 1..50 (72 attempts), C questions 23..56 (40 attempts).
  for (let id = 1; id <= 50; id++) a.ans[id] = rec({ [A]: [id <= 22 ? 2 : 1, 0] }, { t: T - id });
  for (let id = 23; id <= 56; id++) c.ans[id] = rec({ [C]: [id <= 50 ? 1 : 2, 0] }, { t: T + id });
  const sum = (s) => Object.values(s.ans).reduce((n, r) => n + r.n, 0);
  assert.deepEqual([sum(a), sum(c)], [72, 40]);
  assert.equal(Object.keys(a.ans).filter((id) => id in c.ans).length, 28, 'questions answered on both');
  const merged = { ...a, ...mergeInto(a, planDefaults(), c, null).progress };
  assert.equal(sum(merged), 112);
  // Importing the same file again, or the other way round, changes nothing.
  assert.equal(sum({ ...merged, ...mergeInto(merged, planDefaults(), c, null).progress }), 112);
  assert.deepEqual(mergeInto(c, planDefaults(), a, null).progress.ans, merged.ans);
});

test('plan: the entry of the side whose answer won, the earlier take-up day, the page exam date unless none', () => {
  const s = { ...empty(), ans: { 1: rec({ [A]: [1, 1] }, { ok: false, t: T }), 2: rec({ [A]: [2, 0] }, { t: T + 5 }), 5: rec({ [A]: [1, 0] }) } };
  const f = { ...empty(), ans: { 1: rec({ [C]: [1, 0] }, { t: T + 16000 }), 2: rec({ [C]: [1, 0] }, { t: T }), 6: rec({ [C]: [1, 0] }) } };
  const mine = {
    v: 1, exam: '2027-01-10', own: 'x',
    q: { 1: box(1, day(20), day(20), day(20)), 2: box(3, day(20), day(19), day(3)), 3: box(2, day(5), day(5), day(5)), 5: box(2, day(20), day(20)) },
  };
  const theirs = {
    v: 1, exam: '2027-02-01',
    q: { 1: box(2, day(20), day(20), day(20)), 2: box(2, day(20), day(20), day(1)), 3: box(4, day(5), day(2), day(1)), 4: box(1, day(1), day(1), day(1)) },
  };
  const want = {
    v: 1, exam: '2027-01-10', own: 'x',
    q: {
      1: box(2, day(20), day(20), day(20)), // the file's newer right answer, its box
      2: box(3, day(20), day(19), day(1)), // the page's newer answer; the earlier take-up day
      3: box(4, day(5), day(2), day(1)), // no answers: the entry that orders later
      4: box(1, day(1), day(1), day(1)),
      5: box(2, day(20), day(20)),
    },
  };
  assert.deepEqual(mergeInto(s, mine, f, theirs).plan, want);
  assert.deepEqual(mergeInto(f, { ...theirs, exam: '' }, s, mine).plan.q, want.q);
  assert.equal(mergeInto(empty(), planDefaults(), empty(), theirs).plan.exam, '2027-02-01');
  assert.deepEqual(mergeInto(s, mine, f, null).plan, mine, 'a file without a plan leaves it');
});

test('merging loses nothing of either side, and merging the same file again changes nothing', () => {
  const a = fullStore({ seed: 3 });
  const b = fullStore({ seed: 4, end: Date.UTC(2026, 11, 10) });
  const once = mergeInto(a.store, a.plan, b.store, b.plan);
  const s1 = { ...a.store, ...once.progress };
  for (const side of [a.store, b.store]) {
    for (const id of Object.keys(side.ans)) {
      for (const [d, c] of Object.entries(side.ans[id].by)) assert.ok(s1.ans[id].by[d][0] >= c[0], 'answers ' + id);
      assert.ok(s1.ans[id].t >= side.ans[id].t);
    }
    for (const id of side.saved) assert.ok(s1.saved.includes(id), 'saved ' + id);
    for (const k of Object.keys(side.exams)) assert.ok(s1.exams[k].t >= side.exams[k].t, 'result ' + k);
  }
  // The plan entry is the newer one, by its last day, then its box, then its step-up day.
  for (const id of Object.keys(s1.ans)) {
    const ea = a.plan.q[id];
    const eb = b.plan.q[id];
    const newer = !ea ? eb : !eb ? ea : ea.l !== eb.l ? (ea.l > eb.l ? ea : eb) : ea.b !== eb.b ? (ea.b > eb.b ? ea : eb) : ea.u >= eb.u ? ea : eb;
    const { f, ...e } = once.plan.q[id];
    const { f: _, ...want } = newer;
    assert.deepEqual(e, want, 'plan ' + id);
  }
  // The history is the newest 100 of the union.
  const union = new Map([...a.store.history, ...b.store.history].map((h) => [entryKey(h), h]));
  const newest = [...union.values()].sort((x, y) => y.t - x.t).slice(0, 100).map(entryKey);
  assert.deepEqual(s1.history.map(entryKey), newest);
  const twice = mergeInto(s1, once.plan, b.store, b.plan);
  assert.deepEqual(twice.progress, once.progress);
  assert.deepEqual(twice.plan, once.plan);
  // A page merged into itself stays as it is.
  const self = mergeInto(a.store, a.plan, a.store, a.plan);
  for (const k of Object.keys(self.progress)) assert.deepEqual(self.progress[k], a.store[k], k);
  assert.deepEqual(self.plan, a.plan);
});

// Random stores over a small bank and three devices. Every answered question has a plan entry,
// as every answer since the plan came in makes one; questions may have an entry without an
// answer. (Where an answer older than the plan, without an entry, wins a merge, the take-up day
// of a third store merged later can depend on the order of the merges.)
const DEVS = [A, B, C];
const dayOf = fc.integer({ min: 1, max: 9 }).map(day);
const arbRecord = fc
  .record({
    by: fc.uniqueArray(fc.tuple(fc.constantFrom(...DEVS), fc.integer({ min: 1, max: 6 }), fc.integer({ min: 0, max: 6 })), {
      minLength: 1, maxLength: 3, selector: (x) => x[0],
    }),
    pick: fc.nat(),
    // Seconds apart, and across hours; never on the hour (only a code's older answers are: see
    // the test of answers to the hour).
    t: fc.integer({ min: 0, max: 6 }).map((k) => T + 7000 + k * 1000 + (k % 3) * 1800000),
    last: fc.integer({ min: 1, max: 4 }),
    ok: fc.boolean(),
    c: fc.option(fc.integer({ min: 1, max: 18 }), { nil: undefined }),
  })
  .map(({ by, pick, t, last, ok, c }) => {
    const r = rec(Object.fromEntries(by.map(([d, n, w]) => [d, [n, Math.min(n, w)]])), { t, d: by[pick % by.length][0], last, ok });
    return c === undefined ? r : { ...r, c: Math.min(c, r.n) };
  });
const arbEntry = fc
  .record({ b: fc.integer({ min: 0, max: 5 }), l: dayOf, u: fc.option(dayOf, { nil: '' }), f: fc.option(dayOf, { nil: undefined }) })
  .map(({ b, l, u, f }) => box(b, l, u, f));
const arbHistory = fc.array(
  fc.record({
    n: fc.constantFrom('1', '2', 'r'),
    mode: fc.constantFrom('now', 'y27'),
    t: fc.integer({ min: 0, max: 80 }).map((k) => T + k * 1000 + (k % 3) * 10),
    score: fc.integer({ min: 20, max: 30 }),
    ids: fc.boolean(),
  }).map(({ n, mode, t, score, ids }) => entry(t, { n, mode, score, ...(ids ? { ids: [1, 2], sel: [1, 0] } : {}) })),
  { maxLength: 45 },
);
const arbSide = fc
  .record({
    q: fc.array(fc.tuple(fc.option(arbRecord, { nil: undefined }), fc.option(arbEntry, { nil: undefined }), arbEntry), {
      minLength: 6, maxLength: 6,
    }),
    saved: fc.uniqueArray(fc.integer({ min: 1, max: 6 })),
    exams: fc.dictionary(fc.constantFrom('B|now|1', 'B|now|2', 'A|y27|1'), fc.integer({ min: 0, max: 4 }).map((k) => res(T + k * 700, 20 + k)), { noNullPrototype: true }),
    history: arbHistory,
    // Each device's counts at some moment of its own growing series: larger counts are later.
    cal: fc.dictionary(fc.constantFrom(A, B, C), fc.integer({ min: 0, max: 30 }), { noNullPrototype: true }),
  })
  .map(({ q, saved, exams, history, cal }) => {
    // The history newest first; two exams of one second (which the app cannot finish) by their keys.
    const store = { ...empty(), saved, exams, history: [...new Map(history.map((h) => [entryKey(h), h])).values()].sort(historyOrder) };
    for (const d of Object.keys(cal).sort()) store.cal[d] = growth(d, cal[d]);
    const plan = { v: 1, exam: '', q: {} };
    q.forEach(([r, e, eAnswered], i) => {
      if (r) (store.ans[i + 1] = r), (plan.q[i + 1] = eAnswered);
      else if (e) plan.q[i + 1] = e;
    });
    return { store, plan };
  });

/** Device `d`'s calibration counts after `k` answers of its own fixed series. */
function growth(d, k) {
  const out = bins();
  for (let i = 0; i < k; i++) {
    const b = (i * 7 + d.charCodeAt(0)) % CAL_BINS;
    out[b] = [out[b][0] + 1, out[b][1] + (i % 3 ? 1 : 0)];
  }
  return out;
}

const merge = (x, y) => {
  const m = mergeInto(x.store, x.plan, y.store, y.plan);
  return { store: { ...x.store, ...m.progress }, plan: m.plan };
};
/** What must agree: the progress, the saved questions as a set where `anyOrder`, the plan's entries. */
const view = ({ store, plan }, anyOrder = false) => ({
  ans: store.ans,
  saved: anyOrder ? [...store.saved].sort((x, y) => x - y) : store.saved,
  exams: store.exams,
  history: store.history,
  cal: store.cal,
  q: plan.q,
});

test('merge is commutative, associative and idempotent', () => {
  fc.assert(
    fc.property(arbSide, arbSide, arbSide, (a, b, c) => {
      assert.deepEqual(view(merge(a, b), true), view(merge(b, a), true));
      assert.deepEqual(view(merge(a, merge(b, c))), view(merge(merge(a, b), c)));
      assert.deepEqual(view(merge(a, a)), view(a));
      const ab = merge(a, b);
      assert.deepEqual(view(merge(ab, b)), view(ab), 'the same file twice');
      assert.ok(ab.store.history.length <= HISTORY_MAX);
    }),
  );
});

test('merged attempts are the per-device maxima summed, and the newest answer wins', () => {
  fc.assert(
    fc.property(arbSide, arbSide, (a, b) => {
      const m = merge(a, b).store.ans;
      for (const id of new Set([...Object.keys(a.store.ans), ...Object.keys(b.store.ans)])) {
        const ra = a.store.ans[id];
        const rb = b.store.ans[id];
        let n = 0;
        let w = 0;
        for (const d of DEVS) {
          n += Math.max(ra?.by[d]?.[0] || 0, rb?.by[d]?.[0] || 0);
          w += Math.max(ra?.by[d]?.[1] || 0, rb?.by[d]?.[1] || 0);
        }
        assert.deepEqual([m[id].n, m[id].w], [n, w]);
        // Newest by time (all to the second here), then by the answer's place among the
        // attempts, then by device.
        const newest = [ra, rb]
          .filter(Boolean)
          .sort((x, y) => y.t - x.t || (y.c || 0) - (x.c || 0) || (y.d > x.d ? 1 : y.d < x.d ? -1 : 0))[0];
        const hour = (r) => Math.floor(r.t / 3600000);
        // One answer twice, or two at one second on one device (which cannot be): any of them.
        const same = ra && rb && hour(ra) === hour(rb) && (ra.c || 0) === (rb.c || 0) && ra.d === rb.d && (ra.t === rb.t || (ra.last === rb.last && ra.ok === rb.ok));
        if (!same) assert.deepEqual([m[id].d, m[id].last, m[id].ok, m[id].t], [newest.d, newest.last, newest.ok, newest.t]);
      }
    }),
  );
});

test('replace: the file progress and plan, the defaults for a file without a plan', () => {
  const a = fullStore({ seed: 5 });
  const f = { ...empty(), ans: { 9: rec({ [C]: [1, 0] }) }, saved: [9], exams: { 'B|now|2': res(T) }, history: [entry(T - 5), entry(T)] };
  const fplan = { v: 1, exam: '', q: { 9: box(1, day(20)) } };
  const got = replaceWith(a.store, a.plan, f, fplan, planDefaults());
  assert.deepEqual(Object.keys(got.progress).sort(), ['ans', 'cal', 'exams', 'history', 'saved']);
  assert.deepEqual(got.progress.ans, f.ans);
  assert.deepEqual(got.progress.saved, [9]);
  assert.deepEqual(got.progress.history, [entry(T), entry(T - 5)], 'newest first');
  assert.deepEqual(got.plan, fplan);
  assert.deepEqual(replaceWith(a.store, a.plan, f, null, planDefaults()).plan, planDefaults());
  const again = replaceWith({ ...a.store, ...got.progress }, got.plan, f, fplan, planDefaults());
  assert.deepEqual(again, got, 'replacing twice changes nothing');
});

test('a plan entry survives a merge unless the other side holds a newer one, in any order', () => {
  const three = [
    // A newer answer without a plan entry (an older build's), a box 5 entry, a box 2 entry.
    { ans: { 1: rec({ [A]: [4, 0] }, { t: T + 5 * H }) }, q: {} },
    { ans: { 1: rec({ [B]: [6, 0] }, { t: T }) }, q: { 1: box(5, day(19), day(12), day(1)) } },
    { ans: { 1: rec({ [C]: [2, 1] }, { t: T - H }) }, q: { 1: box(2, day(18), day(18), day(3)) } },
  ].map(({ ans, q }) => ({ store: { ...empty(), ans }, plan: { v: 1, exam: '', q } }));
  const orders = [[0, 1, 2], [0, 2, 1], [1, 0, 2], [1, 2, 0], [2, 0, 1], [2, 1, 0]];
  for (const [x, y, z] of orders) {
    const m = merge(merge(three[x], three[y]), three[z]);
    assert.deepEqual(m.plan.q[1], box(5, day(19), day(12), day(1)), `order ${x}${y}${z}`);
    assert.equal(m.store.ans[1].d, A, 'the newest answer stands beside it');
  }
});

test('answers to the hour (a code\'s older days) against answers to the second: both sides decide alike', () => {
  // One device holds its own answer to the second and the other's to the hour, the other the
  // other way round: the same newest answer on both, by place and device, whichever came later.
  const x = rec({ [A]: [2, 0] }, { t: T + 40 * 60000, last: 2 });
  const y = rec({ [C]: [1, 1] }, { t: T + 20 * 60000, ok: false, last: 3 });
  const hour = (r) => ({ ...r, t: Math.floor(r.t / H) * H });
  const onA = mergeRecord(x, hour(y));
  const onC = mergeRecord(y, hour(x));
  assert.deepEqual([onA.d, onA.last], [onC.d, onC.last]);
  // Both to the second: the later one.
  assert.equal(mergeRecord(x, y).d, A);
  // One answer held to the second and to the hour: one record, to the hour, on both sides.
  assert.deepEqual(mergeRecord(x, hour(x)), mergeRecord(hour(x), x));
  assert.equal(mergeRecord(x, hour(x)).t, hour(x).t);
});
