// Devices of one learner studying in the evenings (Vietnam's time) and exchanging progress by
// codes, by files or both, in random orders: each device through the app's own store, plan,
// export, checks and merge. Whatever the order, after everyone has exchanged with everyone twice
// no answer is lost or counted twice, the newest answer of each question stands, and all devices
// hold the same answers and plan.
process.env.TZ = 'Asia/Ho_Chi_Minh';

import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { decodeCode, encodeCode, pack } from '../../web/core/handover.js';
import { deflate, toBase64url } from '../../web/core/base64url.js';
import { mergeInto } from '../../web/core/merge.js';
import { P, initPlan, recordPlan, resetPlan, savePlan } from '../../web/core/plan.js';
import { OLD_DEVICE } from '../../web/core/records.js';
import { KEY, S, initStore, record, resetProgress, takeProgress } from '../../web/core/store.js';
import { checkObject, checkText, exportObject, exportText } from '../../web/core/transfer.js';
import { memStorage } from './helpers.mjs';

const QUESTIONS = 12;
const correct = (id) => 1 + (id % 4);
const HOUR = 3600000;
// Monday 4 January 2027, 00:00 in Vietnam.
const DAY0 = Date.UTC(2027, 0, 3, 17);

/** A device: its storage, and the random bytes its ids are made of (another id at each call). */
function device(k) {
  let calls = 0;
  return { st: memStorage(), random: (b) => b.fill(17 * (k + 1) + 64 * calls++), k };
}

function open(dev, now) {
  initStore({ storage: dev.st, now: () => now, random: dev.random });
  initPlan({ storage: dev.st, now: () => now });
}

/** What a device sends: its checked file content, by file text or through a code. */
async function send(dev, now, via) {
  open(dev, now);
  const file = exportObject(S, P, now);
  if (via === 'file') return checkText(exportText(file), now);
  const c = checkObject(file, now);
  const got = await decodeCode(await encodeCode({ ...file, progress: c.progress, plan: c.plan }, correct), correct);
  assert.equal(got.error, undefined);
  return checkObject(got.file, now);
}

/** "Gộp" on a device, as the import does it. */
function mergeInto_(dev, now, c) {
  open(dev, now);
  const result = mergeInto({ ...S }, P, c.progress, c.plan);
  takeProgress(result.progress);
  for (const k of Object.keys(P)) delete P[k];
  Object.assign(P, result.plan);
  savePlan();
}

/** A session's answers: which questions, right or wrong. */
const arbSession = fc.array(fc.tuple(fc.integer({ min: 1, max: QUESTIONS }), fc.boolean()), { minLength: 1, maxLength: 8 });
const arbStep = (devices) =>
  fc.oneof(
    fc.record({ kind: fc.constant('study'), dev: fc.nat(devices - 1), answers: arbSession }),
    fc.record({ kind: fc.constant('send'), from: fc.nat(devices - 1), to: fc.nat(devices - 1), via: fc.constantFrom('code', 'file') }),
  );

/**
 * Runs `steps` on `count` devices, then everyone with everyone twice (by `finalVia`), and checks
 * the outcome against the answers as they happened. `resetAt`: the step after which device 0
 * starts afresh ("Xóa toàn bộ tiến độ"); `old`: a profile of the version before counts per
 * device, brought in by file and by code at the given steps.
 */
