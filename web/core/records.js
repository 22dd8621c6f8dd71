// The stored records and their soundness: answer statistics records with their per-device
// counts, fixed-exam results, history entries, device ids, calibration counts. Cleaning drops what is broken and
// keeps the rest; the checks name what is wrong. Pure: no storage, no clock.
import { CHAPTERS } from './chapters.js';
import { toBase64url } from './base64url.js';
import { isBins } from './calibration.js';
import { isMemory } from './memory.js';
import { DAY_MS, isObj, own } from './values.js';

/** The last question id of the bank. */
export const ID_MAX = CHAPTERS[CHAPTERS.length - 1].to;
/** Finished exams the history keeps, newest first. */
export const HISTORY_MAX = 100;

const isText = (v) => typeof v === 'string';
const isInt = (v, min = -Infinity, max = Infinity) => Number.isInteger(v) && v >= min && v <= max;
const isBool = (v) => typeof v === 'boolean';

/**
 * The first moment of the bank's day (07/5/2025, the date of Công văn 2262/CSGT-P5) anywhere on
 * earth (UTC+14), in milliseconds: no answer to the bank, and no exam of it, can be older.
 */
export const TIME_MIN = Date.UTC(2025, 4, 7) - 14 * 3600000;
/** How far a time may lie ahead of this device's clock: another device's clock may run ahead. */
export const AHEAD_MAX = DAY_MS;
/** Attempts of one question (of one device, or of all) beyond any real use. */
export const COUNT_MAX = 1e6;

/**
 * Why a time cannot be, or '': 'early' before the bank's day, 'ahead' more than AHEAD_MAX after
 * `now` (a clock that is itself before the bank's day is not trusted for this).
 */
export function timeAbsurd(t, now) {
  if (t < TIME_MIN) return 'early';
  if (now >= TIME_MIN && t > now + AHEAD_MAX) return 'ahead';
  return '';
}

/**
 * Why a sound answer record (one that passed `recordFault`) cannot be, or '': its time, or
 * 'count' for attempts beyond COUNT_MAX.
 */
export function answerAbsurd(r, now) {
  if (own(r, 'by')) {
    let n = 0;
    for (const k of Object.keys(r.by)) n += r.by[k][0];
    if (!(n <= COUNT_MAX)) return 'count';
  } else if (r.n > COUNT_MAX) return 'count';
  return timeAbsurd(r.t, now);
}

/** Why a sound result or history entry cannot be, or '': its time, or 'count' for more questions than the bank has. */
export function resultAbsurd(r, now) {
  if (r.total > ID_MAX) return 'count';
  return timeAbsurd(r.t, now);
}

/** Adds one dropped value under `why` to the tally `drops` (an object, or undefined for none). */
export function noteDrop(drops, why) {
  if (drops) drops[why] = (drops[why] || 0) + 1;
}

/** A question id written as the stored maps key it: decimal, no leading zero, within the bank. */
export const isIdKey = (k) => /^[1-9]\d*$/.test(k) && Number(k) <= ID_MAX;
/** A question id as a number within the bank. */
export const isId = (v) => isInt(v, 1, ID_MAX);

/** A device id: 8 base64url characters. */
export const isDev = (v) => isText(v) && /^[A-Za-z0-9_-]{8}$/.test(v);

/**
 * The device that stands for every count kept without one (stores, files and codes of the
 * version before counts per device): whichever way such data arrives, its counts meet under this
 * one id, so a merge takes them once.
 */
export const OLD_DEVICE = 'Vexaro-1';

/** A new random device id. */
export function newDevice(random = (b) => globalThis.crypto.getRandomValues(b)) {
  return toBase64url(random(new Uint8Array(6)));
}

/** 32-bit FNV-1a of a text's UTF-16 units, from offset `h`. */
function fnv(text, h) {
  for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 16777619) >>> 0;
  return h;
}

