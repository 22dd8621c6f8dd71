// Finished exams kept in the history with their questions and answers: finding one, checking
// that it can be opened again, the review session it opens as, and its wrong and blank questions.
import { CLS } from './classes.js';

/** The study-set name of the wrong and blank questions of the exam finished at time `t`. */
export function pastSetName(t) {
  return 'past:' + t;
}

/** The finish time named by a past-exam set name (NaN when it names none), or null for other sets. */
export function pastSetTime(set) {
  const m = /^past:(.*)$/.exec(String(set));
  if (!m) return null;
  return /^\d+$/.test(m[1]) ? Number(m[1]) : NaN;
}

/**
 * Whether history entry `h` carries its exam: `ids` (question ids known to `byId`) and `sel`
 * (answer numbers, 0 for blank) of the same length. Entries stored before lack them.
 */
export function reopenable(h, byId) {
  if (!h || !Array.isArray(h.ids) || !Array.isArray(h.sel)) return false;
  if (typeof h.cls !== 'string' || !Object.prototype.hasOwnProperty.call(CLS, h.cls)) return false;
  if (!h.ids.length || h.ids.length !== h.sel.length || !Number.isFinite(h.t)) return false;
  for (let k = 0; k < h.ids.length; k++) {
    const q = byId(h.ids[k]);
    const a = h.sel[k];
    if (!q || !Number.isInteger(a) || a < 0 || a > q.answers.length) return false;
  }
  return true;
}

/** The reopenable entry of `history` finished at time `t` (number or text), or null. */
export function findPast(history, t, byId) {
  const want = Number(t);
  if (!Array.isArray(history) || !Number.isFinite(want)) return null;
  const h = history.find((x) => x && x.t === want);
  return h && reopenable(h, byId) ? h : null;
}

/**
 * A finished exam session in review for entry `h`, with pass mark `passMark`; `lietOf(q)` tells
 * the critical question of the entry's class. The session is marked `past`.
 */
export function pastSession(h, passMark, byId, lietOf) {
  const sel = {};
  let lietId = null;
  h.ids.forEach((id, k) => {
    if (h.sel[k] > 0) sel[id] = h.sel[k];
    if (lietOf(byId(id))) lietId = id;
  });
  return {
    cls: h.cls,
    mode: h.mode,
    n: String(h.n),
    t: h.t,
    ids: h.ids.slice(),
    sel,
    i: 0,
    end: 0,
    total: 0,
    pass: passMark,
    done: true,
    reviewing: true,
    past: true,
    result: {
      score: h.score,
      total: h.total,
      pass: !!h.pass,
      lietWrong: !!h.lietWrong,
      lietId,
      timeout: false,
      used: 0,
    },
  };
}

/** The questions of entry `h` answered wrongly or left blank, in id order. */
export function pastWrong(h, byId) {
  const out = [];
  h.ids.forEach((id, k) => {
    const q = byId(id);
    if (q && h.sel[k] !== q.correct) out.push(q);
  });
  return out.sort((a, b) => a.id - b.id);
}
