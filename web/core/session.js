// Exam sessions: starting one from the class tables and the generator, finishing and scoring it.
// The outcome is handed back for the stores to file (`fileExam`, `filePlanAnswers`).
import { QBY, isLiet } from './bank.js';
import { clsOf, rowOf, spec } from './classes.js';
import { buildExam, examNumber } from './generator.js';
import { resultKey } from './results.js';

/** Whether exam number text `n` can start an exam: 'r' or a whole number ≥ 1. */
const startable = (n) => typeof n === 'string' && examNumber(n) !== null;

/**
 * A new running session for exam `n` ('r' or the number as text) of class `c` (a row or a key)
 * in structure `mode`, or null when no exam can be built for it. `predict(row, mode, n)`, when
 * given, is the chance of passing it predicted now (or null); the session keeps it as `pred`.
 */
export function startExam(n, { c, mode, now = Date.now, random = Math.random, predict } = {}) {
  if (!startable(n)) return null;
  const row = rowOf(c);
  const m = mode;
  const ids = buildExam(row, m, n === 'r' ? 'r' : Number(n), { now, random });
  if (ids.length === 0) return null;
  const { t, pass } = spec(row, m);
  const pred = predict ? predict(row, m, n) : null;
  return {
    // To a thousandth, as files and codes carry it.
    ...(typeof pred === 'number' ? { pred: Math.round(pred * 1000) / 1000 } : {}),
    cls: row.k,
    mode: m,
    n,
    ids,
    sel: {},
    i: 0,
    end: now() + t * 60000,
    total: t * 60,
    pass,
    done: false,
  };
}

/** Seconds left of session `e`'s time at time `t` (ms): none at and after its deadline. */
export function timeLeft(e, t) {
  return Math.max(0, (e.end - t) / 1000);
}

/** Whether running session `e` has reached its deadline at time `t` (ms). */
export function pastDeadline(e, t) {
  return !e.done && timeLeft(e, t) === 0;
}

/**
 * Takes answer `a` for question `id` of session `e`: false, changing nothing, when the session
 * is finished or its deadline has come (the caller then finishes it).
 */
export function giveAnswer(e, id, a, { now = Date.now } = {}) {
  if (e.done || pastDeadline(e, now())) return false;
  e.sel[id] = a;
  return true;
}

/** The answer chosen for `id` in session `e`, or undefined when unanswered. */
function chosen(e, id) {
  const v = Object.prototype.hasOwnProperty.call(e.sel, id) ? e.sel[id] : undefined;
  return v === null ? undefined : v;
}

/**
 * Finishes session `e`: scores it and applies the pass rule (`e.result`). Returns what the stores
 * file: `entry`, the history entry with the questions and answers (0: blank); `answers`, the
 * given answers `{ q, choice, ok }` in ascending id order; `key`, the results-map key (null for a
 * random exam). Returns null, doing nothing, when `e` is missing or finished.
 */
export function finishExam(e, timeout, { now = Date.now } = {}) {
  if (!e || e.done) return null;
  e.done = true;
  const c = clsOf(e.cls);
  let score = 0;
  let lietWrong = false;
  let lietBlank = false;
  let lietId = null;
  const qids = e.ids.slice();
  const sel = new Array(qids.length);
  const answers = [];
  for (let k = 0; k < qids.length; k++) {
    const id = qids[k];
    const q = QBY[id];
    const choice = chosen(e, id);
    sel[k] = choice ?? 0;
    const ok = q !== undefined && choice !== undefined && choice === q.correct;
    if (ok) score++;
    if (q === undefined) continue;
    if (isLiet(q, c)) {
      lietId = id;
      if (!ok) lietWrong = true;
      lietBlank = choice === undefined;
    }
    if (choice !== undefined) answers.push({ q, choice, ok });
  }
  answers.sort((x, y) => x.q.id - y.q.id);
  const pass = score >= e.pass && !lietWrong;
  const t = now();
  const used = Math.max(0, Math.min(e.total, Math.floor(e.total - timeLeft(e, t) + 0.5)));
  const total = qids.length;
  e.result = { score, total, pass, lietWrong, lietBlank, lietId, timeout: Boolean(timeout), used };
  const entry = { cls: e.cls, mode: e.mode, n: e.n, score, total, pass, lietWrong, lietBlank, t, ids: qids, sel };
  // The chance predicted at the start goes with the outcome.
  if (typeof e.pred === 'number') entry.pred = e.pred;
  return { entry, answers, key: e.n === 'r' ? null : resultKey(e.cls, e.mode, e.n) };
}

/** Correct, wrong and unanswered counts of session `e` for the result dialog. */
export function counts(e) {
  let score = 0;
  let unanswered = 0;
  for (const id of e.ids) {
    const choice = chosen(e, id);
    if (choice === undefined) unanswered++;
    else if (QBY[id] && choice === QBY[id].correct) score++;
  }
  if (e.result) score = e.result.score;
  return { score, wrong: e.ids.length - score - unanswered, unanswered };
}
