// The progress file: what an export holds, and the checks an imported file passes before
// anything changes. No DOM, no storage: the store and the plan are passed in.
import { cleanPlan } from './plan.js';
import { dayOf } from './plan-rules.js';
import {
  calFault,
  cleanAns,
  cleanCal,
  cleanExams,
  cleanHistory,
  cleanSaved,
  OLD_DEVICE,
  deviceOf,
  entryFault,
  impossibleScores,
  isDev,
  isIdKey,
  isResultKey,
  recordFault,
  resultFault,
} from './records.js';
import { isObj, own } from './values.js';

export const APP = 'vexaro';
/** The format written; format 1 (one count per question) is still read. */
export const FORMAT = 2;
/** Largest file (and largest unpacked hand-over code) taken in, in bytes. */
export const MAX_BYTES = 2 * 1024 * 1024;
/**
 * The progress fields a file carries. The candidate's name goes along so that a teacher's class
 * names the learner; an import never takes it over.
 */
export const PROGRESS_FIELDS = ['cls', 'mode', 'theme', 'dev', 'name', 'ans', 'saved', 'exams', 'history', 'cal'];

const isText = (v) => typeof v === 'string';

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
  const exported = new Date(t).toISOString();
  const dev = isDev(s.dev) ? s.dev : deviceOf(exported);
  const progress = {};
  for (const k of PROGRESS_FIELDS) if (s[k] !== undefined) progress[k] = copy(s[k]);
  progress.dev = dev;
  // What is broken in the store, or cannot be at the export's time, is left out, never passed on.
  progress.ans = cleanAns(progress.ans, dev, t);
  progress.saved = cleanSaved(progress.saved);
  progress.exams = cleanExams(progress.exams, t);
  progress.history = cleanHistory(progress.history, t);
  progress.cal = cleanCal(progress.cal);
  const out = { app: APP, format: FORMAT, exported, progress };
  if (plan) out.plan = cleanPlan(copy(plan), dayOf(t));
  return out;
}

/** The export file's text: UTF-8 JSON, indented. */
export function exportText(obj) {
  return JSON.stringify(obj, null, 2) + '\n';
}

const text = (v) => (isText(v) ? '' : 'không phải chữ');

/**
 * Checks of the progress fields: each gives the reason, with the field's path in it, or ''.
 * Records of ids outside the bank, saved ids that are no bank ids or repeat, results with
 * impossible scores and history past its size are no reason: taking the field drops them.
 */
const FIELD_CHECKS = {
  cls: text,
  mode: text,
  theme: text,
  sbd: text,
  name: text,
  lastDe: text,
  dev: (v) => (isDev(v) ? '' : 'mã thiết bị không hợp lệ'),
  ans(v) {
    if (!isObj(v)) return 'không phải một bảng';
    for (const k of Object.keys(v)) {
      const r = isIdKey(k) ? recordFault(v[k]) : '';
      if (r) return 'câu ' + k + ': ' + r;
    }
    return '';
  },
  saved: (v) => (Array.isArray(v) ? '' : 'không phải một danh sách'),
  exams(v) {
    if (!isObj(v)) return 'không phải một bảng';
    for (const k of Object.keys(v)) {
      if (!isResultKey(k)) return 'khóa "' + k + '" không hợp lệ';
      const r = impossibleScores(v[k]) ? '' : resultFault(v[k]);
      if (r) return '"' + k + '": ' + r;
    }
    return '';
  },
  history(v) {
    if (!Array.isArray(v)) return 'không phải một danh sách';
    for (let i = 0; i < v.length; i++) {
      const r = impossibleScores(v[i]) ? '' : entryFault(v[i]);
      if (r) return 'mục ' + (i + 1) + ': ' + r;
    }
    return '';
  },
  cal: calFault,
};

/**
 * How a checked field is taken: its sound part; `dev` names the device of counts without one;
 * values that cannot be on this device's clock `now` are dropped and counted in `drops`.
 */
const TAKE = {
  ans: (v, dev, now, drops) => cleanAns(v, dev, now, drops),
  saved: cleanSaved,
  exams: (v, dev, now, drops) => cleanExams(v, now, drops),
  history: (v, dev, now, drops) => cleanHistory(v, now, drops),
  cal: (v) => cleanCal(v),
};

/** Why values were dropped on taking a file in, as the preview says it. */
export const DROP_WHY = {
  early: 'thời điểm trước 07/5/2025, ngày của bộ câu hỏi',
  ahead: 'thời điểm muộn hơn đồng hồ của thiết bị này quá một ngày',
  count: 'số lần trả lời hoặc số câu của bài thi lớn quá mức có thể có',
  day: 'ngày trong kế hoạch ôn tập nằm ngoài khoảng kế hoạch có thể giữ',
};

