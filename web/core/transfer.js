// The progress file: what an export holds, and the checks an imported file passes before
// anything changes. No DOM, no storage: the store and the plan are passed in.
import { CHAPTERS } from './chapters.js';
import { cleanPlan } from './plan.js';

export const APP = 'vexaro';
export const FORMAT = 1;
/** Largest file (and largest unpacked hand-over code) taken in, in bytes. */
export const MAX_BYTES = 2 * 1024 * 1024;
/** The progress fields a file carries. */
export const PROGRESS_FIELDS = ['cls', 'mode', 'theme', 'ans', 'saved', 'exams', 'history'];
/** The last question id of the bank. */
export const ID_MAX = CHAPTERS[CHAPTERS.length - 1].to;

const isObj = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);
const isText = (v) => typeof v === 'string';
const isInt = (v, min = -Infinity, max = Infinity) => Number.isInteger(v) && v >= min && v <= max;
const isBool = (v) => typeof v === 'boolean';
const own = (o, k) => Object.prototype.hasOwnProperty.call(o, k);
/** A question id written as the stored maps key it: decimal, no leading zero. */
const isIdKey = (k) => /^[1-9]\d*$/.test(k) && Number(k) <= ID_MAX;

/** Deep copy of plain JSON data. */
const copy = (v) => JSON.parse(JSON.stringify(v));

/** File name of an export made at `t` (milliseconds), in local time: vexaro-tien-do-YYYYMMDD.json. */
export function exportName(t) {
  const d = new Date(t);
  const two = (n) => String(n).padStart(2, '0');
  return 'vexaro-tien-do-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '.json';
}

/**
 * The export object of store `s` and plan `plan` (null when none is stored), made at `t`:
 * { app, format, exported, progress, plan? }.
 */
export function exportObject(s, plan, t) {
  const progress = {};
  for (const k of PROGRESS_FIELDS) progress[k] = copy(s[k]);
  const out = { app: APP, format: FORMAT, exported: new Date(t).toISOString(), progress };
  if (plan) out.plan = copy(plan);
  return out;
}

/** The export file's text: UTF-8 JSON, indented. */
export function exportText(obj) {
  return JSON.stringify(obj, null, 2) + '\n';
}

// Each check returns '' when the value is sound, else what is wrong with it.

function checkRecord(r) {
  if (!isObj(r)) return 'không phải một bản ghi';
  if (!isInt(r.n, 1)) return 'số lần trả lời "n" không hợp lệ';
  if (!isInt(r.w, 0, r.n)) return 'số lần sai "w" không hợp lệ';
  if (!isInt(r.last, 1, 4)) return 'đáp án cuối "last" không hợp lệ';
  if (!isBool(r.ok)) return '"ok" không phải đúng/sai';
  if (!isInt(r.t, 0)) return 'thời điểm "t" không hợp lệ';
  return '';
}

function checkResult(r) {
  if (!isObj(r)) return 'không phải một kết quả';
  if (!isInt(r.score, 0)) return 'điểm "score" không hợp lệ';
  if (!isInt(r.total, 0) || r.score > r.total) return 'số câu "total" không hợp lệ';
  if (!isBool(r.pass)) return '"pass" không phải đúng/sai';
  if (!isInt(r.t, 0)) return 'thời điểm "t" không hợp lệ';
  return '';
}

function checkEntry(h) {
  if (!isObj(h)) return 'không phải một lần thi';
  for (const k of ['cls', 'mode', 'n']) if (!isText(h[k])) return '"' + k + '" không phải chữ';
  const r = checkResult(h);
  if (r) return r;
  if (!isBool(h.lietWrong)) return '"lietWrong" không phải đúng/sai';
  if (own(h, 'lietBlank') && !isBool(h.lietBlank)) return '"lietBlank" không phải đúng/sai';
  if (own(h, 'ids') || own(h, 'sel')) {
    if (!Array.isArray(h.ids) || !h.ids.every((id) => isInt(id, 1, ID_MAX)))
      return 'danh sách câu "ids" không hợp lệ';
    if (!Array.isArray(h.sel) || h.sel.length !== h.ids.length || !h.sel.every((a) => isInt(a, 0, 4)))
      return 'danh sách trả lời "sel" không hợp lệ';
  }
  return '';
}

