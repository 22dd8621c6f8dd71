// The learning plan: the box of each question, the days of its last answer and last step up,
// and the exam date, under a storage key of its own. Storage and clock are passed in by the
// caller, as for the progress store.
import { addDays, dayOf, examDayRange, isDay, stepEntry } from './plan-rules.js';
import { isIdKey, noteDrop } from './records.js';
import { hasStored, keepAside, openStored, writeStored } from './storage.js';
import { isObj } from './values.js';

export const PLAN_KEY = 'vexaro_plan_v1';


export function planDefaults() {
  return { v: 1, exam: '', q: {} };
}

/**
 * Whether `e` is a usable question entry: box 0…5, a last-answer day, a step-up day or '', and
 * when present a take-up day.
 */
function entryOk(e) {
  return (
    isObj(e) &&
    Number.isInteger(e.b) &&
    e.b >= 0 &&
    e.b <= 5 &&
    isDay(e.l) &&
    (e.u === '' || isDay(e.u)) &&
    (!Object.prototype.hasOwnProperty.call(e, 'f') || isDay(e.f))
  );
}

/** The day before the bank's day (07/5/2025): no plan day can be earlier, in any time zone. */
export const PLAN_DAY_MIN = '2025-05-06';

/**
 * The days a plan can hold on `today`: an entry's days from PLAN_DAY_MIN to the day after today
 * (another device's day may be ahead), the exam date to a day after the latest one the date
 * field takes. A `today` before PLAN_DAY_MIN (a clock that is wrong) bounds nothing from above.
 */
function planDays(today) {
  if (!(today >= PLAN_DAY_MIN)) return { last: '9999-12-31', exam: '9999-12-31' };
  return { last: addDays(today, 1), exam: addDays(examDayRange(today).max, 1) };
}

/** Whether entry `e` (sound in form) holds only days the plan can hold. */
const entryDaysOk = (e, last) =>
  e.l >= PLAN_DAY_MIN && e.l <= last && (e.u === '' || (e.u >= PLAN_DAY_MIN && e.u <= last)) &&
  (!Object.prototype.hasOwnProperty.call(e, 'f') || (e.f >= PLAN_DAY_MIN && e.f <= last));

/**
 * A clean plan from an already parsed value: anything but an object gives the defaults; a bad
 * exam date gives ''; broken question entries and entries of ids outside the bank are dropped,
 * the others kept; unknown fields are kept as they are; a literal "__proto__" key is ignored.
 * With `today` given (a date text), days the plan cannot hold (`planDays`) are dropped as well,
 * the exam date and each entry counted in `drops` under 'day'.
 */
export function cleanPlan(value, today, drops) {
  const out = planDefaults();
  if (!isObj(value)) return out;
  for (const k of Object.keys(value)) {
    if (k === '__proto__' || k === 'v' || k === 'exam' || k === 'q') continue;
    out[k] = value[k];
  }
  const days = today === undefined ? null : planDays(today);
  if (isDay(value.exam)) {
    // Date texts of one form compare as their days do.
    if (days && (value.exam < PLAN_DAY_MIN || value.exam > days.exam)) noteDrop(drops, 'day');
    else out.exam = value.exam;
  }
  if (isObj(value.q)) {
    for (const id of Object.keys(value.q)) {
      if (!isIdKey(id)) continue;
      const e = value.q[id];
      if (!entryOk(e)) continue;
      if (days && !entryDaysOk(e, days.last)) noteDrop(drops, 'day');
      else out.q[id] = { ...e };
    }
  }
  return out;
}

function parse(text) {
  if (typeof text !== 'string') return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** The plan: a live binding, replaced by `initPlan` and `adoptPlan`. */
export let P = planDefaults();

let storage = null;
let clock = Date.now;

/**
 * Loads the plan from `storage` (getItem/setItem, or null). When reading fails the defaults stay
 * in memory and saves are skipped, so a plan that could not be read is never overwritten; stored
 * text that is no plan, or holds days the plan cannot hold, is kept aside first.
 */
export function initPlan({ storage: st = null, now = Date.now } = {}) {
  clock = now;
  let text;
  ({ storage, text } = openStored(st, PLAN_KEY));
  const v = parse(text);
  const drops = {};
  P = cleanPlan(v, planToday(), drops);
  // Text not taken in whole is kept before a save writes over it; where it cannot be, nothing is written.
  const lost = typeof text === 'string' && (!isObj(v) || Object.keys(drops).length > 0);
  if (lost && storage && !keepAside(storage, PLAN_KEY, text, clock())) storage = null;
  return P;
}

/** Writes the whole plan; a failing write is ignored and the plan stays in memory. */
export function savePlan() {
  writeStored(storage, PLAN_KEY, P);
}

/** Takes over the plan another page of this origin has just saved; text that is not a plan is ignored. */
export function adoptPlan(text) {
  const v = parse(text);
  if (isObj(v)) P = cleanPlan(v, planToday());
}

/** The local day of the plan's clock. */
export function planToday() {
  return dayOf(clock());
}

/** Moves question `id` after one answer (`ok`: right) on `today` (default: now) without saving. */
export function tallyPlan(id, ok, today = planToday()) {
  const key = String(id);
  const old = Object.prototype.hasOwnProperty.call(P.q, key) ? P.q[key] : undefined;
  // Frozen from the start, as storage.js freezes a record once written.
  P.q[key] = Object.freeze(stepEntry(old, ok, today));
}

/** Records one answer into the plan and saves. */
export function recordPlan(id, ok) {
  tallyPlan(id, ok);
  savePlan();
}

/** Files the given answers of a finished exam (`{ q, ok }` each) into the plan and saves. */
export function filePlanAnswers(answers) {
  const today = planToday();
  for (const a of answers) tallyPlan(a.q.id, a.ok, today);
  savePlan();
}

/** Puts `plan` (an import's, merged or replacing) in place of the plan's content and saves. */
export function takePlan(plan) {
  for (const k of Object.keys(P)) delete P[k];
  Object.assign(P, plan);
  savePlan();
}

/** Whether the plan is in storage on this device (another page may have saved it). */
export function planStored() {
  return hasStored(storage, PLAN_KEY);
}

/** Sets the exam date ('' clears it); a text that is no date clears it too. */
export function setExamDay(day) {
  P.exam = isDay(day) ? day : '';
  savePlan();
}

/** Forgets every question's box; the exam date stays. */
export function resetPlan() {
  P.q = {};
  savePlan();
}

/** Days of chance values kept per class and structure. */
export const CHANCE_DAYS = 120;

/**
 * Keeps `value` (a probability, to three places) as the day's chance of passing under `key`
 * ("B|now") in the plan's optional `chance` map, the newest CHANCE_DAYS days per key; saves only
 * when the stored value changes.
 */
export function noteChance(key, day, value) {
  const v = Math.round(value * 1000) / 1000;
  const all = P.chance !== null && typeof P.chance === 'object' && !Array.isArray(P.chance) ? P.chance : {};
  const days = all[key] !== null && typeof all[key] === 'object' && !Array.isArray(all[key]) ? all[key] : {};
  if (days[day] === v) return;
  const kept = Object.keys(days)
    .filter((d) => d !== day && typeof days[d] === 'number')
    .sort()
    .slice(-(CHANCE_DAYS - 1));
  const next = Object.fromEntries(kept.map((d) => [d, days[d]]));
  next[day] = v;
  P.chance = { ...all, [key]: next };
  savePlan();
}
