import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { localDay, recall } from '../../web/core/memory.js';
import { P, initPlan, recordPlan } from '../../web/core/plan.js';
import {
  DUE_AFTER,
  TARGET,
  addDays,
  dailyQuota,
  dayOf,
  dayNumber,
  daysBetween,
  dayText,
  examDayOk,
  examDayRange,
  isDay,
  isDue,
  isLearnt,
  learntDay,
  memoryOf,
  stepEntry,
  todayPlan,
} from '../../web/core/plan-rules.js';
import { S, initStore, record } from '../../web/core/store.js';
import { clock } from './helpers.mjs';

const D = '2026-12-30';
const day = (n) => addDays(D, n);

/** Plays answers [day offset, right?] on one question; returns the box after each. */
function play(answers, start) {
  let e = start;
  return answers.map(([d, ok]) => {
    e = stepEntry(e, ok, day(d));
    return e.b;
  });
}

test('days: local calendar days, month and year ends, leap days, bad texts', () => {
  assert.equal(dayOf(new Date(2026, 11, 31, 23, 59, 59).getTime()), '2026-12-31');
  assert.equal(dayOf(new Date(2027, 0, 1, 0, 0, 1).getTime()), '2027-01-01');
  assert.deepEqual(
    [addDays('2026-12-31', 1), addDays('2028-02-28', 1), addDays('2027-02-28', 1), addDays('2027-03-01', -1)],
    ['2027-01-01', '2028-02-29', '2027-03-01', '2027-02-28'],
  );
  assert.equal(daysBetween('2026-12-30', '2027-01-09'), 10);
  for (const bad of ['2027-02-29', '2026-13-01', '2026-00-10', '2026-1-05', '26-01-05', '', null, 20260105, '2026-01-05T00:00']) {
    assert.equal(isDay(bad), false, String(bad));
  }
  assert.equal(isDay('2028-02-29'), true);
});

test('days: a date text gives the same answer however often and after however many others', () => {
  const texts = ['2027-02-29', '2028-02-29', '2026-12-31', 'x', '2026-12-31'];
  const first = texts.map((t) => [isDay(t), isDay(t) && daysBetween('2026-12-30', t)]);
  // More distinct days than the remembered ones, then the same texts again.
  for (let n = 0; n < 5000; n++) isDay(addDays('2000-01-01', n));
  assert.deepEqual(first, [
    [false, false],
    [true, 426],
    [true, 1],
    [false, false],
    [true, 1],
  ]);
  assert.deepEqual(texts.map((t) => [isDay(t), isDay(t) && daysBetween('2026-12-30', t)]), first);
});

test('exam dates: today up to two years ahead, leap days moved to 28 February', () => {
  assert.deepEqual(examDayRange('2026-12-30'), { min: '2026-12-30', max: '2028-12-30' });
  assert.deepEqual(examDayRange('2028-02-29'), { min: '2028-02-29', max: '2030-02-28' });
  // [date, taken on 2026-12-30]
  const cases = [
    ['2026-12-30', true],
    ['2026-12-31', true],
    ['2028-12-30', true],
    ['2026-12-29', false],
    ['2028-12-31', false],
    ['2207-01-14', false],
    ['0002-01-14', false],
    ['2027-02-29', false],
    ['', false],
    [null, false],
  ];
  for (const [v, ok] of cases) assert.equal(examDayOk(v, D), ok, String(v));
  assert.equal(dayText('2028-12-30'), '30/12/2028');
  assert.equal(dayText('x'), '');
});

test('box steps over days: each rule, the same-day repeat and a wrong answer resetting', () => {
  const cases = [
    ['new, right: box 2', [[0, true]], [2]],
    ['new, wrong: box 1', [[0, false]], [1]],
    ['right on two different days: learnt', [[0, true], [1, true]], [2, 3]],
    ['a second right answer the same day changes nothing', [[0, true], [0, true], [1, true], [1, true]], [2, 2, 3, 3]],
    ['up one box a day, at most 5', [[0, true], [1, true], [2, true], [5, true], [9, true], [30, true]], [2, 3, 4, 5, 5, 5]],
    ['wrong resets a learnt question to box 1', [[0, true], [1, true], [2, true], [3, false]], [2, 3, 4, 1]],
    // After a wrong answer it takes right answers on two later days to be learnt again.
    ['wrong, then right the same day: still box 1', [[0, false], [0, true], [1, true], [2, true]], [1, 1, 2, 3]],
    ['learnt, wrong, right again the same day', [[0, true], [1, true], [4, false], [4, true], [5, true], [6, true]], [2, 3, 1, 1, 2, 3]],
    ['wrong twice, whatever the box', [[0, true], [1, true], [2, false], [3, false]], [2, 3, 1, 1]],
  ];
  for (const [name, answers, boxes] of cases) assert.deepEqual(play(answers), boxes, name);
  const e = stepEntry(stepEntry(undefined, true, day(0)), true, day(3));
  assert.deepEqual({ b: e.b, l: e.l, u: e.u, f: e.f }, { b: 3, l: day(3), u: day(3), f: day(0) });
  // Fields the entry carries beside its own stay.
  assert.equal(stepEntry({ b: 2, l: D, u: D, x: 'kept' }, true, day(1)).x, 'kept');
});