async function run({ count, steps, finalVia, resetAt = -1, old = null }) {
  const devs = Array.from({ length: count }, (_, k) => device(k));
  // Every answer as it happened, and which of them each device holds (by its merges).
  const events = [];
  const knows = devs.map(() => new Set());
  let slot = 0;
  // Sessions a device apart never share an hour: one learner, one device at a time.
  const nextTime = () => {
    const day = Math.floor(slot / 4);
    const hour = 18 + (slot % 4);
    slot++;
    return DAY0 + day * 86400000 + hour * HOUR + 3 * 60000;
  };
  let now = DAY0;
  const oldEvents = old ? Object.entries(old.ans).map(([q, r]) => ({ old: true, q: Number(q), n: r.n, w: r.w })) : [];
  for (let i = 0; i < steps.length; i++) {
    const s = steps[i];
    if (s.kind === 'study') {
      now = nextTime();
      open(devs[s.dev], now);
      for (const [q, right] of s.answers) {
        now += 40000;
        open(devs[s.dev], now);
        const choice = right ? correct(q) : 1 + (correct(q) % 4);
        recordPlan(q, record({ id: q, correct: correct(q) }, choice));
        const e = { q, dev: S.dev, t: now, ok: right, choice, id: events.length };
        events.push(e);
        knows[s.dev].add(e.id);
      }
    } else if (s.from !== s.to) {
      now += 60000;
      const c = await send(devs[s.from], now, s.via);
      mergeInto_(devs[s.to], now, c);
      for (const id of knows[s.from]) knows[s.to].add(id);
    }
    if (old && (i === old.fileAt || i === old.codeAt)) {
      now += 60000;
      const to = i === old.fileAt ? old.fileTo : old.codeTo;
      const c = i === old.fileAt ? checkText(JSON.stringify(old.file), now) : checkObject((await decodeCode(old.code, correct)).file, now);
      assert.equal(c.ok, true, c.error);
      mergeInto_(devs[to % count], now, c);
      knows[to % count].add('old');
    }
    if (i === resetAt) {
      open(devs[0], now);
      resetProgress();
      resetPlan();
      knows[0].clear();
    }
  }
  for (let round = 0; round < 2; round++) {
    for (let a = 0; a < count; a++) {
      for (let b = 0; b < count; b++) {
        if (a === b) continue;
        now += 60000;
        const via = finalVia === 'mixed' ? ((a + b + round) % 2 ? 'code' : 'file') : finalVia;
        mergeInto_(devs[b], now, await send(devs[a], now, via));
        for (const id of knows[a]) knows[b].add(id);
      }
    }
  }

  const views = devs.map((d) => {
    open(d, now);
    return { ans: JSON.parse(JSON.stringify(S.ans)), plan: JSON.parse(JSON.stringify(P.q)), cal: JSON.parse(JSON.stringify(S.cal)) };
  });
  for (let k = 1; k < count; k++) {
    assert.deepEqual(views[k].ans, views[0].ans, 'answers of device ' + k);
    assert.deepEqual(views[k].plan, views[0].plan, 'plan of device ' + k);
    assert.deepEqual(views[k].cal, views[0].cal, 'calibration counts of device ' + k);
  }
  // Every device's answers after a question's first on it are counted once, under that device.
  const counted = (d) => (views[0].cal[d] || []).reduce((s, c) => s + c[0], 0);
  for (const d of new Set(events.map((e) => e.dev))) {
    const mine = events.filter((e) => e.dev === d && knows[0].has(e.id));
    if (resetAt < 0 && !old) assert.ok(counted(d) <= mine.length && counted(d) >= mine.length - QUESTIONS, 'counts of ' + d);
  }
  // What survives is what some device held at the end.
  const kept = events.filter((e) => knows[0].has(e.id));
  const ans = views[0].ans;
  for (let q = 1; q <= QUESTIONS; q++) {
    const mine = kept.filter((e) => e.q === q);
    const oldOne = knows[0].has('old') ? oldEvents.find((e) => e.q === q) : undefined;
    if (!mine.length && !oldOne) {
      assert.equal(ans[q], undefined, 'question ' + q);
      continue;
    }
    const want = {};
    for (const e of mine) {
      const c = (want[e.dev] = want[e.dev] || [0, 0]);
      c[0]++;
      if (!e.ok) c[1]++;
    }
    if (oldOne) want[OLD_DEVICE] = [oldOne.n, oldOne.w];
    const sorted = Object.fromEntries(Object.keys(want).sort().map((k) => [k, want[k]]));
    assert.deepEqual(ans[q].by, sorted, 'counts of question ' + q);
    if (mine.length) {
      const newest = mine.reduce((a, b) => (b.t > a.t ? b : a));
      assert.deepEqual([ans[q].last, ans[q].ok, ans[q].d], [newest.choice, newest.ok, newest.dev], 'newest answer of question ' + q);
    }
  }
}

const arbRun = fc.integer({ min: 3, max: 4 }).chain((count) =>
  fc.record({
    count: fc.constant(count),
    steps: fc.array(arbStep(count), { minLength: 4, maxLength: 24 }),
    finalVia: fc.constantFrom('code', 'file', 'mixed'),
  }),
);

test('devices exchanging by codes, files or both, in any order, end with the same answers and plan, nothing lost or doubled', async () => {
  await fc.assert(fc.asyncProperty(arbRun, (r) => run(r)), { numRuns: 60, seed: 20270105 });
});

test('after a reset on one device, later merges add to its new work and give back only what others hold', async () => {
  await fc.assert(
    fc.asyncProperty(arbRun, fc.nat(), (r, at) => run({ ...r, resetAt: at % r.steps.length })),
    { numRuns: 40, seed: 20270106 },
  );
});

// A profile of the version before counts per device: its file, and the code that version made.
const OLD_STORE = {
  cls: 'B', mode: 'now', theme: '',
  ans: { 2: { n: 3, w: 1, last: correct(2), ok: true, t: DAY0 - 5 * 86400000 }, 5: { n: 2, w: 2, last: 1 + (correct(5) % 4), ok: false, t: DAY0 - 4 * 86400000 } },
  saved: [], exams: {}, history: [],
};
const OLD_FILE = { app: 'vexaro', format: 1, exported: new Date(DAY0 - 3 * 86400000).toISOString(), progress: OLD_STORE };

test('an old profile brought in by file and by code, in any order and to any devices, counts once', async () => {
  const code = toBase64url(await deflate(pack(OLD_FILE, correct, 1)));
  await fc.assert(
    fc.asyncProperty(arbRun, fc.nat(), fc.nat(), fc.nat(), fc.nat(), (r, fileAt, codeAt, fileTo, codeTo) =>
      run({ ...r, old: { ans: OLD_STORE.ans, file: OLD_FILE, code, fileAt: fileAt % r.steps.length, codeAt: codeAt % r.steps.length, fileTo, codeTo } }),
    ),
    { numRuns: 30, seed: 20270107 },
  );
});

test('a store of that version, opened by this one and merged with its own file, counts once too', () => {
  const st = memStorage({ [KEY]: JSON.stringify(OLD_STORE) });
  initStore({ storage: st, now: () => DAY0 });
  const c = checkText(JSON.stringify(OLD_FILE), DAY0);
  const merged = mergeInto({ ...S }, { v: 1, exam: '', q: {} }, c.progress, c.plan).progress.ans;
  assert.deepEqual(merged[2].by, { [OLD_DEVICE]: [3, 1] });
  assert.deepEqual(merged[5].by, { [OLD_DEVICE]: [2, 2] });
});
