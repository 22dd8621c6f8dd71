import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  decodeCode,
  encodeCode,
  fittedCode,
  fromBase64url,
  pack,
  toBase64url,
  unpack,
} from '../../web/core/handover.js';
import { deflate, inflate } from '../../web/core/base64url.js';
import { checkObject, exportObject } from '../../web/core/transfer.js';
import { CAL_BINS, counted } from '../../web/core/calibration.js';
import { mergeInto } from '../../web/core/merge.js';
import { todayPlan } from '../../web/core/plan-rules.js';
import { DEVICES, fullStore } from './full-store.mjs';

const T = Date.UTC(2026, 11, 20, 3, 4, 5, 678);
/** The QR capacity the code must stay within. */
const CODE_MAX = 2900;

const HOUR = 3600000;
const hourOf = (t) => Math.floor(t / HOUR) * HOUR;

/**
 * What the code keeps of a file: answer times to the hour (of its two newest days to the second),
 * exam times to the second, the newest `left` history entries and `leftResults` results fewer,
 * no calibration counts when `calLeft`, no question lists of past exams; all else whole.
 */
function assertSameContent(got, want, left = 0, leftResults = 0, calLeft = false) {
  const g = checkObject(got);
  assert.equal(g.ok, true, g.error);
  const w = checkObject(want);
  const p = g.progress;
  for (const k of ['cls', 'mode', 'theme', 'dev', 'saved']) assert.deepEqual(p[k], w.progress[k], k);
  assert.deepEqual(p.cal, calLeft ? {} : w.progress.cal, 'cal');
  assert.deepEqual(Object.keys(p.ans).sort(), Object.keys(w.progress.ans).sort());
  // The two newest days (Vietnam's) to the second, the others to the hour.
  const vnDay = (t) => Math.floor((t + 7 * HOUR) / 86400000);
  const newest = Math.max(...Object.values(w.progress.ans).map((r) => vnDay(r.t)));
  for (const [id, r] of Object.entries(w.progress.ans)) {
    const t = vnDay(r.t) >= newest - 1 ? Math.floor(r.t / 1000) * 1000 : hourOf(r.t);
    assert.deepEqual(p.ans[id], { ...r, t }, 'answer ' + id);
  }
  const sec = (h) => ({ ...h, t: Math.floor(h.t / 1000) * 1000 });
  const bare = ({ ids, sel, ...h }) => sec(h);
  const kept = w.progress.history.slice(0, w.progress.history.length - left);
  assert.deepEqual(p.history, kept.map(bare));
  const results = Object.entries(w.progress.exams).sort((a, b) => b[1].t - a[1].t);
  assert.deepEqual(
    p.exams,
    Object.fromEntries(results.slice(0, results.length - leftResults).map(([k, r]) => [k, sec(r)])),
  );
  assert.deepEqual(g.plan, w.plan);
  assert.equal(Math.floor(Date.parse(g.exported) / 1000), Math.floor(Date.parse(w.exported) / 1000));
}

test('a full store (whole bank on three devices, 100 exams, a plan box per question) fits the code size and comes back', async () => {
  for (const seed of [1, 2, 3, 4]) {
    const { store, plan, correct } = fullStore({ seed });
    assert.equal(new Set(Object.values(store.ans).flatMap((r) => Object.keys(r.by))).size, 3);
    assert.ok(Object.values(plan.q).some((e) => e.f));
    const f = exportObject(store, plan, T);
    const { code, left, leftResults, calLeft } = await fittedCode(f, correct);
    assert.equal(await encodeCode(f, correct), code);
    // Every exam goes before the calibration counts do.
    assert.ok(!calLeft || left === f.progress.history.length, `seed ${seed}: counts left out with ${left} exams`);
    assert.ok(code.length <= CODE_MAX, `seed ${seed}: ${code.length} characters`);
    // Only the oldest exams are left out, and only as many as it takes; results only past them.
    assert.ok(left <= f.progress.history.length && (leftResults === 0 || left === f.progress.history.length), `seed ${seed}: ${left} exams left out`);
    const whole = async (x) => toBase64url(await deflate(pack(x, correct))).length;
    const oneMore = f.progress.history.slice(0, f.progress.history.length - left + 1);
    if (left && !leftResults) assert.ok((await whole({ ...f, progress: { ...f.progress, history: oneMore } })) > CODE_MAX);
    assert.match(code, /^[A-Za-z0-9_-]+$/);
    const back = await decodeCode(code, correct);
    assert.equal(back.error, undefined);
    assertSameContent(back.file, f, left, leftResults, calLeft);
  }
  // A store that fits is never cut.
  const { store, plan, correct } = fullStore({ seed: 1 });
  const small = exportObject({ ...store, history: store.history.slice(0, 5) }, plan, T);
  const few = await fittedCode({ ...small, progress: { ...small.progress, ans: {} } }, correct);
  assert.equal(few.left, 0);
  assert.equal(few.calLeft, false);
  assert.ok(Object.keys(small.progress.cal).length === 3);
  assertSameContent((await decodeCode(few.code, correct)).file, { ...small, progress: { ...small.progress, ans: {} } });
});