/** Noon of day `n` after D, local time. */
const noonOf = (n) => new Date(dayNumber(day(n)) * 86400000 + new Date(0).getTimezoneOffset() * 60000 + 12 * 3600000).getTime();

test('a plan of the previous version: the same due days, from the box and the day of the last answer', () => {
  // An older version's record has no memory state; its plan box stands in for one.
  const old = (ok, n) => ({ n: 3, w: ok ? 1 : 2, last: 1, ok, t: noonOf(n) });
  for (const b of [1, 2, 3, 4, 5]) {
    const e = { b, l: day(0), u: day(0) };
    for (const rec of [old(b > 1, 0), undefined]) {
      const mem = memoryOf(rec, e);
      for (let k = 0; k <= 40; k++) {
        assert.equal(isDue(mem, day(k)), k >= DUE_AFTER[b], `box ${b}, ${k} days after, ${rec ? 'with' : 'without'} its record`);
      }
    }
  }
  // A whole plan of the previous version: today's due set is the one it gave.
  const bank = Array.from({ length: 60 }, (_, i) => ({ id: i + 1, chapter: 1 }));
  fc.assert(
    fc.property(
      fc.array(fc.option(fc.record({ b: fc.integer({ min: 1, max: 5 }), ago: fc.integer({ min: 0, max: 30 }), ok: fc.boolean() })), {
        minLength: 60,
        maxLength: 60,
      }),
      (list) => {
        const q = {};
        const ans = {};
        list.forEach((x, i) => {
          if (!x) return;
          q[i + 1] = { b: x.b, l: day(-x.ago), u: day(-x.ago), f: day(-40) };
          ans[i + 1] = old(x.ok, -x.ago);
        });
        const was = bank.filter((r) => q[r.id] && daysBetween(addDays(q[r.id].l, DUE_AFTER[q[r.id].b]), D) >= 0).map((r) => r.id);
        assert.deepEqual(todayPlan(bank, q, { today: D, ans }).due.map((r) => r.id), was);
      },
    ),
    { numRuns: 200, seed: 7 },
  );
  // The one change: a question answered before the plan existed (a record, no entry) was offered
  // as a new one; now its memory makes it due, or not, like any answered question.
  const t = todayPlan(bank, {}, { today: D, ans: { 4: old(true, -10), 5: old(true, 0) } });
  assert.deepEqual(t.due.map((r) => r.id), [4]);
  assert.ok(!t.fresh.some((r) => r.id === 4 || r.id === 5));
});

test('due when recall today is below 0.9, learnt when it is at least 0.9 on the exam day or a week ahead', () => {
  const now = clock(noonOf(0));
  initStore({ storage: null, now });
  initPlan({ storage: null, now });
  const bank = [1, 2, 3].map((id) => ({ id, correct: 1, chapter: 1 }));
  // 1: right today; 2: wrong today; 3: right today and three days later.
  recordPlan(1, record(bank[0], 1));
  recordPlan(2, record(bank[1], 2));
  recordPlan(3, record(bank[2], 1));
  now.t = noonOf(3);
  recordPlan(3, record(bank[2], 1));
  const due = (n) => todayPlan(bank, P.q, { today: day(n), ans: S.ans }).due.map((r) => r.id);
  // [day, due]: a first right answer holds for two days, a wrong one not till the next.
  const cases = [
    [0, []],
    [1, [2]],
    [2, [2]],
    [3, [1, 2]],
    [4, [1, 2]],
  ];
  for (const [n, want] of cases) assert.deepEqual(due(n), want, 'day ' + n);
  assert.equal(learntDay('', day(3)), day(10));
  assert.equal(learntDay(day(20), day(3)), day(20));
  assert.equal(learntDay(day(1), day(3)), day(10), 'an exam day gone by');
  const learnt = (exam) => todayPlan(bank, P.q, { today: day(3), exam, ans: S.ans }).learnt;
  assert.deepEqual([learnt(''), learnt(day(5)), learnt(day(200))], [1, 1, 0]);

  // What the plan says holds for every learner: due is recall today below TARGET, learnt is recall
  // on the judged day at least TARGET, new is never answered.
  fc.assert(
    fc.property(
      fc.array(fc.record({ id: fc.integer({ min: 1, max: 3 }), ok: fc.boolean(), gap: fc.integer({ min: 0, max: 9 * 86400000 }) }), { maxLength: 15 }),
      fc.integer({ min: 0, max: 30 }),
      fc.option(fc.integer({ min: 0, max: 60 })),
      (answers, wait, exam) => {
        now.t = noonOf(0);
        initStore({ storage: null, now });
        initPlan({ storage: null, now });
        for (const a of answers) {
          now.t += a.gap;
          recordPlan(a.id, record(bank[a.id - 1], a.ok ? 1 : 2));
        }
        const today = addDays(dayOf(now.t), wait);
        const examDay = exam === null ? '' : addDays(today, exam);
        const t = todayPlan(bank, P.q, { today, exam: examDay, ans: S.ans });
        const goal = examDay || addDays(today, 7);
        const r = (id, d) => recall(S.ans[id].m, dayNumber(d) - localDay(S.ans[id].t));
        const ids = (f) => bank.filter((q) => S.ans[q.id] && f(q.id)).map((q) => q.id);
        assert.deepEqual(t.due.map((q) => q.id), ids((id) => r(id, today) < TARGET));
        assert.equal(t.learnt, ids((id) => r(id, goal) >= TARGET).length);
        assert.ok(t.fresh.every((q) => !S.ans[q.id]), 'new: never answered');
        for (const q of bank) assert.equal(isLearnt(memoryOf(S.ans[q.id], P.q[q.id]), goal), S.ans[q.id] ? r(q.id, goal) >= TARGET : false);
      },
    ),
    { numRuns: 200, seed: 37 },
  );
});