/** Checks of the progress fields: each gives '' or the reason, with the field's path in it. */
const FIELD_CHECKS = {
  cls: (v) => (isText(v) ? '' : 'không phải chữ'),
  mode: (v) => (isText(v) ? '' : 'không phải chữ'),
  theme: (v) => (isText(v) ? '' : 'không phải chữ'),
  sbd: (v) => (isText(v) ? '' : 'không phải chữ'),
  name: (v) => (isText(v) ? '' : 'không phải chữ'),
  lastDe: (v) => (isText(v) ? '' : 'không phải chữ'),
  ans(v) {
    if (!isObj(v)) return 'không phải một bảng';
    for (const k of Object.keys(v)) {
      if (!isIdKey(k)) return '"' + k + '" không phải số câu';
      const r = checkRecord(v[k]);
      if (r) return 'câu ' + k + ': ' + r;
    }
    return '';
  },
  saved(v) {
    if (!Array.isArray(v)) return 'không phải một danh sách';
    const bad = v.findIndex((id) => !isInt(id, 1, ID_MAX));
    return bad < 0 ? '' : 'mục ' + (bad + 1) + ' không phải số câu';
  },
  exams(v) {
    if (!isObj(v)) return 'không phải một bảng';
    for (const k of Object.keys(v)) {
      if (k.split('|').length !== 3) return 'khóa "' + k + '" không hợp lệ';
      const r = checkResult(v[k]);
      if (r) return '"' + k + '": ' + r;
    }
    return '';
  },
  history(v) {
    if (!Array.isArray(v)) return 'không phải một danh sách';
    for (let i = 0; i < v.length; i++) {
      const r = checkEntry(v[i]);
      if (r) return 'mục ' + (i + 1) + ': ' + r;
    }
    return '';
  },
};

/** What is wrong with a plan, through the plan's own load rules; '' when it is sound. */
function checkPlan(p) {
  if (!isObj(p)) return 'kế hoạch "plan" không phải một bảng';
  if (own(p, 'v') && p.v !== 1) return 'phiên bản kế hoạch "plan.v" không được hỗ trợ';
  const clean = cleanPlan(p);
  if (own(p, 'exam') && p.exam !== clean.exam) return 'ngày thi "plan.exam" không hợp lệ';
  if (own(p, 'q')) {
    if (!isObj(p.q)) return '"plan.q" không phải một bảng';
    for (const k of Object.keys(p.q)) {
      if (!isIdKey(k)) return 'plan.q: "' + k + '" không phải số câu';
      if (!own(clean.q, k)) return 'plan.q: câu ' + k + ' không hợp lệ';
    }
  }
  return '';
}

/**
 * Checks a parsed file. Returns { ok: true, progress, plan, exported } with the progress fields
 * (absent ones as their empty defaults) and the clean plan (null when the file has none), or
 * { ok: false, error } naming what is wrong.
 */
export function checkObject(f) {
  const bad = (error) => ({ ok: false, error });
  if (!isObj(f)) return bad('nội dung không phải một đối tượng JSON');
  if (f.app !== APP) return bad('không phải tệp tiến độ Vexaro (trường "app")');
  if (!own(f, 'format')) return bad('thiếu trường "format"');
  if (f.format !== FORMAT) return bad('định dạng "format" ' + JSON.stringify(f.format) + ' không được hỗ trợ');
  if (!isText(f.exported) || Number.isNaN(Date.parse(f.exported)))
    return bad('thời điểm xuất "exported" không hợp lệ');
  if (!isObj(f.progress)) return bad('thiếu phần "progress"');
  const progress = { cls: 'B', mode: 'now', theme: '', ans: {}, saved: [], exams: {}, history: [] };
  for (const k of Object.keys(f.progress)) {
    if (k === '__proto__') continue;
    const check = FIELD_CHECKS[k];
    if (!check) continue;
    const r = check(f.progress[k]);
    if (r) return bad('progress.' + k + ' ' + (r.startsWith('không') ? r : '— ' + r));
    progress[k] = copy(f.progress[k]);
  }
  let plan = null;
  if (own(f, 'plan')) {
    const r = checkPlan(f.plan);
    if (r) return bad(r);
    plan = cleanPlan(copy(f.plan));
  }
  return { ok: true, progress, plan, exported: f.exported };
}

/** Checks a file's text (the size in bytes is checked by the caller before reading). */
export function checkText(text) {
  if (text.length > MAX_BYTES) return { ok: false, error: 'tệp lớn hơn 2 MB' };
  let f;
  try {
    f = JSON.parse(text);
  } catch {
    return { ok: false, error: 'không đọc được JSON' };
  }
  return checkObject(f);
}

/** What the preview shows of a checked file: counts and the export time. */
export function summary(c) {
  return {
    answered: Object.keys(c.progress.ans).length,
    saved: new Set(c.progress.saved).size,
    exams: Object.keys(c.progress.exams).length,
    history: c.progress.history.length,
    plan: c.plan ? Object.keys(c.plan.q).length : 0,
    exported: c.exported,
  };
}
