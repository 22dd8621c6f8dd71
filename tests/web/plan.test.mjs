import { test } from 'node:test';
import assert from 'node:assert/strict';
import { QBY, initBank } from '../../web/core/bank.js';
import { CLS } from '../../web/core/classes.js';
import {
  P,
  PLAN_KEY,
  adoptPlan,
  filePlanAnswers,
  cleanPlan,
  initPlan,
  planDefaults,
  recordPlan,
  resetPlan,
  savePlan,
  setExamDay,
} from '../../web/core/plan.js';
import { finishExam, startExam } from '../../web/core/session.js';
import { fileExam, initStore } from '../../web/core/store.js';
import { fixtureBank } from './fixture-bank.mjs';
import { clock, memStorage } from './helpers.mjs';

initBank(fixtureBank());

const DEF = { v: 1, exam: '', q: {} };
const E = { b: 2, l: '2026-12-01', u: '2026-12-01' };
const noon = (y, m, d) => new Date(y, m - 1, d, 12).getTime();

test('cleanPlan: non-objects give the defaults; bad dates and broken entries go, the rest stays', () => {
  assert.equal(PLAN_KEY, 'vexaro_plan_v1');
  assert.deepEqual(planDefaults(), DEF);
  assert.notEqual(planDefaults().q, planDefaults().q);
  for (const v of [undefined, null, 0, 7, '', 'x', true, [], [E]]) assert.deepEqual(cleanPlan(v), DEF, JSON.stringify(v));
  for (const exam of ['2027-02-30', '01/06/2027', 20270601, null, {}]) {
    assert.equal(cleanPlan({ exam }).exam, '', JSON.stringify(exam));
  }
  assert.equal(cleanPlan({ exam: '2027-06-01' }).exam, '2027-06-01');
  for (const q of [null, [], 'x', 5]) assert.deepEqual(cleanPlan({ q }).q, {}, JSON.stringify(q));

  const broken = [
    null, 3, 'x', [], {}, { ...E, b: 6 }, { ...E, b: -1 }, { ...E, b: 1.5 }, { ...E, b: '2' },
    { ...E, l: '' }, { ...E, l: '2026-02-30' }, { b: 2, l: E.l }, { ...E, u: null }, { ...E, u: 'x' },
    { ...E, f: '' }, { ...E, f: 'x' },
  ];
  const q = { 7: { ...E, u: '', f: '2026-12-01', extra: [1] }, 8: { ...E, b: 0 }, 9: { ...E, b: 5 } };
  broken.forEach((e, k) => (q[100 + k] = e));
  // Ids outside the bank go too.
  for (const id of ['0', '601', '012', 'x']) q[id] = E;
  const out = cleanPlan(JSON.parse(JSON.stringify({ v: 1, exam: 'bad', q, note: 'kept', v2: { a: 1 } })));
  assert.deepEqual(Object.keys(out.q), ['7', '8', '9']);
  assert.deepEqual(out.q[7], { ...E, u: '', f: '2026-12-01', extra: [1] }, 'unknown entry fields kept');
  assert.deepEqual([out.v, out.exam, out.note, out.v2], [1, '', 'kept', { a: 1 }], 'unknown plan fields kept');

  // A literal "__proto__" key, at the top or among the entries, is ignored.
  const evil = cleanPlan(JSON.parse('{"__proto__":{"polluted":1},"q":{"__proto__":{"b":2,"l":"2026-12-01","u":""},"3":' + JSON.stringify(E) + '}}'));
  assert.deepEqual(Object.keys(evil.q), ['3']);
  assert.equal(Object.getPrototypeOf(evil), Object.prototype);
  assert.equal(Object.getPrototypeOf(evil.q), Object.prototype);
  assert.equal({}.polluted, undefined);
});

