// Pure helpers of the exam room: time text, candidate texts, grid layout and marks.
import { timeLeft } from '../../core/session.js';

/** Seconds (any number) as mm:ss; fractions are cut, negatives read 00:00. */
export function fmtTime(s) {
  const t = Math.max(0, Math.trunc(Number(s) || 0));
  const two = (v) => String(v).padStart(2, '0');
  return two(Math.floor(t / 60)) + ':' + two(t % 60);
}

/** The candidate number shown: the stored one, or "1". */
export function sbdShown(store) {
  return store.sbd ? String(store.sbd) : '1';
}

/** The candidate display name, upper-cased: the stored name, or "THÍ SINH SỐ " and the number. */
export function displayName(store) {
  const name = store.name ? String(store.name) : 'THÍ SINH SỐ ' + sbdShown(store);
  return name.toUpperCase();
}

/** "Ngẫu nhiên" for the random exam, else "Số " and the exam number. */
export function examLabel(n) {
  return String(n) === 'r' ? 'Ngẫu nhiên' : 'Số ' + n;
}

/** Rows of the answer grid: two columns up to 30 questions, three above. */
export function gridRows(count) {
  return count <= 30 ? Math.ceil(count / 2) : Math.ceil(count / 3);
}

/** True when the exam uses the wide right column. */
export function isWide(count) {
  return count > 30;
}

/** Share of the time window left, in whole percent, never below 0. */
export function pctLeft(leftSec, totalSec) {
  if (!(totalSec > 0)) return 0;
  return Math.max(0, Math.round((leftSec * 100) / totalSec));
}

/**
 * Seconds of session `e`'s time window the time bar shows at time `t` (ms): the time left while
 * it runs; once finished, what was left at the finish, so that the bar stands still.
 */
export function barLeft(e, t) {
  if (e.done && e.result) return e.total - e.result.used;
  return timeLeft(e, t);
}

/**
 * Mark of grid cell `k` of session `e` (with `correct(id)` giving a question's right answer):
 * in review "ok"/"bad" plus "cur2" on the current cell; otherwise "cur", "done" or "".
 */
export function cellMark(e, k, correct) {
  const id = e.ids[k];
  const chosen = e.sel[id];
  if (e.reviewing) {
    const m = chosen != null && chosen === correct(id) ? 'ok' : 'bad';
    return k === e.i ? m + ' cur2' : m;
  }
  if (!e.done && k === e.i) return 'cur';
  return chosen != null ? 'done' : '';
}

/** Marks of answer box `a` of question `id`. */
export function boxMark(e, id, a, correct) {
  const m = [];
  if (e.sel[id] === a) m.push('on');
  if (e.reviewing && correct(id) === a) m.push('right');
  return m.join(' ');
}

/** Marks of answer row `a` of the current question `id`. */
export function rowMark(e, id, a, correct) {
  const m = [];
  const chosen = e.sel[id] === a;
  if (chosen) m.push('on');
  if (e.reviewing) {
    if (correct(id) === a) m.push('right');
    else if (chosen) m.push('wrong');
  }
  return m.join(' ');
}

/** 1-based place of question `id` in the exam, or 0. */
export function positionOf(e, id) {
  return e.ids.indexOf(id) + 1;
}
