// The memory of one question: its FSRS state (stability in days, difficulty 1–10) after each
// answer, and the chance of recall some days later. The state is stored as two whole numbers, so
// that files and codes carry it exactly: `m` = [round(20 · ln stability), round(5 · difficulty)].
// A right answer counts as FSRS's "Good", a wrong one as "Again". Pure: no storage, no clock.
import { FSRS6Algorithm, FSRS6_DEFAULT_WEIGHTS, FSRS6_MODEL_BOUNDS } from 'ts-fsrs/models/fsrs-6';
import { DAY_MS } from './values.js';

// Same-day answers move the state by FSRS's short-term rule.
const algo = new FSRS6Algorithm([...FSRS6_DEFAULT_WEIGHTS], true, FSRS6_MODEL_BOUNDS);
/** FSRS ratings: a wrong answer, a right one. */
const AGAIN = 1;
const GOOD = 3;

/**
 * Steps of the stored stability per unit of its natural logarithm (about 5% a step: fine enough
 * that each day of an old plan box's interval has a stability of its own).
 */
const S_STEPS = 20;
/** Steps of the stored difficulty per unit (a right answer moves it by less than a step). */
const D_STEPS = 5;
/** The stored stability's range: about 0.0001 days to 400 years. */
export const M_Q_MIN = -184;
export const M_Q_MAX = 240;
/** The stored difficulty's range: FSRS keeps difficulty within 1…10. */
export const M_D_MIN = 5;
export const M_D_MAX = 50;

const isInt = (v, min, max) => Number.isInteger(v) && v >= min && v <= max;

/** Whether `m` is a stored memory state. */
export function isMemory(m) {
  return Array.isArray(m) && m.length === 2 && isInt(m[0], M_Q_MIN, M_Q_MAX) && isInt(m[1], M_D_MIN, M_D_MAX);
}

/** The FSRS state of a stored one. */
export function stateOf(m) {
  return { stability: Math.exp(m[0] / S_STEPS), difficulty: m[1] / D_STEPS };
}

/** The stored form of an FSRS state, within the stored ranges. */
export function storedOf({ stability, difficulty }) {
  const q = Math.round(Math.log(stability) * S_STEPS);
  const d = Math.round(difficulty * D_STEPS);
  // `+ 0`: no negative zero (JSON writes it as 0).
  return [Math.min(M_Q_MAX, Math.max(M_Q_MIN, q)) + 0, Math.min(M_D_MAX, Math.max(M_D_MIN, d)) + 0];
}

/**
 * The stored state after one answer (`ok`: right) `days` after the one before (0 the same day);
 * `m` is the state before, or null for a question's first answer.
 */
export function nextMemory(m, days, ok) {
  return storedOf(algo.next_state(m ? stateOf(m) : null, m ? Math.max(0, days) : 0, ok ? GOOD : AGAIN));
}

/** The chance of recall `days` after the latest answer, under stored state `m`. */
export function recall(m, days) {
  return algo.forgetting_curve(Math.max(0, days), stateOf(m).stability);
}

/** The local calendar day of time `ms`, as days since 1970-01-01. */
export function localDay(ms) {
  const d = new Date(ms);
  return Math.round(Date.UTC(d.getFullYear(), d.getMonth(), d.getDate()) / DAY_MS);
}

/**
 * Days between two answers at times `before` and `t` (ms), as FSRS counts them: local calendar
 * days, 0 for answers on the same day.
 */
export function answerDays(before, t) {
  return Math.max(0, localDay(t) - localDay(before));
}

/** Days after the latest answer at which a question of plan box 1…5 was due again. */
const BOX_DAYS = [0, 1, 2, 4, 8, 16];
let firstStates = null;

/**
 * The state of an answer record that has none (kept by an older version). A question of plan
 * box b ≥ 1 was due again BOX_DAYS[b] days after its latest answer; its stability is the largest
 * stored one below that many days, so that its recall falls below 0.9 on that day and not the
 * day before, as FSRS's recall at t = stability is 0.9: the old plan's due days stay. Without a
 * box, the state of one answer with the record's mark. The difficulty is FSRS's first one for a
 * right or a wrong answer, by the wrong share.
 */
export function seedMemory(rec, entry) {
  // FSRS's states after a first answer, right and wrong: the same every time.
  firstStates = firstStates || [nextMemory(null, 0, true), nextMemory(null, 0, false)];
  const [right, wrong] = firstStates;
  const share = rec && rec.n > 0 ? Math.min(1, Math.max(0, rec.w / rec.n)) : rec && rec.ok ? 0 : 1;
  const d = Math.round(right[1] + (wrong[1] - right[1]) * share);
  const b = entry && Number.isInteger(entry.b) ? Math.min(5, entry.b) : 0;
  if (b >= 1) return [Math.ceil(Math.log(BOX_DAYS[b]) * S_STEPS) - 1, d];
  return [(rec && rec.ok ? right : wrong)[0], d];
}

/**
 * The stored state after a new answer (`ok`: right) at time `t` to a question whose record was
 * `old` (or none) with plan entry `entry` before it.
 */
export function memoryAfter(old, entry, t, ok) {
  if (!old) return nextMemory(null, 0, ok);
  return nextMemory(isMemory(old.m) ? old.m : seedMemory(old, entry), answerDays(old.t, t), ok);
}
