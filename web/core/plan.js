// The learning plan: a box 0..5 per question and the exam date, kept under its own key and
// written whole after every change. Storage and clock are passed in by the caller.

export const PLAN_KEY = 'vexaro_plan_v1';

const isObj = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);

/** Whether `v` is a real calendar day written "YYYY-MM-DD". */
function isDay(v) {
  if (typeof v !== 'string' || !/^\d{4}-\d{2}-\d{2}$/.test(v)) return false;
  const [y, m, d] = v.split('-').map(Number);
  const t = new Date(Date.UTC(y, m - 1, d));
  return t.getUTCFullYear() === y && t.getUTCMonth() === m - 1 && t.getUTCDate() === d;
}

function entryOk(e) {
  return (
    isObj(e) &&
    Number.isInteger(e.b) &&
    e.b >= 0 &&
    e.b <= 5 &&
    isDay(e.l) &&
    (e.u === '' || isDay(e.u))
  );
}

export function planDefaults() {
  return { v: 1, exam: '', q: {} };
}

/**
 * A clean plan from an already parsed value: anything but an object gives the defaults, a bad
 * exam date gives '', broken question entries are dropped; unknown fields are kept.
 */
export function cleanPlan(value) {
  const out = planDefaults();
  if (!isObj(value)) return out;
  for (const k of Object.keys(value)) {
    if (k === '__proto__' || k === 'v' || k === 'exam' || k === 'q') continue;
    out[k] = value[k];
  }
  if (isDay(value.exam)) out.exam = value.exam;
  if (isObj(value.q)) {
    for (const id of Object.keys(value.q)) {
      if (id !== '__proto__' && entryOk(value.q[id])) out.q[id] = value.q[id];
    }
  }
  return out;
}

function parse(text) {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

/** The plan: a live binding, replaced by `initPlan` and `adoptPlan`. */
export let P = planDefaults();

let storage = null;

/** Loads the plan from `storage` (getItem/setItem, or null); unreadable storage keeps defaults. */
export function initPlan({ storage: st = null } = {}) {
  storage = null;
  let text = null;
  if (st) {
    try {
      text = st.getItem(PLAN_KEY);
      storage = st;
    } catch {
      text = null;
    }
  }
  P = cleanPlan(parse(text));
  return P;
}

/** Writes the whole plan; a failing write is ignored. */
export function savePlan() {
  if (!storage) return;
  try {
    storage.setItem(PLAN_KEY, JSON.stringify(P));
  } catch {
    // Storage full or refused: the in-memory plan stays authoritative.
  }
}

/** Takes over the plan another page of this origin has just stored. Does not save. */
export function adoptPlan(text) {
  P = cleanPlan(parse(text));
}