test('small and odd contents come back too', async () => {
  const key = (id) => 1 + (id % 4);
  const empty = { cls: 'B', mode: 'now', theme: '', ans: {}, saved: [], exams: {}, history: [] };
  const cases = [
    ['nothing at all', { ...empty }, null],
    ['an empty plan', { ...empty }, { v: 1, exam: '', q: {} }],
    ['plan boxes without answers', { ...empty }, { v: 1, exam: '2027-03-01', q: { 600: { b: 5, l: '2026-01-31', u: '2025-12-31' } } }],
    ['marked right with another answer than the key', { ...empty, ans: { 7: { n: 3, w: 0, last: key(7) === 1 ? 2 : 1, ok: true, t: T } } }, null],
    ['wrong, and right with the key', { ...empty, ans: { 1: { n: 9, w: 9, last: 4, ok: false, t: 0 }, 2: { n: 40000, w: 1, last: key(2), ok: true, t: T } } }, null],
    ['counts of many devices, the newest answer on any of them', {
      ...empty,
      dev: 'zzzzzzzz',
      ans: {
        3: { n: 7, w: 3, last: 1, ok: false, t: T, d: 'AAAAAAAA', by: { AAAAAAAA: [1, 1], BBBBBBBB: [2, 0], CCCCCCCC: [4, 2] } },
        4: { n: 2, w: 0, last: key(4), ok: true, t: T, d: 'CCCCCCCC', by: { CCCCCCCC: [2, 0] } },
        5: { n: 1, w: 1, last: 2, ok: false, t: T, d: 'DDDDDDDD', by: { DDDDDDDD: [1, 1] } },
      },
    }, { v: 1, exam: '', q: { 3: { b: 1, l: '2026-12-20', u: '2026-12-20', f: '2026-11-02' }, 4: { b: 2, l: '2026-12-20', u: '2026-12-20', f: '2026-12-20' }, 9: { b: 0, l: '2026-12-01', u: '', f: '2026-12-01' } } }],
    ['calibration counts of a device with answers and of one without', {
      ...empty,
      dev: 'AAAAAAAA',
      ans: { 4: { n: 2, w: 1, last: key(4), ok: true, t: T, d: 'AAAAAAAA', by: { AAAAAAAA: [2, 1] } } },
      cal: [[0.3, false], [0.97, true], [0.999, true], [0.26, true]].reduce(
        (c, [p, ok], i) => counted(c, i % 2 ? 'AAAAAAAA' : 'ZZZZZZZZ', p, i * 2 + 1, ok),
        { ZZZZZZZZ: Array.from({ length: CAL_BINS }, (_, b) => [b === 1 ? 40000 : 0, b === 1 ? 39999 : 0]) },
      ),
    }, null],
    ['saved order, repeats and texts', { ...empty, cls: 'D1E', mode: 'y27', theme: 'light', saved: [600, 1, 300, 1] }, null],
    ['a result no history entry repeats', { ...empty, exams: { 'C|y27|20': { score: 0, total: 45, pass: false, t: 1 } } }, null],
    ['odd history texts', { ...empty, history: [{ cls: 'Hạng “X”', mode: 'now', n: '07', score: 0, total: 0, pass: false, lietWrong: true, t: T }] }, null],
    ['a critical question left blank, answered wrongly, and an entry from before the difference', {
      ...empty,
      history: [
        { cls: 'B', mode: 'now', n: '1', score: 29, total: 30, pass: false, lietWrong: true, lietBlank: true, t: T },
        { cls: 'B', mode: 'now', n: '2', score: 29, total: 30, pass: false, lietWrong: true, lietBlank: false, t: T - 1000 },
        { cls: 'B', mode: 'now', n: '3', score: 29, total: 30, pass: false, lietWrong: true, t: T - 2000 },
      ],
    }, null],
  ];
  for (const [name, s, plan] of cases) {
    const f = exportObject(s, plan, T);
    const back = await decodeCode(await encodeCode(f, key), key);
    assert.equal(back.error, undefined, name);
    assertSameContent(back.file, f);
    assert.equal('plan' in back.file, plan !== null, name);
  }
});

