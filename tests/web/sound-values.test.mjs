// Values no real use can give (times before the bank or far ahead of the clock, counts past any
// use, plan days the plan cannot hold) are dropped on every path: loading the stores, taking a
// file or code in, and exporting; the rest stays, and a code can always be made.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { KEY, S, initStore } from '../../web/core/store.js';
import { P, PLAN_KEY, initPlan } from '../../web/core/plan.js';
import { TIME_MIN } from '../../web/core/records.js';
import { checkObject, droppedText, exportObject } from '../../web/core/transfer.js';
import { decodeCode, encodeCode } from '../../web/core/handover.js';
import { clock, memStorage } from './helpers.mjs';

const NOW = Date.UTC(2026, 11, 20, 12, 0, 0);
const DAY = 86400000;
const DEV = 'PcDevice';
const correct = () => 1;
const rec = (extra = {}) => ({ n: 2, w: 1, last: 1, ok: true, t: NOW - DAY, d: DEV, by: { [DEV]: [2, 1] }, ...extra });
const res = (extra = {}) => ({ score: 28, total: 30, pass: true, t: NOW - DAY, ...extra });
const entry = (extra = {}) => ({ cls: 'B', mode: 'now', n: 'r', score: 28, total: 30, pass: true, lietWrong: false, t: NOW - DAY, ...extra });
const box = (extra = {}) => ({ b: 2, l: '2026-12-19', u: '2026-12-19', f: '2026-12-18', ...extra });

/** A store and plan with good values, and one more value under test at `where`. */
function withValue(where, value) {
  const store = {
    cls: 'B', mode: 'now', theme: '', dev: DEV,
    ans: { 1: rec() }, saved: [1], exams: { 'B|now|1': res() }, history: [entry({ t: NOW - 2 * DAY })],
  };
  const plan = { v: 1, exam: '2027-01-15', q: { 1: box() } };
  if (where === 'ans') store.ans[7] = value;
  if (where === 'exams') store.exams['B|now|7'] = value;
  if (where === 'history') store.history.unshift(value);
  if (where === 'plan.q') plan.q[7] = value;
  if (where === 'plan.exam') plan.exam = value;
  return { store, plan };
}

/** Whether the value under test is in progress `p` and plan `plan`. */
function has(where, p, plan) {
  if (where === 'ans') return '7' in p.ans;
  if (where === 'exams') return 'B|now|7' in p.exams;
  if (where === 'history') return p.history.length === 2;
  if (where === 'plan.q') return '7' in plan.q;
  return plan.exam !== '';
}

// [what, where, value, why it is dropped (null: it is kept)]
const CASES = [
  ['an answer at 8.64e15 ms', 'ans', rec({ t: 8.64e15 }), 'ahead'],
  ['an answer at 1e308 ms', 'ans', rec({ t: 1e308 }), 'ahead'],
  ['an answer two days ahead of the clock', 'ans', rec({ t: NOW + 2 * DAY }), 'ahead'],
  ['an answer 23 hours ahead (another device\'s clock)', 'ans', rec({ t: NOW + 23 * 3600000 }), null],
  ['an answer at time 1', 'ans', rec({ t: 1000 }), 'early'],
  ['an answer just before the bank\'s day', 'ans', rec({ t: Math.floor(TIME_MIN / 1000) * 1000 - 1000 }), 'early'],
  ['an answer on the bank\'s day', 'ans', rec({ t: Date.UTC(2025, 4, 7, 3) }), null],
  ['1e308 attempts, counts without devices', 'ans', { n: 1e308, w: 0, last: 1, ok: true, t: NOW - DAY }, 'count'],
  ['1e308 attempts of one device', 'ans', rec({ n: 1e308, w: 0, by: { [DEV]: [1e308, 0] } }), 'count'],
  ['two devices together past a million', 'ans', rec({ n: 1200000, w: 0, by: { [DEV]: [600000, 0], PhoneDev: [600000, 0] } }), 'count'],
  ['a million attempts', 'ans', rec({ n: 1e6, w: 0, by: { [DEV]: [1e6, 0] } }), null],
  ['a result at 8.64e15 ms', 'exams', res({ t: 8.64e15 }), 'ahead'],
  ['a result at time 1', 'exams', res({ t: 1 }), 'early'],
  ['a result of 1e308 questions', 'exams', res({ score: 0, total: 1e308 }), 'count'],
  ['an exam at 1e308 ms', 'history', entry({ t: 1e308 }), 'ahead'],
  ['an exam at time 0', 'history', entry({ t: 0 }), 'early'],
  ['an exam of 601 questions', 'history', entry({ score: 500, total: 601 }), 'count'],
  ['a plan day 9999-12-31', 'plan.q', box({ l: '9999-12-31', u: '9999-12-31', f: '9999-12-31' }), 'day'],
  ['a step-up day 9999-12-31', 'plan.q', box({ u: '9999-12-31' }), 'day'],
  ['a take-up day in 1970', 'plan.q', box({ f: '1970-01-01' }), 'day'],
  ['a plan day tomorrow', 'plan.q', box({ l: '2026-12-21' }), null],
  ['an exam date 9999-12-31', 'plan.exam', '9999-12-31', 'day'],
  ['an exam date two years ahead', 'plan.exam', '2028-12-20', null],
];

test('absurd values: dropped on import with their reason counted, on export and on load; a code is made', async () => {
  for (const [what, where, value, why] of CASES) {
    const { store, plan } = withValue(where, value);
    const kept = why === null;
    const file = JSON.parse(JSON.stringify({ app: 'vexaro', format: 2, exported: new Date(NOW).toISOString(), progress: store, plan }));

    const c = checkObject(file, NOW);
    assert.equal(c.ok, true, `${what}: ${c.error}`);
    assert.equal(has(where, c.progress, c.plan), kept, `${what}: import`);
    assert.deepEqual(c.dropped, kept ? {} : { [why]: 1 }, `${what}: counted`);
    assert.ok('1' in c.progress.ans && c.progress.history.length >= 1 && '1' in c.plan.q, `${what}: the rest stays`);

    const out = exportObject(store, plan, NOW);
    assert.equal(has(where, out.progress, out.plan), kept, `${what}: export`);

    const st = memStorage({ [KEY]: JSON.stringify(store), [PLAN_KEY]: JSON.stringify(plan) });
    initStore({ storage: st, now: clock(NOW) });
    initPlan({ storage: st, now: clock(NOW) });
    assert.equal(has(where, S, P), kept, `${what}: load`);

    const code = await encodeCode(out, correct);
    const back = await decodeCode(code, correct);
    assert.equal(back.error, undefined, `${what}: code`);
  }
});

test('the import preview names how many values it dropped and why', () => {
  assert.equal(droppedText({}), '');
  assert.equal(
    droppedText({ ahead: 2, early: 1, day: 1 }),
    'Bỏ qua 4 mục có giá trị không thể có: 1 vì thời điểm trước 07/5/2025, ngày của bộ câu hỏi; 2 vì thời điểm muộn hơn đồng hồ của thiết bị này quá một ngày; 1 vì ngày trong kế hoạch ôn tập nằm ngoài khoảng kế hoạch có thể giữ.',
  );
});

test('a clock before the bank\'s day is not trusted to tell times ahead of it', () => {
  const { store } = withValue('ans', rec({ t: NOW - DAY }));
  const st = memStorage({ [KEY]: JSON.stringify(store) });
  initStore({ storage: st, now: clock(Date.UTC(2000, 0, 1)) });
  assert.deepEqual(Object.keys(S.ans), ['1', '7'], 'a clock reset to 2000 drops nothing');
});