/** The preview's line on the values dropped (`dropped`: reason → count), or '' for none. */
export function droppedText(dropped) {
  const parts = Object.keys(DROP_WHY)
    .filter((k) => dropped && dropped[k] > 0)
    .map((k) => dropped[k] + ' vì ' + DROP_WHY[k]);
  if (!parts.length) return '';
  const total = Object.keys(DROP_WHY).reduce((n, k) => n + ((dropped && dropped[k]) || 0), 0);
  return 'Bỏ qua ' + total + ' mục có giá trị không thể có: ' + parts.join('; ') + '.';
}

/** What is wrong with a plan, through the plan's own load rules; '' when it is sound. */
function checkPlan(p) {
  if (!isObj(p)) return 'kế hoạch "plan" không phải một bảng';
  if (own(p, 'v') && p.v !== 1) return 'phiên bản kế hoạch "plan.v" không được hỗ trợ';
  const clean = cleanPlan(p);
  if (own(p, 'exam') && p.exam !== clean.exam) return 'ngày thi "plan.exam" không hợp lệ';
  if (own(p, 'q')) {
    if (!isObj(p.q)) return '"plan.q" không phải một bảng';
    for (const k of Object.keys(p.q)) {
      if (isIdKey(k) && !own(clean.q, k)) return 'plan.q: câu ' + k + ' không hợp lệ';
    }
  }
  return '';
}

/**
 * Checks a parsed file. Returns { ok: true, progress, plan, exported, dropped } with the progress
 * fields (absent ones as their empty defaults), the clean plan (null when the file has none) and
 * the count of values dropped per reason (`DROP_WHY`) as they cannot be on this device's clock
 * `now`, or { ok: false, error } naming what is wrong.
 */
export function checkObject(f, now = Date.now()) {
  const bad = (error) => ({ ok: false, error });
  if (!isObj(f)) return bad('nội dung không phải tiến độ ôn tập');
  if (f.app !== APP) return bad('nội dung không phải tiến độ ôn tập của Vexaro');
  if (!own(f, 'format')) return bad('nội dung thiếu số phiên bản, có thể đã bị sửa hoặc mất một phần');
  if (f.format !== FORMAT && f.format !== 1)
    return bad(
      Number.isInteger(f.format) && f.format > FORMAT
        ? 'nội dung do một phiên bản Vexaro mới hơn tạo ra; hãy cập nhật Vexaro rồi nhập lại'
        : 'nội dung có số phiên bản không nhận ra (' + JSON.stringify(f.format) + '), có thể đã bị sửa',
    );
  if (!isText(f.exported) || Number.isNaN(Date.parse(f.exported)))
    return bad('nội dung thiếu thời điểm xuất hoặc thời điểm ấy không đọc được, có thể đã bị sửa');
  if (!isObj(f.progress)) return bad('nội dung không có phần tiến độ ôn tập');
  const progress = { cls: 'B', mode: 'now', theme: '', ans: {}, saved: [], exams: {}, history: [], cal: {} };
  for (const k of Object.keys(f.progress)) {
    if (k === '__proto__') continue;
    const check = FIELD_CHECKS[k];
    if (!check) continue;
    const r = check(f.progress[k]);
    if (r) return bad('một phần tiến độ bị hỏng, có thể đã bị sửa (chi tiết: progress.' + k + ' ' + (r.startsWith('không') ? r : '— ' + r) + ')');
  }
  // Counts without a device (a format 1 file's, a version 1 code's) are OLD_DEVICE's, as an
  // earlier version's store counts them on load: the same profile counts once whichever way it came.
  const dev = f.format === 1 || !isDev(f.progress.dev) ? OLD_DEVICE : f.progress.dev;
  const dropped = {};
  for (const k of Object.keys(f.progress)) {
    if (k === '__proto__' || !FIELD_CHECKS[k]) continue;
    progress[k] = TAKE[k] ? TAKE[k](f.progress[k], dev, now, dropped) : copy(f.progress[k]);
  }
  let plan = null;
  if (own(f, 'plan')) {
    const r = checkPlan(f.plan);
    if (r) return bad('kế hoạch ôn tập bị hỏng, có thể đã bị sửa (chi tiết: ' + r + ')');
    plan = cleanPlan(copy(f.plan), dayOf(now), dropped);
  }
  return { ok: true, progress, plan, exported: f.exported, dropped };
}

/** Checks a file's text (the size in bytes is checked by the caller before reading); `now` as for `checkObject`. */
export function checkText(text, now) {
  if (text.length > MAX_BYTES) return { ok: false, error: 'tệp lớn hơn 2 MB' };
  let f;
  try {
    f = JSON.parse(text);
  } catch {
    return { ok: false, error: 'không đọc được nội dung, tệp bị hỏng hoặc không phải tệp tiến độ' };
  }
  return checkObject(f, now);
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
