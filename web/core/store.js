// The progress store: the learner's whole persistent state, kept in one object `S` and written
// whole to local storage after every change. Storage and clock are passed in by the caller. The
// writers below are the only code that changes `S`; everything else reads it.

import {
  HISTORY_MAX,
  answerJson,
  cleanAns,
  cleanExams,
  cleanHistory,
  cleanSaved,
  cleanCal,
  OLD_DEVICE,
  firstOf,
  isDev,
  isIdKey,
  newDevice,
} from './records.js';
import { counted } from './calibration.js';
import { rightChance } from './estimate.js';
import { isMemory, memoryAfter, seedMemory } from './memory.js';
import { P } from './plan.js';
import { keepAside, openStored, writeStored } from './storage.js';
import { DAY_MS, isObj } from './values.js';

export const KEY = 'vexaro_v1';

/** Fields a stored text may carry beside the defaults; kept only when they are texts. */
const TEXT_EXTRAS = ['sbd', 'name', 'lastDe'];
/** Choices stored only once the learner changes them; kept only when they are booleans. */
const BOOL_EXTRAS = ['expl'];

const isText = (v) => typeof v === 'string';

/** Type check per default field; a stored value failing it falls back to the default. */
const FIELD_OK = {
  cls: isText,
  mode: isText,
  theme: isText,
  ans: isObj,
  saved: Array.isArray,
  exams: isObj,
  history: Array.isArray,
  cal: isObj,
};

export function defaults() {
  return { cls: 'B', mode: 'now', theme: '', ans: {}, saved: [], exams: {}, history: [], cal: {} };
}

/** Parses stored text into an object; anything but a JSON object gives an empty object. */
export function safeParse(text) {
  let v;
  try {
    v = JSON.parse(text);
  } catch {
    return {};
  }
  return isObj(v) ? v : {};
}

/** The sound part of a progress field: broken records are dropped, the rest kept. */
const CLEAN = {
  ans: cleanAns,
  saved: cleanSaved,
  exams: (v, dev, now, drops) => cleanExams(v, now, drops),
  history: (v, dev, now, drops) => cleanHistory(v, now, drops),
  cal: (v) => cleanCal(v),
};

/**
 * Brings one stored field into a shape the pages can read: the answer statistics (a record
 * without counts per device counts as OLD_DEVICE's), saved questions, results map and history
 * keep only their sound entries, and only values that can be on the clock `now`, those dropped
 * counted in `drops`. Returns undefined for a wrong type.
 */
function clean(name, value, now, drops) {
  const dev = OLD_DEVICE;
  const ok = FIELD_OK[name];
  if (ok) {
    if (!ok(value)) return undefined;
    return CLEAN[name] ? CLEAN[name](value, dev, now, drops) : value;
  }
  if (name === 'dev') return isDev(value) ? value : undefined;
  if (TEXT_EXTRAS.includes(name)) return isText(value) ? value : undefined;
  if (BOOL_EXTRAS.includes(name)) return typeof value === 'boolean' ? value : undefined;
  if (name === 'after') return cleanAfter(value);
  return value;
}

/** Places `after` (question id → a whole number ≥ 1) that are sound; undefined for none. */
function cleanAfter(v) {
  if (!isObj(v)) return undefined;
  const out = {};
  for (const k of Object.keys(v)) if (isIdKey(k) && Number.isInteger(v[k]) && v[k] >= 1 && v[k] <= 1e6) out[k] = v[k];
  return out;
}

/** The store: a live binding, replaced by `initStore`. */
export let S = defaults();

let storage = null;
let clock = Date.now;
let randomBytes;

/**
 * Builds the store from stored `text`: the defaults with every usable stored field over them,
 * and the device id, made when there is none (`madeDevice`). `lost`: the text was not taken in
 * whole (no JSON object, a progress field of a wrong type, or values that cannot be).
 */