/** The device id that stands for a text (the same text, the same id). */
export function deviceOf(text) {
  const a = fnv(text, 2166136261);
  const b = fnv(text, 0x9e3779b9);
  return toBase64url(Uint8Array.from([a >>> 24, a >>> 16, a >>> 8, b >>> 24, b >>> 16, b >>> 8]));
}

// Each check returns '' when the value is sound, else what is wrong with it.

/** What is wrong with a record's per-device counts `by`, or ''. */
function byFault(by) {
  if (!isObj(by)) return 'số lần theo thiết bị "by" không phải một bảng';
  const devs = Object.keys(by);
  if (!devs.length) return 'số lần theo thiết bị "by" trống';
  for (const k of devs) {
    const c = by[k];
    if (!isDev(k)) return 'thiết bị "' + k + '" không hợp lệ';
    if (!Array.isArray(c) || c.length !== 2 || !isInt(c[0], 1) || !isInt(c[1], 0, c[0]))
      return 'số lần của thiết bị "' + k + '" không hợp lệ';
  }
  return '';
}

/** What is wrong with an answer statistics record, or ''. */
export function recordFault(r) {
  if (!isObj(r)) return 'không phải một bản ghi';
  if (own(r, 'by')) {
    const b = byFault(r.by);
    if (b) return b;
    if (own(r, 'd') && !(isDev(r.d) && own(r.by, r.d))) return 'thiết bị "d" không hợp lệ';
  } else {
    if (!isInt(r.n, 1)) return 'số lần trả lời "n" không hợp lệ';
    if (!isInt(r.w, 0, r.n)) return 'số lần sai "w" không hợp lệ';
  }
  if (!isInt(r.last, 1, 4)) return 'đáp án cuối "last" không hợp lệ';
  if (!isBool(r.ok)) return '"ok" không phải đúng/sai';
  if (!isInt(r.t, 0)) return 'thời điểm "t" không hợp lệ';
  if (own(r, 'c') && !isInt(r.c, 1, 1e6)) return 'số thứ tự "c" không hợp lệ';
  if (own(r, 'm') && !isMemory(r.m)) return 'trạng thái ghi nhớ "m" không hợp lệ';
  if (own(r, 'first') && !isBool(r.first)) return '"first" không phải đúng/sai';
  return '';
}

/**
 * The sound form of a record that passed `recordFault`: the newest answer (`last`, `ok`, `t`),
 * its device `d`, the counts per device `by` (device id → [attempts, wrong], ids in order) and
 * `n`, `w`, their sums; where the record has them, the newest answer's place `c` among the
 * question's attempts (the attempts its device knew of with it), the memory state `m` and
 * whether the first answer was right, `first`. Times are kept to the second. A record without
 * counts per device counts as device `dev`'s.
 */
export function soundRecord(r, dev) {
  const src = own(r, 'by') ? r.by : { [dev]: [r.n, r.w] };
  const by = {};
  let n = 0;
  let w = 0;
  for (const k of Object.keys(src).sort()) {
    by[k] = [src[k][0], src[k][1]];
    n += src[k][0];
    w += src[k][1];
  }
  const devs = Object.keys(by);
  const d = isDev(r.d) && own(by, r.d) ? r.d : own(by, dev) ? dev : devs[devs.length - 1];
  const out = { n, w, last: r.last, ok: r.ok, t: Math.floor(r.t / 1000) * 1000, d, by };
  if (own(r, 'c')) out.c = r.c;
  if (own(r, 'm')) out.m = [r.m[0], r.m[1]];
  if (own(r, 'first')) out.first = r.first;
  return out;
}

