// Bringing checked progress into the page's own: merge (nothing of either side is lost) and
// replace (the file's progress and plan), both as tables of per-field rules. The learner's own
// choices (class, structure, theme, candidate details, last exam, device id) are never taken
// from a file. Merge is commutative, associative and idempotent: every device counts its own
// attempts, so taking the larger count per device can never count an answer twice, and the
// newest answer wins whichever side it is on. Pure: the inputs are not changed; the result is new.
import { mergeCal } from './calibration.js';
import { HISTORY_MAX, entryKey, newestFirst, sec } from './records.js';
import { own } from './values.js';

export { HISTORY_MAX, entryKey };

const copy = (v) => JSON.parse(JSON.stringify(v));
const cmpText = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

/** Per key of two maps, `pick(mine, theirs)` decides; keys of one side only are kept. */
const byKey = (pick) => (mine, theirs) => {
  const out = copy(mine);
  for (const k of Object.keys(theirs)) {
    if (k === '__proto__') continue;
    out[k] = own(out, k) ? pick(out[k], theirs[k]) : copy(theirs[k]);
  }
  return out;
};

/** The union of two id lists: this page's order, then the file's new ids in the file's order. */
function union(mine, theirs) {
  const out = mine.slice();
  const seen = new Set(out);
  for (const id of theirs) {
    if (!seen.has(id)) {
      seen.add(id);
      out.push(id);
    }
  }
  return out;
}

const HOUR = 3600000;
/** A time on the hour: an answer whose minutes and seconds a code left out. */
const onHour = (t) => t % HOUR === 0;

/**
 * Which answer is newer. Its hour first: codes carry every answer's hour, and a new answer is
 * never earlier than the one it follows (store.js `answerTime`), so no later hour is older. Within
 * the hour, the times when both sides have them to the second (files always, codes for their two
 * newest days); else, so that both sides of a code decide alike, the answer's place `c` among
 * the question's attempts (an answer comes after every attempt its device knew of), then the
 * larger device id `d`, then (for records that should not exist) the answer and its mark. One
 * answer held twice (to the second and to the hour) is the same answer: the earlier time stands,
 * so that every side ends with one record.
 */
export function cmpAnswer(a, b) {
  const hours = Math.floor(a.t / HOUR) - Math.floor(b.t / HOUR);
  if (hours) return hours;
  const fine = !onHour(a.t) && !onHour(b.t);
  if (fine && a.t !== b.t) return a.t - b.t;
  const same = (a.c || 0) === (b.c || 0) && a.d === b.d && a.last === b.last && a.ok === b.ok;
  if (same) return b.t - a.t;
  return (a.c || 0) - (b.c || 0) || cmpText(a.d, b.d) || a.last - b.last || Number(a.ok) - Number(b.ok) || b.t - a.t;
}

/** One question's records merged: per device the larger counts; the newest answer and its memory. */
export function mergeRecord(a, b) {
  const by = {};
  let n = 0;
  let w = 0;
  for (const k of [...new Set([...Object.keys(a.by), ...Object.keys(b.by)])].sort()) {
    const x = own(a.by, k) ? a.by[k] : [0, 0];
    const y = own(b.by, k) ? b.by[k] : [0, 0];
    by[k] = [Math.max(x[0], y[0]), Math.max(x[1], y[1])];
    n += by[k][0];
    w += by[k][1];
  }
  const win = cmpAnswer(a, b) >= 0 ? a : b;
  const out = { n, w, last: win.last, ok: win.ok, t: win.t, d: win.d, by };
  // The memory state goes with the newest answer; the first answer was right only if no side
  // saw it wrong.
  if (own(win, 'c')) out.c = win.c;
  if (own(win, 'm')) out.m = win.m.slice();
  const firsts = [a, b].filter((r) => own(r, 'first')).map((r) => r.first);
  if (firsts.length) out.first = firsts.every(Boolean);
  return out;
}