test('daily quota: new questions over the days left, rounded up; 20 without a date or past it', () => {
  const cases = [
    [100, '', 20],
    [100, day(10), 10],
    [101, day(10), 11],
    [5, day(10), 1],
    [0, day(10), 0],
    [100, day(1), 100],
    [100, day(0), 100],
    [100, day(-1), 20],
    [100, 'soon', 20],
  ];
  for (const [n, exam, want] of cases) assert.equal(dailyQuota(n, exam, D), want, `${n} new, exam ${exam}`);
});

test('today: due questions then new ones, critical first then by number, new up to the quota', () => {
  const bank = Array.from({ length: 40 }, (_, i) => ({ id: i + 1, chapter: 1 }));
  const liet = (q) => q.id % 10 === 7;
  const q = {
    3: { b: 1, l: day(-1), u: day(-1) }, // due today
    5: { b: 2, l: day(-3), u: day(-3) }, // overdue
    6: { b: 2, l: day(-1), u: day(-1) }, // due tomorrow
    17: { b: 3, l: day(-4), u: day(-4) }, // due today, critical, learnt
    27: { b: 5, l: day(-2), u: day(-2) }, // learnt, not due
    9: { b: 2, l: D, u: D, f: D }, // taken up today
  };
  const ids = (list) => list.map((r) => r.id);
  let t = todayPlan(bank, q, { today: D, exam: '', liet });
  assert.deepEqual(ids(t.due), [17, 3, 5]);
  // 34 new at the moment, 20 a day, one of them taken up today: 19 more, critical 7 and 37 first.
  assert.equal(t.quota, 20);
  assert.equal(t.takenToday, 1);
  assert.deepEqual(ids(t.fresh), [7, 37, 1, 2, 4, 8, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23]);
  // Learnt a week ahead: box 5 two days ago (17 is due today and fades below 0.9 by then).
  assert.deepEqual([t.learnt, t.total, t.lietLearnt, t.lietTotal], [1, 40, 1, 4]);

  // With an exam in 5 days: (34 new + 1 taken today) / 5 = 7 a day, 6 left today.
  t = todayPlan(bank, q, { today: D, exam: day(5), liet });
  assert.equal(t.quota, 7);
  assert.deepEqual(ids(t.fresh), [7, 37, 1, 2, 4, 8]);

  // The next day: box 1 and 2 of yesterday come due, nothing was taken up yet.
  t = todayPlan(bank, q, { today: day(1), exam: '', liet });
  assert.deepEqual(ids(t.due), [17, 3, 5, 6]);
  assert.equal(t.fresh.length, 20);

  // The quota used up: nothing new left today.
  const busy = {};
  for (let id = 1; id <= 20; id++) busy[id] = { b: 2, l: D, u: D, f: D };
  t = todayPlan(bank, busy, { today: D, exam: '', liet });
  assert.deepEqual([t.due.length, t.fresh.length], [0, 0]);
  assert.equal(todayPlan(bank, busy, { today: day(1), liet }).fresh.length, 20, 'a new day, a new quota');
});