const isNum = (v) => typeof v === 'number' && Number.isFinite(v);
const ANSWER_KEYS = ['n', 'w', 'last', 'ok', 't', 'd', 'by'];
/** Fields a sound record may carry after those, in this order, and their JSON text or undefined. */
const ANSWER_EXTRAS = {
  c: (v) => (isNum(v) ? String(v) : undefined),
  m: (v) =>
    Array.isArray(v) && v.length === 2 && isNum(v[0]) && isNum(v[1]) && typeof v.toJSON !== 'function'
      ? '[' + v[0] + ',' + v[1] + ']'
      : undefined,
  first: (v) => (isBool(v) ? String(v) : undefined),
};
const EXTRA_ORDER = Object.keys(ANSWER_EXTRAS);

/**
 * The JSON text of an answer record in the sound form (`soundRecord`, the store's `tally`), as
 * JSON.stringify writes it but without its walk over any value; undefined for a value not in that
 * form (JSON.stringify writes it then). Device ids need no escapes.
 */
export function answerJson(r) {
  const keys = Object.keys(r);
  if (keys.length < 7) return undefined;
  for (let i = 0; i < 7; i++) if (keys[i] !== ANSWER_KEYS[i]) return undefined;
  const { n, w, last, ok, t, d, by } = r;
  if (!isNum(n) || !isNum(w) || !isNum(last) || !isNum(t) || !isBool(ok) || !isDev(d)) return undefined;
  if (!isObj(by) || typeof by.toJSON === 'function' || typeof r.toJSON === 'function') return undefined;
  let counts = '';
  for (const k of Object.keys(by)) {
    const c = by[k];
    if (!isDev(k) || !Array.isArray(c) || c.length !== 2 || !isNum(c[0]) || !isNum(c[1])) return undefined;
    counts += (counts === '' ? '"' : ',"') + k + '":[' + c[0] + ',' + c[1] + ']';
  }
  // The optional fields, each at most once and in their order.
  let tail = '';
  let at = 0;
  for (let i = 7; i < keys.length; i++) {
    const k = keys[i];
    const place = EXTRA_ORDER.indexOf(k, at);
    if (place < 0) return undefined;
    at = place + 1;
    const text = ANSWER_EXTRAS[k](r[k]);
    if (text === undefined) return undefined;
    tail += ',"' + k + '":' + text;
  }
  return '{"n":' + n + ',"w":' + w + ',"last":' + last + ',"ok":' + ok + ',"t":' + t + ',"d":"' + d + '","by":{' + counts + '}' + tail + '}';
}

/**
 * Whether the first answer of record `r` was right: its mark where it has one, else what its
 * counts make sure of (never wrong: right; always wrong: wrong), else undefined.
 */
export function firstOf(r) {
  if (typeof r.first === 'boolean') return r.first;
  return r.w === 0 ? true : r.w === r.n ? false : undefined;
}

/** Whether a result's scores are whole numbers that cannot be: negative, or the score above the total. */
export const impossibleScores = (r) =>
  isObj(r) && isInt(r.score) && isInt(r.total) && (r.score < 0 || r.total < 0 || r.score > r.total);

/** What is wrong with a fixed-exam result (or the result part of a history entry), or ''. */
export function resultFault(r) {
  if (!isObj(r)) return 'không phải một kết quả';
  if (!isInt(r.score, 0)) return 'điểm "score" không hợp lệ';
  if (!isInt(r.total, 0) || r.score > r.total) return 'số câu "total" không hợp lệ';
  if (!isBool(r.pass)) return '"pass" không phải đúng/sai';
  if (!isInt(r.t, 0)) return 'thời điểm "t" không hợp lệ';
  return '';
}

/** A results-map key: class, structure and exam number between two vertical bars. */
export const isResultKey = (k) => k.split('|').length === 3;