test('a damaged, cut or foreign code is refused with its reason', async () => {
  const { store, plan, correct } = fullStore({ seed: 9 });
  const code = await encodeCode(exportObject(store, plan, T), correct);
  const flip = (s, i) => s.slice(0, i) + (s[i] === 'A' ? 'B' : 'A') + s.slice(i + 1);
  const foreign = toBase64url(
    new Uint8Array(await new Response(new Blob(['hello']).stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer()),
  );
  const cases = [
    ['', 'mã trống'],
    ['   \n ', 'mã trống'],
    ['abc$def', 'mã có ký tự lạ hoặc bị cắt'],
    ['abcde', 'mã có ký tự lạ hoặc bị cắt'],
    ['A'.repeat(20000), 'mã quá dài'],
    [flip(code, 700), 'mã bị hỏng hoặc thiếu'],
    [flip(code, code.length - 3), 'mã bị hỏng hoặc thiếu'],
    [code.slice(0, code.length - 40), 'mã bị hỏng hoặc thiếu'],
    ['AAAAAAAA', 'mã bị hỏng hoặc thiếu'],
    [foreign, 'mã không đúng định dạng'],
  ];
  for (const [text, error] of cases) assert.deepEqual(await decodeCode(text, correct), { error }, text.slice(0, 20));
  // Line breaks and spaces of a pasted code do not matter.
  const spaced = code.replace(/(.{60})/g, '$1\n  ');
  assert.equal((await decodeCode(spaced, correct)).error, undefined);
});

test('content bytes and base64url', () => {
  for (let n = 0; n < 40; n++) {
    const b = Uint8Array.from({ length: n }, (_, i) => (i * 89 + n * 7) & 255);
    const t = toBase64url(b);
    assert.equal(t.length, Math.ceil((n * 8) / 6));
    assert.deepEqual(fromBase64url(t), b);
  }
  assert.equal(toBase64url(Uint8Array.from([251, 255, 190])), '-_--');
  // Content of an unknown version is refused by the unpacking itself.
  const key = () => 1;
  const f = exportObject({ cls: 'B', mode: 'now', theme: '', ans: {}, saved: [], exams: {}, history: [] }, null, T);
  const bytes = pack(f, key);
  assert.deepEqual(unpack(bytes, key).progress.saved, []);
  assert.throws(() => unpack(Uint8Array.from([255, 255, 255, 255, 255, 255, 255, 255]), key));
});

// A code made by the coder of the first version (one count per question, no take-up days), and
// the file it was made from.
const CODE_1 =
  'eJyb___3_9U21VdDr5pNUzLZu2Vq1JymJdE7_XVvr7opN3FzRxVrgYEBH9My97tfDkX6RTBAAKeq8uJ_HxvUrgk63W9vsjgaW1s96f7_v4zW6duntZUwAADv4Cc3';
const KEY_1 = (id) => 1 + (id % 4);

test('a code of the first version still decodes, its counts as one device of its own', async () => {
  const got = await decodeCode(CODE_1, KEY_1);
  assert.equal(got.error, undefined);
  const noon = (y, m, d) => new Date(y, m - 1, d, 12).getTime();
  assert.deepEqual(got.file, {
    app: 'vexaro',
    format: 1,
    exported: '2026-12-20T03:04:05.000Z',
    progress: {
      cls: 'C1', mode: 'y27', theme: 'dark',
      ans: {
        1: { n: 3, w: 1, last: 2, ok: true, t: noon(2026, 12, 19) },
        2: { n: 2, w: 2, last: 1, ok: false, t: noon(2026, 12, 20) },
        600: { n: 1, w: 0, last: 1, ok: true, t: noon(2026, 12, 20) },
      },
      saved: [600, 2],
      exams: { 'B|now|3': { score: 28, total: 30, pass: true, t: 1797735840000 } },
      history: [{ cls: 'B', mode: 'now', n: '3', score: 28, total: 30, pass: true, lietWrong: false, t: 1797735840000 }],
    },
    plan: { v: 1, exam: '2027-01-15', q: { 1: { b: 3, l: '2026-12-19', u: '2026-12-19' }, 2: { b: 1, l: '2026-12-20', u: '2026-12-20' } } },
  });
  const c = checkObject(got.file);
  assert.equal(c.ok, true, c.error);
  const [d] = Object.keys(c.progress.ans[2].by);
  assert.deepEqual(c.progress.ans[2].by, { [d]: [2, 2] });
  assert.deepEqual(Object.keys(c.progress.ans[1].by), [d]);
  // Written again by this version: a code that decodes to the same content.
  const again = await decodeCode(await encodeCode({ ...got.file, progress: c.progress, plan: c.plan }, KEY_1), KEY_1);
  assert.deepEqual(checkObject(again.file).progress.ans, c.progress.ans);
});

test('a page given a code offers the same new questions as the page the code came from', async () => {
  const { store, plan, correct } = fullStore({ seed: 6 });
  const bank = Array.from({ length: 600 }, (_, k) => ({ id: k + 1 }));
  // Some questions still new, the rest taken up on the last study day or before.
  for (let id = 550; id <= 600; id++) delete plan.q[id], delete store.ans[id];
  const today = Object.values(plan.q).map((e) => e.f).filter(Boolean).sort().pop();
  const back = await decodeCode(await encodeCode(exportObject(store, plan, T), correct), correct);
  const c = checkObject(back.file);
  assert.deepEqual(c.plan.q, plan.q);
  const offered = (q) => todayPlan(bank, q, { today }).fresh.map((r) => r.id);
  assert.deepEqual(offered(c.plan.q), offered(plan.q));
  assert.ok(todayPlan(bank, plan.q, { today }).takenToday > 0);
  // Merged into a page that took the questions up later, the earlier take-up day stays.
  const later = { v: 1, exam: '', q: Object.fromEntries(Object.entries(plan.q).map(([id, e]) => [id, { ...e, f: e.f && '2027-01-01' }])) };
  const merged = mergeInto(store, later, c.progress, c.plan).plan;
  for (const [id, e] of Object.entries(plan.q)) if (e.f) assert.equal(merged.q[id].f, e.f, 'take-up day ' + id);
  assert.equal(c.progress.dev, DEVICES[0]);
});

test('answered on two devices the same evening, hours or seconds apart: through codes the newer answer wins on both, and both end alike', async () => {
  const key = () => 3;
  const page = (dev, r) => ({ cls: 'B', mode: 'now', theme: '', dev, ans: { 1: r, 2: { n: 1, w: 0, last: 3, ok: true, t: T - 86400000 * 3, d: dev, by: { [dev]: [1, 0] } } }, saved: [], exams: {}, history: [] });
  const through = async (s) => checkObject((await decodeCode(await encodeCode(exportObject(s, null, T + 9 * HOUR), key), key)).file).progress;
  const plan = { v: 1, exam: '', q: {} };
  // Wrong on one device, right on the other two hours or 16 seconds later, whichever device id
  // is larger.
  const cases = [];
  for (const gap of [2 * HOUR + 16000, 16000]) cases.push(['AAAAAAAA', 'CCCCCCCC', gap], ['CCCCCCCC', 'AAAAAAAA', gap]);
  for (const [older, newer, gap] of cases) {
    const t0 = hourOf(T) + 5 * 60000;
    const a = page(older, { n: 1, w: 1, last: 2, ok: false, t: t0, d: older, by: { [older]: [1, 1] }, c: 1 });
    const c = page(newer, { n: 1, w: 0, last: 3, ok: true, t: t0 + gap, d: newer, by: { [newer]: [1, 0] }, c: 1 });
    const intoA = { ...a, ...mergeInto(a, plan, await through(c), null).progress };
    const intoC = { ...c, ...mergeInto(c, plan, await through(a), null).progress };
    for (const s of [intoA, intoC]) assert.deepEqual([s.ans[1].ok, s.ans[1].last, s.ans[1].d, s.ans[1].n], [true, 3, newer, 2]);
    // One more round trip each way: the same records on both.
    const againA = mergeInto(intoA, plan, await through(intoC), null).progress.ans;
    const againC = mergeInto(intoC, plan, await through(intoA), null).progress.ans;
    assert.deepEqual(againA, againC);
  }
});

// A code of the current version, and the file it was made from: answers of two devices and of the
// earlier version, memory states, a prediction, calibration counts, a plan.
const CODE_3 =
  'eJwBcQCO_8f_-__qKgVQ0rOgd_n95gOyQ2IGFByPwrP2359o3pxnD2EGbHa5j1jcSgp7sVUgUChT_Xlv6t888wBzDMpmYPxKPh5QAADIQJ0nd5i3RtEDx-FDqjpNYKhBf__plaqnwME1mJDi4SVoAAMUhgE1qAAA-kM2bA';
/** Calibration bins, empty but for the pairs of `some` (bin → [attempts, right]). */
const bins = (some) => Array.from({ length: CAL_BINS }, (_, b) => some[b] || [0, 0]);
const FILE_3 = {
  app: 'vexaro', format: 2, exported: '2027-01-04T14:30:00.000Z',
  progress: {
    cls: 'B', mode: 'now', theme: 'dark', dev: 'PhoneDev',
    ans: {
      1: { n: 3, w: 1, last: 2, ok: true, t: Date.UTC(2027, 0, 3, 12, 10, 5), d: 'PcDevice', by: { PcDevice: [2, 1], PhoneDev: [1, 0] }, c: 3, m: [21, 27], first: false },
      2: { n: 1, w: 1, last: 1, ok: false, t: Date.UTC(2027, 0, 4, 13, 2, 40), d: 'PhoneDev', by: { PhoneDev: [1, 1] }, c: 1, m: [-16, 32], first: false },
      600: { n: 2, w: 0, last: 1, ok: true, t: Date.UTC(2026, 11, 20, 3, 0, 0), d: 'Vexaro-1', by: { 'Vexaro-1': [2, 0] } },
    },
    saved: [600, 2],
    exams: { 'B|now|3': { score: 28, total: 30, pass: true, t: Date.UTC(2027, 0, 4, 13, 40, 7) } },
    history: [{ cls: 'B', mode: 'now', n: '3', score: 28, total: 30, pass: true, lietWrong: false, lietBlank: false, t: Date.UTC(2027, 0, 4, 13, 40, 7), pred: 0.412 }],
    cal: { PcDevice: bins({ 3: [1, 0], 20: [1, 1] }), PhoneDev: bins({ 47: [1, 1] }) },
  },
  plan: { v: 1, exam: '2027-02-01', q: { 1: { b: 3, l: '2027-01-03', u: '2027-01-03', f: '2026-12-28' }, 2: { b: 1, l: '2027-01-04', u: '2027-01-04', f: '2027-01-04' } } },
};

test('a code of the current version decodes to its file, and the file packs to its very bytes', async () => {
  const got = await decodeCode(CODE_3, KEY_1);
  assert.equal(got.error, undefined);
  assertSameContent(got.file, FILE_3);
  assert.deepEqual(pack(FILE_3, KEY_1), await inflate(fromBase64url(CODE_3), 1 << 20));
  // Read in any time zone, the times are the same.
  assert.equal(got.file.progress.ans[2].t, Date.UTC(2027, 0, 4, 13, 2, 40));
});

// A code of the version before (every count per device; only the newest day's answers keep their
// second), made by that version's coder.
const CODE_2 = 'eJwBQgC9_7__-_-rPRxwNQRHy1_UBVwdg1cuVOx6rH9B5YVLJF2_8Q6UtaFk-VieS1HU0Qpx5o8Ie4f-wsGZP__v9_zMguagQGtSJBE';

test('a code of the version before still decodes as it did', async () => {
  const got = await decodeCode(CODE_2, KEY_1);
  assert.equal(got.error, undefined);
  const local = (...a) => new Date(...a).getTime();
  assert.deepEqual(got.file.progress.ans, {
    1: { n: 3, w: 1, last: 2, ok: true, t: local(2026, 11, 19, 12), d: 'PcDevice', by: { PcDevice: [2, 1], PhoneDev: [1, 0] } },
    2: { n: 1, w: 1, last: 1, ok: false, t: local(2026, 11, 20, 13, 2, 40), d: 'PhoneDev', by: { PhoneDev: [1, 1] } },
  });
  assert.deepEqual(got.file.plan, { v: 1, exam: '2027-02-01', q: { 1: { b: 3, l: '2026-12-19', u: '2026-12-19', f: '2026-12-10' }, 2: { b: 1, l: '2026-12-20', u: '2026-12-20', f: '2026-12-20' } } });
  assert.deepEqual(got.file.progress.history, [{ cls: 'B', mode: 'now', n: '3', score: 28, total: 30, pass: true, lietWrong: false, lietBlank: false, t: Date.UTC(2026, 11, 20, 13, 40, 7) }]);
  assert.equal(checkObject(got.file, Date.UTC(2027, 0, 5)).ok, true);
});