/** The same exam twice: the copy with its question list, else the later to the millisecond. */
function sameEntry(a, b) {
  const ha = own(a, 'ids');
  if (ha !== own(b, 'ids')) return ha ? a : b;
  if (a.t !== b.t) return a.t > b.t ? a : b;
  return JSON.stringify(a) >= JSON.stringify(b) ? a : b;
}

/** The union of two histories, one entry per exam (`entryKey`), the newest `HISTORY_MAX`. */
function historyUnion(mine, theirs) {
  const at = new Map();
  for (const h of [...mine, ...theirs]) {
    const k = entryKey(h);
    at.set(k, at.has(k) ? sameEntry(at.get(k), h) : h);
  }
  return copy(newestFirst([...at.values()]));
}

/** The later result (to the second) of one exam; within a second the later time, then the content. */
function laterResult(m, f) {
  const d = sec(f.t) - sec(m.t) || f.t - m.t;
  if (d) return copy(d > 0 ? f : m);
  return copy(JSON.stringify(f) > JSON.stringify(m) ? f : m);
}

/** How each progress field merges. */
export const MERGE_PROGRESS = {
  ans: byKey(mergeRecord),
  saved: union,
  exams: byKey(laterResult),
  history: historyUnion,
  cal: (m, f) => mergeCal(m || {}, f || {}),
};

/** How each progress field is replaced. */
export const REPLACE_PROGRESS = {
  ans: (m, f) => copy(f),
  saved: (m, f) => f.slice(),
  exams: (m, f) => copy(f),
  history: (m, f) => newestFirst(copy(f)),
  cal: (m, f) => copy(f || {}),
};

/** Plan entries of one question ordered on their own: last day, box, step-up day, the rest. */
function cmpEntry(a, b) {
  const rest = ({ f, ...e }) => JSON.stringify(e);
  return cmpText(a.l, b.l) || a.b - b.b || cmpText(a.u, b.u) || cmpText(rest(a), rest(b));
}

/**
 * The plan entries of one question on two sides (undefined: none) merged: the newer entry by
 * itself (`cmpEntry`: last day, box, step-up day, the rest), so that no entry is lost to a side
 * that has none and the result does not depend on the order of merges. When both sides took the
 * question up, `f` is the earlier day.
 */
function mergeEntry(em, ef) {
  const win = em && ef ? (cmpEntry(em, ef) >= 0 ? em : ef) : em || ef;
  if (!win) return undefined;
  const out = copy(win);
  const fs = [em, ef].filter((e) => e && e.f).map((e) => e.f);
  if (fs.length) out.f = fs.sort()[0];
  return out;
}

function applyTable(table, mine, theirs) {
  const out = {};
  for (const k of Object.keys(table)) out[k] = table[k](mine[k], theirs[k]);
  return out;
}

/**
 * Merges checked progress `f` (and plan `fplan`, or null) into store `s` and plan `plan`.
 * Returns { progress, plan }: the new values of the progress fields, and the new plan. The exam
 * date is the page's own unless it has none; a file without a plan leaves the plan as it is.
 */
export function mergeInto(s, plan, f, fplan) {
  const progress = applyTable(MERGE_PROGRESS, s, f);
  if (!fplan) return { progress, plan: copy(plan) };
  const q = {};
  const ids = new Set([...Object.keys(plan.q), ...Object.keys(fplan.q)]);
  for (const id of [...ids].sort((x, y) => x - y)) {
    const get = (o) => (own(o, id) ? o[id] : undefined);
    const e = mergeEntry(get(plan.q), get(fplan.q));
    if (e) q[id] = e;
  }
  return { progress, plan: { ...copy(plan), exam: plan.exam || fplan.exam, q } };
}

/**
 * Replaces the progress of store `s` by `f` and the plan by `fplan` (the defaults `empty` when
 * the file has none). Returns { progress, plan } as `mergeInto`.
 */
export function replaceWith(s, plan, f, fplan, empty) {
  return { progress: applyTable(REPLACE_PROGRESS, s, f), plan: copy(fplan || empty) };
}