/** What is wrong with a history entry, or ''. */
export function entryFault(h) {
  if (!isObj(h)) return 'không phải một lần thi';
  for (const k of ['cls', 'mode', 'n']) if (!isText(h[k])) return '"' + k + '" không phải chữ';
  const r = resultFault(h);
  if (r) return r;
  if (!isBool(h.lietWrong)) return '"lietWrong" không phải đúng/sai';
  if (own(h, 'lietBlank') && !isBool(h.lietBlank)) return '"lietBlank" không phải đúng/sai';
  if (own(h, 'ids') || own(h, 'sel')) {
    if (!Array.isArray(h.ids) || !h.ids.every(isId)) return 'danh sách câu "ids" không hợp lệ';
    if (!Array.isArray(h.sel) || h.sel.length !== h.ids.length || !h.sel.every((a) => isInt(a, 0, 4)))
      return 'danh sách trả lời "sel" không hợp lệ';
  }
  return '';
}

/** Seconds of a time in milliseconds: history entries and results match to the second. */
export const sec = (t) => Math.floor(t / 1000);

/** The same exam entry: same class, structure, exam number and finish second. */
export function entryKey(h) {
  return h.cls + '|' + h.mode + '|' + h.n + '|' + sec(h.t);
}

/** History order: newest second first, then by entry key, so that any two sides sort alike. */
export function historyOrder(a, b) {
  const ka = entryKey(a);
  const kb = entryKey(b);
  return sec(b.t) - sec(a.t) || (ka < kb ? -1 : ka > kb ? 1 : 0);
}

/** Newest first, cut to the history's size. */
export const newestFirst = (list) => list.slice().sort(historyOrder).slice(0, HISTORY_MAX);

// Cleaning: the sound part of a stored value, as fresh objects.

// With a clock `now` given (ms), values that cannot be (`answerAbsurd`, `resultAbsurd`) are
// dropped as well, each counted in `drops` under its reason.

/** Answer records of bank questions that are sound, in their sound form. */
export function cleanAns(v, dev, now, drops) {
  const out = {};
  if (!isObj(v)) return out;
  for (const k of Object.keys(v)) {
    if (!isIdKey(k) || recordFault(v[k])) continue;
    const why = now === undefined ? '' : answerAbsurd(v[k], now);
    if (why) noteDrop(drops, why);
    else out[k] = soundRecord(v[k], dev);
  }
  return out;
}

/** Whether result or entry `r` (sound in form) can be; if not, counted in `drops`. */
function possible(r, now, drops) {
  const why = now === undefined ? '' : resultAbsurd(r, now);
  if (why) noteDrop(drops, why);
  return !why;
}

/** Saved bank ids, each once, in saving order. */
export function cleanSaved(v) {
  return Array.isArray(v) ? [...new Set(v.filter(isId))] : [];
}

/** Sound results under well-formed keys. */
export function cleanExams(v, now, drops) {
  const out = {};
  if (!isObj(v)) return out;
  for (const k of Object.keys(v)) {
    if (k !== '__proto__' && isResultKey(k) && !resultFault(v[k]) && possible(v[k], now, drops)) out[k] = { ...v[k] };
  }
  return out;
}

/** Sound entries, the newest `HISTORY_MAX` of them, newest first. */
export function cleanHistory(v, now, drops) {
  if (!Array.isArray(v)) return [];
  const sound = v.filter((h) => !entryFault(h) && possible(h, now, drops));
  return sound.length > HISTORY_MAX ? newestFirst(sound) : sound.map((h) => ({ ...h }));
}

/** What is wrong with the calibration counts `cal` (device id → bins), or ''. */
export function calFault(v) {
  if (!isObj(v)) return 'không phải một bảng';
  for (const k of Object.keys(v)) {
    if (!isDev(k)) return 'thiết bị "' + k + '" không hợp lệ';
    if (!isBins(v[k]))
      return 'số lần đúng theo mức dự báo của thiết bị "' + k + '" không hợp lệ';
  }
  return '';
}

/** The calibration counts of sound devices, as fresh arrays, device ids in order. */
export function cleanCal(v) {
  const out = {};
  if (!isObj(v)) return out;
  for (const k of Object.keys(v).sort()) {
    if (isDev(k) && isBins(v[k])) out[k] = v[k].map((c) => [c[0], c[1]]);
  }
  return out;
}