test('initPlan: broken stored text gives the defaults; unreadable storage is never overwritten', () => {
  for (const text of [null, '', 'not json', '{', 'null', '[1]', '"plan"', '12']) {
    const st = memStorage(text === null ? {} : { [PLAN_KEY]: text });
    assert.deepEqual(initPlan({ storage: st }), DEF, String(text));
  }
  const good = { v: 1, exam: '2027-01-10', q: { 5: E } };
  initPlan({ storage: memStorage({ [PLAN_KEY]: JSON.stringify(good) }) });
  assert.deepEqual(P, good);

  const locked = memStorage({ [PLAN_KEY]: JSON.stringify(good) }, { get: true });
  initPlan({ storage: locked });
  assert.deepEqual(P, DEF);
  recordPlan(5, true);
  assert.equal(locked.writes, 0, 'a plan that could not be read is not overwritten');
  assert.equal(P.q[5].b, 2, 'kept in memory');

  initPlan({ storage: null });
  recordPlan(6, false);
  assert.equal(P.q[6].b, 1);
});

test('a storage that refuses writes keeps the plan in memory', () => {
  const full = memStorage({}, { set: true });
  const now = clock(noon(2026, 12, 1));
  initPlan({ storage: full, now });
  recordPlan(10, true);
  now.t = noon(2026, 12, 2);
  recordPlan(10, true);
  assert.deepEqual(P.q[10], { b: 3, l: '2026-12-02', u: '2026-12-02', f: '2026-12-01' });
  assert.equal(full.data.size, 0);
});

test('recording, the exam date, the reset and adopting another page\'s save', () => {
  const st = memStorage();
  const now = clock(noon(2026, 12, 1));
  initPlan({ storage: st, now });
  recordPlan(12, true);
  recordPlan(13, false);
  setExamDay('2027-01-15');
  assert.deepEqual(JSON.parse(st.data.get(PLAN_KEY)), {
    v: 1,
    exam: '2027-01-15',
    q: { 12: { l: '2026-12-01', f: '2026-12-01', b: 2, u: '2026-12-01' }, 13: { l: '2026-12-01', f: '2026-12-01', b: 1, u: '2026-12-01' } },
  });
  setExamDay('15/01/2027');
  assert.equal(P.exam, '', 'a text that is no date clears the date');
  setExamDay('2027-01-15');
  resetPlan();
  assert.deepEqual(JSON.parse(st.data.get(PLAN_KEY)), { v: 1, exam: '2027-01-15', q: {} }, 'the reset keeps the exam date');

  adoptPlan(JSON.stringify({ v: 1, exam: '2027-02-01', q: { 40: E, 41: { b: 9 } } }));
  assert.deepEqual(P, { v: 1, exam: '2027-02-01', q: { 40: E } });
  for (const junk of ['not json', 'null', '[]', '5']) {
    adoptPlan(junk);
    assert.deepEqual(P.q, { 40: E }, `ignored: ${junk}`);
  }
  const writes = st.writes;
  adoptPlan(JSON.stringify({ q: {} }));
  assert.equal(st.writes, writes, 'adopting does not save');
  savePlan();
  assert.equal(st.writes, writes + 1);
});

test('a finished exam moves the boxes of its answered questions and keeps its questions and answers', () => {
  const st = memStorage();
  const now = clock(noon(2026, 12, 1));
  initStore({ storage: st, now });
  initPlan({ storage: st, now });
  const e = startExam('3', { c: CLS.B, mode: 'now', now });
  const other = [1, 2, 3, 4].find((id) => !e.ids.includes(id));
  const old = { b: 4, l: '2026-11-20', u: '2026-11-20' };
  P.q[other] = old;
  const [a, b, c] = e.ids;
  e.sel[a] = QBY[a].correct;
  e.sel[b] = QBY[b].correct === 1 ? 2 : 1;
  const fin = finishExam(e, false, { now });
  fileExam(fin);
  filePlanAnswers(fin.answers);
  assert.equal(P.q[a].b, 2);
  assert.equal(P.q[b].b, 1);
  assert.equal(P.q[c], undefined, 'a blank answer leaves the plan alone');
  assert.equal(P.q[other], old, 'questions outside the exam keep their box');
  assert.deepEqual(JSON.parse(st.data.get(PLAN_KEY)).q[a], P.q[a], 'saved');
  const h = JSON.parse(st.data.get('vexaro_v1')).history[0];
  assert.deepEqual(h.ids, e.ids);
  assert.deepEqual(h.sel, e.ids.map((id) => e.sel[id] || 0));
  assert.equal(h.sel.filter((x) => x !== 0).length, 2);
});
