import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  addDays,
  dailyQuota,
  dayOf,
  daysBetween,
  dayText,
  dueDay,
  examDayOk,
  examDayRange,
  isDay,
  isDue,
  isLearnt,
  stepEntry,
  todayPlan,
} from '../../web/core/plan-rules.js';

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
  assert.equal(isLearnt(e), true);
  assert.equal(isLearnt({ b: 2, l: D, u: D }), false);
  assert.equal(isLearnt(undefined), false);
  // Fields the entry carries beside its own stay.
  assert.equal(stepEntry({ b: 2, l: D, u: D, x: 'kept' }, true, day(1)).x, 'kept');
});

test('due days: last answer plus 1, 2, 4, 8, 16 days for boxes 1 to 5', () => {
  for (const [b, after] of [[1, 1], [2, 2], [3, 4], [4, 8], [5, 16]]) {
    const e = { b, l: D, u: D };
    assert.equal(dueDay(e), day(after), `box ${b}`);
    assert.equal(isDue(e, day(after - 1)), false, `box ${b}, the day before`);
    assert.equal(isDue(e, day(after)), true, `box ${b}, on the day`);
    assert.equal(isDue(e, day(after + 5)), true, `box ${b}, overdue`);
  }
  assert.equal(dueDay(undefined), '');
  assert.equal(isDue(undefined, D), false);
  assert.equal(isDue({ b: 0, l: D, u: '' }, day(40)), false, 'a new question is never due');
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
  assert.deepEqual([t.learnt, t.total, t.lietLearnt, t.lietTotal], [2, 40, 2, 4]);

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