function load(text, random) {
  const s = defaults();
  const raw = parseOrUndefined(text);
  const parsed = isObj(raw) ? raw : {};
  const madeDevice = !isDev(parsed.dev);
  const dev = madeDevice ? newDevice(random) : parsed.dev;
  const now = clock();
  const drops = {};
  let lost = typeof text === 'string' && !isObj(raw);
  for (const k of Object.keys(parsed)) {
    if (k === '__proto__') continue;
    const v = clean(k, parsed[k], now, drops);
    if (v !== undefined) s[k] = v;
    else if (FIELD_OK[k]) lost = true;
  }
  s.dev = dev;
  return { s, madeDevice, lost: lost || Object.keys(drops).length > 0 };
}

/** The stored text parsed, or undefined when it is no JSON. */
function parseOrUndefined(text) {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/**
 * Loads the store from `storage` (an object with getItem/setItem, or null when storage cannot
 * be reached). When reading fails the defaults stay in memory and saves are skipped, so data that
 * could not be read is never overwritten; stored text not taken in whole is kept aside first. A new device id is saved at once, so that the answers
 * counted under it keep their device. `random` fills a byte array (default: the platform's).
 */
export function initStore({ storage: st = null, now = Date.now, random } = {}) {
  clock = now;
  randomBytes = random;
  let text;
  ({ storage, text } = openStored(st, KEY));
  const { s, madeDevice, lost } = load(text, random);
  S = s;
  // What was not taken in is kept before the first save writes over it; where it cannot be
  // kept, nothing is written.
  if (lost && storage && !keepAside(storage, KEY, text, clock())) storage = null;
  if (madeDevice) save();
  return S;
}

/** The answer records' text written without JSON.stringify's walk (the same text). */
const WRITERS = { ans: answerJson };

/** Writes the whole store; a failing write is ignored. */
export function save() {
  writeStored(storage, KEY, S, WRITERS);
}

/**
 * The time of a new answer to a question last answered at `before` (ms, or undefined): the
 * clock's second, and never before the answer before, whatever the clocks of the devices it came
 * from (within one second its place `c` among the attempts tells the newer).
 */
export function answerTime(now, before) {
  const s = Math.floor(now / 1000);
  return (before === undefined ? s : Math.max(s, Math.floor(before / 1000))) * 1000;
}

/**
 * Updates the answer statistics of `q` without saving; returns whether `choice` was right. The
 * attempt is counted under this device; `n` and `w` are the sums over the devices. The memory
 * state `m` moves by the answer (from the plan's entry for a record older than memory states);
 * `first` tells whether the first answer to the question was right (kept where it is known).
 * An answer after the first is also counted into the learner's calibration `cal`, in the bin of
 * the chance the memory state before it gave and of the attempts before it.
 */
export function tally(q, choice) {
  const ok = choice === q.correct;
  const old = S.ans[q.id];
  // Records are sound (cleaned on load, kept so by every writer): `n` and `w` are the sums of
  // `by`, and one without counts per device would be the earlier version's.
  const src = !old ? {} : old.by || { [OLD_DEVICE]: [old.n, old.w] };
  const mine = src[S.dev];
  const count = Object.freeze([(mine ? mine[0] : 0) + 1, (mine ? mine[1] : 0) + (ok ? 0 : 1)]);
  let by = { ...src, [S.dev]: count };
  if (!mine) by = Object.fromEntries(Object.keys(by).sort().map((k) => [k, by[k]]));
  // Frozen from the start, as storage.js freezes a record once written: then a save need not
  // walk it. The counts of other devices come from the older record.
  for (const k in by) Object.freeze(by[k]);
  const n = (old ? old.n : 0) + 1;
  const w = (old ? old.w : 0) + (ok ? 0 : 1);
  const t = answerTime(clock(), old ? old.t : undefined);
  const entry = Object.prototype.hasOwnProperty.call(P.q, q.id) ? P.q[q.id] : undefined;
  if (old) {
    const before = isMemory(old.m) ? old.m : seedMemory(old, entry);
    S.cal = counted(S.cal, S.dev, rightChance(q, before, (t - old.t) / DAY_MS), old.n, ok);
  }
  const m = memoryAfter(old, entry, t, ok);
  // `c`: the attempts this answer came after and itself, which orders it after every answer this
  // device knew of (also before a reset).
  const c = Math.max(n, S.after && S.after[q.id] ? S.after[q.id] + 1 : 0);
  const rec = { n, w, last: choice, ok, t, d: S.dev, by: Object.freeze(by), c, m: Object.freeze(m) };
  const first = old ? firstOf(old) : ok;
  if (first !== undefined) rec.first = first;
  S.ans[q.id] = Object.freeze(rec);
  return ok;
}

/** Records one answer to question `q` and saves; returns whether it was right. */
export function record(q, choice) {
  const ok = tally(q, choice);
  save();
  return ok;
}

/** Stars `id`, or removes its first occurrence when already starred. */
export function toggleSaved(id) {
  const at = S.saved.indexOf(id);
  if (at >= 0) S.saved.splice(at, 1);
  else S.saved.push(id);
  save();
}

/** Counts the questions of `list` whose latest answer was right and wrong. */
export function progressOf(list) {
  let ok = 0;
  let bad = 0;
  for (const q of list) {
    const r = S.ans[q.id];
    if (!r) continue;
    if (r.ok) ok++;
    else bad++;
  }
  return { ok, bad, total: list.length };
}

/** Whether study mode shows explanations and tips: yes unless the learner switched them off. */
export function showExplain() {
  return S.expl !== false;
}

/** Stores the learner's choice of showing explanations and tips. */
export function setShowExplain(on) {
  S.expl = !!on;
  save();
}

/** Stores the chosen licence class (its key). */
export function setClass(k) {
  S.cls = String(k);
  save();
}

/** Stores the chosen exam structure ("now" or "y27"). */
export function setStructure(m) {
  S.mode = String(m);
  save();
}

/** Stores the colour theme ("dark", "light"; "" follows the system). */
export function setTheme(t) {
  S.theme = String(t);
  save();
}

/** Stores the candidate of the login window: the number, and the name when one is given. */
export function setCandidate({ sbd, name }) {
  if (name !== undefined) S.name = String(name);
  S.sbd = String(sbd);
  save();
}

/** Stores the exam number last picked in the login window. */
export function setLastExam(n) {
  S.lastDe = String(n);
  save();
}

/** Puts the progress fields of a merged or replaced import in place and saves. */
export function takeProgress(progress) {
  for (const k of Object.keys(progress)) {
    if (k !== '__proto__') S[k] = progress[k];
  }
  save();
}

/**
 * Files a finished exam (what `finishExam` returns): its given answers into the answer
 * statistics, its result under `key` (none for a random exam), its entry at the head of the
 * history, which keeps its newest entries only; then saves.
 */
export function fileExam({ entry, answers, key }) {
  for (const a of answers) tally(a.q, a.choice);
  if (key) S.exams[key] = { score: entry.score, total: entry.total, pass: entry.pass, t: entry.t };
  S.history.unshift(entry);
  if (S.history.length > HISTORY_MAX) S.history.length = HISTORY_MAX;
  save();
}

/**
 * Clears answers, saved questions, exam results, history and the calibration counted from the
 * answers; keeps the learner's choices. The device starts anew under a new id: the attempts it
 * counts from now on are counted apart from those under its old id, which other devices may
 * still hold and a merge brings back.
 */
export function resetProgress() {
  // The places the answers had stay behind (this device's own, never exported), so that an answer
  // after the reset still comes after them when a merge brings them back.
  const after = { ...(S.after || {}) };
  for (const id of Object.keys(S.ans)) {
    const r = S.ans[id];
    after[id] = Math.max(after[id] || 0, r.c || r.n);
  }
  if (Object.keys(after).length) S.after = after;
  S.dev = newDevice(randomBytes);
  S.ans = {};
  S.saved = [];
  S.exams = {};
  S.history = [];
  S.cal = {};
  save();
}

/**
 * Takes over the progress another page of this origin has just stored (its answers, saved
 * questions, exam results, history and calibration), keeping this page's own class, structure, theme and login
 * details. Does not save.
 */
export function adoptStored(text) {
  const parsed = safeParse(text);
  // One profile, one device: the id the other page saved is taken too.
  if (isDev(parsed.dev)) S.dev = parsed.dev;
  for (const k of ['ans', 'saved', 'exams', 'history', 'cal']) {
    if (!Object.prototype.hasOwnProperty.call(parsed, k)) continue;
    const v = clean(k, parsed[k], clock());
    if (v !== undefined) S[k] = v;
  }
}
