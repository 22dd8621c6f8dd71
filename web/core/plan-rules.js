// The rules of the learning plan: calendar days, the box step of one answer, what is due and
// what counts as learnt by each question's memory, the daily quota of new questions and today's
// set. No storage, no clock: "today" is a local date text ("YYYY-MM-DD") passed in by the caller.
import { isMemory, localDay, recall, seedMemory } from './memory.js';
import { DAY_MS, isObj, ownIn } from './values.js';


/** Days after the last answer at which a question of box 1…5 was due in the box plan. */
export const DUE_AFTER = [0, 1, 2, 4, 8, 16];
export const TOP_BOX = 5;
/** New questions a day when no exam date is set. */
export const DEFAULT_QUOTA = 20;
/** The plan's target retention: due below it today, learnt at or above it on the exam day. */
export const TARGET = 0.9;
/** Days ahead at which "learnt" is judged when no exam date is set. */
export const LEARNT_AHEAD = 7;

const DAY_RE = /^(\d{4})-(\d{2})-(\d{2})$/;

// Day numbers of the date texts seen so far: a plan's thousands of entries share a few hundred
// days, and the plan is checked entry by entry at every start. Only texts of a date's length are
// kept, at most DAY_MEMO_MAX of them (then it starts anew).
const dayNumbers = new Map();
const DAY_MEMO_MAX = 4096;

/** Day number (days since 1970-01-01) of a date text, or NaN when it is no calendar date. */
export function dayNumber(day) {
  if (typeof day !== 'string' || day.length !== 10) return NaN;
  const known = dayNumbers.get(day);
  if (known !== undefined) return known;
  const n = parseDay(day);
  if (dayNumbers.size >= DAY_MEMO_MAX) dayNumbers.clear();
  dayNumbers.set(day, n);
  return n;
}

function parseDay(day) {
  const m = DAY_RE.exec(day);
  if (!m) return NaN;
  const y = Number(m[1]);
  const mo = Number(m[2]);
  const d = Number(m[3]);
  const t = Date.UTC(y, mo - 1, d);
  const back = new Date(t);
  if (back.getUTCFullYear() !== y || back.getUTCMonth() !== mo - 1 || back.getUTCDate() !== d) return NaN;
  return t / DAY_MS;
}

/** Whether `v` is a valid "YYYY-MM-DD" date text. */
export function isDay(v) {
  return !Number.isNaN(dayNumber(v));
}

const two = (n) => String(n).padStart(2, '0');

/** The local calendar day of time `ms` as "YYYY-MM-DD". */
export function dayOf(ms) {
  const d = new Date(ms);
  return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate());
}

/** The date text `n` days after `day`. */
export function addDays(day, n) {
  const d = new Date((dayNumber(day) + n) * DAY_MS);
  return d.getUTCFullYear() + '-' + two(d.getUTCMonth() + 1) + '-' + two(d.getUTCDate());
}

/** Whole days from `a` to `b` (negative when `b` is earlier). */
export function daysBetween(a, b) {
  return dayNumber(b) - dayNumber(a);
}

/** The box of a plan entry (absent: 0, new). */
export function boxOf(entry) {
  return entry ? entry.b : 0;
}

/**
 * The entry after one answer on `today`. Wrong: box 1. Right from box 0: box 2. Right from a
 * higher box: one box up (at most 5) when the box last moved on an earlier day, else unchanged.
 * A wrong answer counts as that day's move. `f` keeps the day the question left box 0 (the day it
 * was taken up as a new question). The boxes are kept for older builds, which schedule by them;
 * this one schedules by the memory of each question (`memoryOf`).
 */
export function stepEntry(entry, ok, today) {
  const b = boxOf(entry);
  const next = entry ? { ...entry } : {};
  next.l = today;
  if (b === 0) next.f = today;
  // Date texts of one form compare as their days do.
  if (!ok) (next.b = 1), (next.u = today);
  else if (b === 0) (next.b = 2), (next.u = today);
  else if (next.u && next.u >= today) next.b = b;
  else if (b >= TOP_BOX) (next.b = TOP_BOX), (next.u = next.u || '');
  else (next.b = b + 1), (next.u = today);
  return next;
}


/**
 * The memory of a question for the plan's days, from its answer record `rec` and plan entry
 * `entry` (either may be absent): { m, day }, the stored FSRS state after the latest answer and
 * the day number of that answer; null for a question never answered. A record without a state
 * (an older version's) takes it from its box (`seedMemory`), counted from the box's last day.
 */
export function memoryOf(rec, entry) {
  const answered = isObj(rec) && Number.isFinite(rec.n) && rec.n >= 1 && Number.isFinite(rec.t);
  if (answered && isMemory(rec.m)) return { m: rec.m, day: localDay(rec.t) };
  const boxed = isObj(entry) && Number.isInteger(entry.b) && entry.b >= 1 && isDay(entry.l);
  if (!answered && !boxed) return null;
  return {
    m: seedMemory(answered ? rec : null, boxed ? entry : undefined),
    day: boxed ? dayNumber(entry.l) : localDay(rec.t),
  };
}

/** The chance of recall on day `day` (date text) of memory `mem`, counted in whole days. */
export function recallOn(mem, day) {
  return recall(mem.m, dayNumber(day) - mem.day);
}

/** Whether a question of memory `mem` (null: never answered) is due on `today`: recall below TARGET. */
export function isDue(mem, today) {
  return mem !== null && recallOn(mem, today) < TARGET;
}

/** The day "learnt" is judged on: the exam date from today on, else LEARNT_AHEAD days from today. */
export function learntDay(exam, today) {
  const left = daysLeft(exam, today);
  return left !== null && left >= 0 ? exam : addDays(today, LEARNT_AHEAD);
}

/** Whether a question of memory `mem` counts as learnt ("đã thuộc") on `day`: recall at least TARGET. */
export function isLearnt(mem, day) {
  return mem !== null && recallOn(mem, day) >= TARGET;
}

/**
 * Whether each question is learnt, for answer records `ans` and plan entries `q` (id → entry):
 * a test of a question record, judged on `learntDay(exam, today)`.
 */
export function learntTest(ans, q, { today, exam = '' }) {
  const day = learntDay(exam, today);
  return (r) => isLearnt(memoryOf(ownIn(ans, r.id) ? ans[r.id] : undefined, ownIn(q, r.id) ? q[r.id] : undefined), day);
}

/** Days from `today` to the exam date, or null without a (valid) date. */
export function daysLeft(exam, today) {
  if (!isDay(exam)) return null;
  return daysBetween(today, exam);
}

/** How many years ahead an exam date may lie. */
export const EXAM_YEARS_AHEAD = 2;

/**
 * The exam dates that can be meant on `today`: from today to the same day `EXAM_YEARS_AHEAD`
 * years later (29 February goes to 28 February of a common year). { min, max } as date texts.
 */
export function examDayRange(today) {
  const m = DAY_RE.exec(today);
  const y = Number(m[1]) + EXAM_YEARS_AHEAD;
  let d = m[3];
  if (!isDay(y + '-' + m[2] + '-' + d)) d = '28';
  return { min: today, max: String(y).padStart(4, '0') + '-' + m[2] + '-' + d };
}

/** Whether date text `v` is an exam date that can be meant on `today` (examDayRange). */
export function examDayOk(v, today) {
  if (!isDay(v)) return false;
  const { min, max } = examDayRange(today);
  return daysBetween(min, v) >= 0 && daysBetween(v, max) >= 0;
}

/** "DD/MM/YYYY" of a date text, the way the pages write dates. */
export function dayText(day) {
  const m = DAY_RE.exec(day);
  return m ? m[3] + '/' + m[2] + '/' + m[1] : '';
}

/**
 * New questions for one day: with an exam date today or later, `newCount` (the bank's new
 * questions at the start of the day) divided by the days left (at least 1), rounded up;
 * without a date, or with a date already past, the default of 20.
 */
export function dailyQuota(newCount, exam, today) {
  const left = daysLeft(exam, today);
  if (left === null || left < 0) return DEFAULT_QUOTA;
  return Math.ceil(newCount / Math.max(1, left));
}

/**
 * Today's plan over `bank` (question records in id order) with the plan entries `q` (id →
 * entry) and the answer records `ans`: the due questions and today's new ones (never answered),
 * each part critical questions first (`liet(q)`) and then by number, and the figures of the home
 * page; "learnt" is judged on `learntDay(exam, today)`.
 */
export function todayPlan(bank, q, { today, exam = '', liet = () => false, ans = {} }) {
  const dueLiet = [];
  const dueRest = [];
  const newLiet = [];
  const newRest = [];
  let learnt = 0;
  let lietLearnt = 0;
  let lietTotal = 0;
  let takenToday = 0;
  const goal = learntDay(exam, today);
  for (const r of bank) {
    const e = ownIn(q, r.id) ? q[r.id] : undefined;
    const mem = memoryOf(ownIn(ans, r.id) ? ans[r.id] : undefined, e);
    const crit = liet(r);
    if (crit) lietTotal++;
    if (isLearnt(mem, goal)) {
      learnt++;
      if (crit) lietLearnt++;
    }
    if (mem === null) (crit ? newLiet : newRest).push(r);
    else {
      if (e && e.f === today) takenToday++;
      if (isDue(mem, today)) (crit ? dueLiet : dueRest).push(r);
    }
  }
  const newCount = newLiet.length + newRest.length;
  const quota = dailyQuota(newCount + takenToday, exam, today);
  const left = Math.max(0, Math.min(newCount, quota - takenToday));
  const fresh = newLiet.length >= left ? newLiet.slice(0, left) : newLiet.concat(newRest.slice(0, left - newLiet.length));
  return {
    due: dueLiet.concat(dueRest),
    fresh,
    quota,
    takenToday,
    learnt,
    total: bank.length,
    lietLearnt,
    lietTotal,
    learntOn: goal,
  };
}
