// The hand-over code's content: the walk over a progress file's fields that writes them as small
// numbers through the range coder, or reads them back, with the same calls either way.
// What the content drops against the file: the minutes and seconds of answer times but on the
// two newest days (answers are ordered by hour, then by second where both sides have it, else by
// their place among the attempts), the milliseconds of exam times
// (entries and results match to the second), the question lists and answers of past exams
// (`ids`, `sel`: a file brings them), and fields the app does not write. Versions 1 and 2 kept an
// answer's time of day for the newest day only.
import { fromBase64url, toBase64url } from './base64url.js';
import { CAL_BINS } from './calibration.js';
import { Model, family } from './range-coder.js';
import { M_D_MAX, M_D_MIN, M_Q_MAX, M_Q_MIN } from './memory.js';
import { ID_MAX, isDev, sec } from './records.js';
import { APP, FORMAT } from './transfer.js';
import { DAY_MS, own } from './values.js';

/**
 * The content version this app writes; versions 1 (one count per question) and 2 (times of day
 * of the newest day only) are still read.
 */
export const VERSION = 3;

const HOUR = 3600000;

/** Local day number of a time in milliseconds. */
function dayOfTime(t) {
  const d = new Date(t);
  return Math.round(Date.UTC(d.getFullYear(), d.getMonth(), d.getDate()) / DAY_MS);
}

/** Local noon (or `hour`) of a day number, in milliseconds. */
function timeOfDay(day, hour = 12) {
  const u = new Date(day * DAY_MS);
  return new Date(u.getUTCFullYear(), u.getUTCMonth(), u.getUTCDate(), hour).getTime();
}

// Version 3 days are those of Vietnam's time (UTC+7, no summer time), the same for any device,
// so that a time comes back exactly wherever the code is read.
const VN = 7 * 3600000;
const vnDay = (t) => Math.floor((t + VN) / DAY_MS);
const vnMidnight = (day) => day * DAY_MS - VN;

const dayOfText = (s) =>
  Math.round(Date.UTC(+s.slice(0, 4), +s.slice(5, 7) - 1, +s.slice(8, 10)) / DAY_MS);
const textOfDay = (day) => new Date(day * DAY_MS).toISOString().slice(0, 10);

const zig = (n) => (n >= 0 ? 2 * n : -2 * n - 1);
const unzig = (z) => (z % 2 === 0 ? z / 2 : -(z + 1) / 2);

/**
 * Answer code of a record: 0 = right (the answer is the question's correct one), 1..4 = wrong
 * with that answer, 5..8 = marked right with that answer (when the bank's key differs).
 */
function answerCode(r, correct) {
  if (r.ok && r.last === correct) return 0;
  return r.ok ? 4 + r.last : r.last;
}

/**
 * The content of the first version (one count per question, no take-up day), after its version
 * number written with the model `head`.
 */
function walk1(io, src, correct, head) {
  const w = !!src;
  const p = w ? src.progress : null;
  const plan = w ? src.plan || null : null;
  const M = {
    head,
    text: new Model(),
    n: new Model(),
    w: family(),
    code: new Model(),
    same: new Model(),
    day: new Model(),
    box: family(),
    l: new Model(),
    u: family(),
    saved: new Model(),
    hidx: family(),
    total: family(),
    miss: family(),
    flags: family(),
    t: new Model(),
    ref: new Model(),
  };

  const exported = io.upto(M.head, w ? sec(Date.parse(src.exported)) : 0, 2 ** 42);
  const progress = {
    cls: io.text(M.text, w && p.cls),
    mode: io.text(M.text, w && p.mode),
    theme: io.text(M.text, w && p.theme),
    ans: {},
    saved: [],
    exams: {},
    history: [],
  };
  const file = { app: APP, format: 1, exported: new Date(exported * 1000).toISOString(), progress };

  // Answers and plan boxes, one slot per question id 1..slots.
  let slots = 0;
  let day0 = 0;
  if (w) {
    for (const k of Object.keys(p.ans)) {
      slots = Math.max(slots, Number(k));
      day0 = Math.max(day0, dayOfTime(p.ans[k].t));
    }
    for (const k of plan ? Object.keys(plan.q) : []) {
      const e = plan.q[k];
      slots = Math.max(slots, Number(k));
      day0 = Math.max(day0, dayOfText(e.l), e.u ? dayOfText(e.u) : 0);
    }
  }
  slots = io.upto(M.head, slots, ID_MAX);
  day0 = io.upto(M.head, day0, 10 ** 6);
  const hasPlan = io.bit(M.head.at('plan'), plan ? 1 : 0);
  const outPlan = hasPlan ? { v: 1, exam: io.text(M.text, w && plan.exam), q: {} } : null;
  let prevDay = day0;
  for (let id = 1; id <= slots; id++) {
    const r = w && own(p.ans, id) ? p.ans[id] : null;
    const n = io.int(M.n, r ? r.n : 0);
    let day = day0;
    let code = -1;
    if (n > 0) {
      code = io.upto(M.code, r ? answerCode(r, correct(id)) : 0, 8);
      const ok = code === 0 || code > 4;
      const wrong = io.upto(M.w((ok ? 'r' : 'w') + Math.min(n, 4)), r ? r.w : 0, n);
      const rd = r ? dayOfTime(r.t) : 0;
      if (io.bit(M.same.at(0), r ? (rd === prevDay ? 1 : 0) : 0)) day = prevDay;
      else day = day0 - io.upto(M.day, r ? day0 - rd : 0, day0 + 1);
      prevDay = day;
      const last = code === 0 ? correct(id) : code > 4 ? code - 4 : code;
      // Times before 1970 do not exist: the local day of time 0 may begin before it.
      progress.ans[id] = { n, w: wrong, last, ok, t: Math.max(0, timeOfDay(day)) };
    }
    if (!hasPlan) continue;
    const e = w && own(plan.q, id) ? plan.q[id] : null;
    const box = io.upto(M.box(code === 0 ? 0 : code < 0 ? 1 : 2), e ? e.b + 1 : 0, 6);
    if (!box) continue;
    const l = day - unzig(io.int(M.l, e ? zig(day - dayOfText(e.l)) : 0));
    const uz = io.int(M.u(box), e ? (e.u ? 1 + zig(l - dayOfText(e.u)) : 0) : 0);
    outPlan.q[id] = { b: box - 1, l: textOfDay(l), u: uz ? textOfDay(l - unzig(uz - 1)) : '' };
  }
  if (outPlan) file.plan = outPlan;

  walkRest(io, M, p, progress, 1, (s) => io.text(M.text, s));
  return file;
}

/**
 * A whole number of either sign: the sign, then the size (a sign that stays the same costs next
 * to nothing, where the interleaved signs of `zig` cost a bit each until learnt).
 */
function signed(io, model, v) {
  const neg = io.bit(model.at('-'), v < 0 ? 1 : 0);
  const m = io.int(model, neg ? -v - 1 : v);
  return neg ? -m - 1 : m;
}

/**
 * Saved questions, history and results; `text(s)` writes or reads one text of the history's
 * table; version 1 writes the exam times through `zig`.
 */
function walkRest(io, M, p, progress, version, text) {
  const w = !!p;
  const saved = io.upto(M.head, w ? p.saved.length : 0, 10000);
  let prev = 0;
  for (let k = 0; k < saved; k++) {
    prev += unzig(io.int(M.saved, w ? zig(p.saved[k] - prev) : 0));
    progress.saved.push(prev);
  }

  // History: class, structure and exam number through a table of the texts used.
  const texts = [];
  if (w) {
    for (const h of p.history)
      for (const t of [h.cls, h.mode, h.n]) if (!texts.includes(t)) texts.push(t);
  }
  const T = io.upto(M.head, texts.length, 10000);
  for (let k = 0; k < T; k++) texts[k] = text(texts[k]);
  const H = io.upto(M.head, w ? p.history.length : 0, 10000);
  let last = 0;
  for (let k = 0; k < H; k++) {
    const h = w ? p.history[k] : null;
    const pick = (field) => texts[io.upto(M.hidx(field), h ? texts.indexOf(h[field]) : 0, T - 1)];
    const cls = pick('cls');
    const mode = pick('mode');
    const n = pick('n');
    const total = io.upto(M.total(mode), h ? h.total : 0, 10000);
    const miss = io.upto(M.miss(mode), h ? h.total - h.score : 0, total);
    // pass, wrong critical question, and whether (4) and how (8) the entry tells a blank one.
    const blank = h && typeof h.lietBlank === 'boolean' ? 4 + (h.lietBlank ? 8 : 0) : 0;
    const flags = io.upto(M.flags(Math.min(miss, 8)), h ? (h.pass ? 1 : 0) + (h.lietWrong ? 2 : 0) + blank : 0, 15);
    const dt = h ? last - sec(h.t) : 0;
    last -= version === 1 ? unzig(io.int(M.t, zig(dt))) : signed(io, M.t, dt);
    // The chance predicted at the exam's start, in thousandths (0: none).
    const hasPred = h && typeof h.pred === 'number' && h.pred >= 0 && h.pred <= 1;
    const pred = version >= 3 ? io.upto(M.pred, hasPred ? Math.round(h.pred * 1000) + 1 : 0, 1001) : 0;
    progress.history.push({
      cls,
      mode,
      n,
      score: total - miss,
      total,
      pass: (flags & 1) === 1,
      lietWrong: (flags & 2) === 2,
      ...(flags & 4 ? { lietBlank: (flags & 8) === 8 } : {}),
      t: last * 1000,
      ...(pred ? { pred: (pred - 1) / 1000 } : {}),
    });
  }

  // Results: most repeat a history entry, which is then named by its place.
  const same = (h, key, r) =>
    h.cls + '|' + h.mode + '|' + h.n === key &&
    h.score === r.score &&
    h.total === r.total &&
    h.pass === r.pass &&
    sec(h.t) === sec(r.t);
  const keys = w ? Object.keys(p.exams) : [];
  const E = io.upto(M.head, keys.length, 100000);
  let prevR = last;
  for (let k = 0; k < E; k++) {
    const r = w ? p.exams[keys[k]] : null;
    const at = io.upto(M.ref, r ? p.history.findIndex((h) => same(h, keys[k], r)) + 1 : 0, H);
    let key;
    let res;
    if (at > 0) {
      const h = progress.history[at - 1];
      key = h.cls + '|' + h.mode + '|' + h.n;
      res = { score: h.score, total: h.total, pass: h.pass, t: h.t };
    } else {
      // Version 3: the key's three parts as words, the time apart from the result's before.
      key = version >= 3 ? resultKey(io, M, keys[k]) : io.text(M.text, keys[k]);
      const total = io.upto(M.total('x'), r ? r.total : 0, 10000);
      const miss = io.upto(M.miss('x'), r ? r.total - r.score : 0, total);
      const pass = io.bit(M.flags('x').at(0), r && r.pass ? 1 : 0) === 1;
      let t;
      if (version >= 3) {
        prevR -= signed(io, M.rt, r ? prevR - sec(r.t) : 0);
        t = prevR;
      } else t = io.upto(M.head, r ? sec(r.t) : 0, 2 ** 42);
      res = { score: total - miss, total, pass, t: t * 1000 };
    }
    if (key !== '__proto__') progress.exams[key] = res;
  }
}

/** A results-map key (three parts between vertical bars) as its parts, each as a word. */
function resultKey(io, M, key) {
  const parts = io.w ? key.split('|') : [];
  return [0, 1, 2].map((k) => word(io, M.rk(k), parts[k])).join('|');
}

/**
 * Texts the stores hold most (class keys, structures, exam numbers, themes), written by their
 * place. Fixed with the version: a code made today must read the same later.
 */
const WORDS = [
  'A1', 'A', 'B1', 'B', 'C1', 'C', 'D1', 'D2', 'D', 'BE', 'C1E', 'CE', 'D1E', 'D2E', 'DE',
  'now', 'y27', 'r', '', 'dark', 'light',
  ...Array.from({ length: 20 }, (_, k) => String(k + 1)),
];

/** A text: its place among `WORDS` (0 for none), else the text itself. */
function word(io, model, s) {
  const at = io.upto(model, io.w ? WORDS.indexOf(s) + 1 : 0, WORDS.length);
  return at ? WORDS[at - 1] : io.text(model, s);
}

/** A device id (8 base64url characters) as its 6 bytes. */
function device(io, model, id) {
  const b = io.w ? fromBase64url(id) : new Uint8Array(6);
  for (let k = 0; k < 6; k++) b[k] = io.upto(model, b[k], 255);
  return io.w ? id : toBase64url(b);
}

/**
 * Version 3: the answer's place `c`, the memory state `m` and the first answer's mark `first` of
 * record `r` (null when reading) into the record read `rec`; `mem.has` tells whether the record
 * before had a state.
 */
function memoryOf(io, M, r, rec, mem) {
  // The answer's place among the attempts: none (0), else 1 + zig(n − c) (mostly 1: the newest
  // attempt; past n after a reset).
  const place = io.upto(M.place, r && own(r, 'c') ? 1 + zig(r.n - r.c) : 0, 2 * 10 ** 6);
  if (place) rec.c = rec.n - unzig(place - 1);
  mem.has = io.bit(M.mem.at(mem.has), r && r.m ? 1 : 0);
  // None (0), right (1) or wrong (2), by what the counts leave open.
  const known = r && own(r, 'first') ? (r.first ? 1 : 2) : 0;
  const first = io.upto(M.first(rec.w === 0 ? 'r' : rec.w === rec.n ? 'w' : 'x'), known, 2);
  if (mem.has) {
    // FSRS's difficulty follows the wrong answers; the stability the attempts.
    const d = io.upto(M.md((rec.ok ? 'r' : 'w') + Math.min(rec.w, 3)), r ? r.m[1] - M_D_MIN : 0, M_D_MAX - M_D_MIN) + M_D_MIN;
    const q = io.upto(M.mq((rec.ok ? 'r' : 'w') + Math.min(rec.n, 4)), r ? r.m[0] - M_Q_MIN : 0, M_Q_MAX - M_Q_MIN) + M_Q_MIN;
    rec.m = [q, d];
  }
  if (first) rec.first = first === 1;
}

/**
 * Versions 2 and 3: the plan entry `e` (null when reading) of a question in plan box `box` − 1,
 * apart from its answer's day `day`; `prevF` is the take-up day written apart before, and
 * `setF(f)` keeps a new one.
 */
function planEntry(io, M, e, box, day, prevF, setF) {
  const l = day - unzig(io.int(M.l, e ? zig(day - dayOfText(e.l)) : 0));
  // The step-up day, mostly on or before the last day.
  const hasU = io.bit(M.u(box).at('has'), e && e.u ? 1 : 0);
  const u = hasU ? l - signed(io, M.u(box), e ? l - dayOfText(e.u) : 0) : -1;
  const entry = { b: box - 1, l: textOfDay(l), u: hasU ? textOfDay(u) : '' };
  // The take-up day: none, the step-up day (or the last day), or apart from the one before.
  const ref = hasU ? u : l;
  const fd = e && e.f ? dayOfText(e.f) : 0;
  if (io.bit(M.f(box).at('has'), e && e.f ? 1 : 0)) {
    const f = io.bit(M.f(box).at('ref'), fd === ref ? 1 : 0) ? ref : prevF + signed(io, M.f(0), fd - prevF);
    entry.f = textOfDay(f);
    if (f !== ref) setF(f);
  }
  return entry;
}

/**
 * The content of versions 2 and 3: per question the attempts and wrong attempts of each device of
 * a table, the device of the newest answer, and the plan entry with its take-up day `f`; version
 * 3 also every answer's hour, its memory state and its first answer's mark, the predicted chance
 * of each exam and the calibration counts. Read after the version number with the model `head`.
 */
function walk2(io, src, correct, head, version) {
  const v3 = version >= 3;
  const dayAt = v3 ? vnDay : dayOfTime;
  const midnightOf = v3 ? vnMidnight : (day) => timeOfDay(day, 0);
  const w = !!src;
  const p = w ? src.progress : null;
  const plan = w ? src.plan || null : null;
  const M = {
    head,
    text: new Model(),
    words: new Model(),
    dev: new Model(),
    n: new Model(),
    dsame: new Model(),
    d: family(),
    split: family(),
    dw: family(),
    code: new Model(),
    same: new Model(),
    day: new Model(),
    sec: new Model(),
    box: family(),
    l: new Model(),
    u: family(),
    f: family(),
    saved: new Model(),
    hidx: family(),
    total: family(),
    miss: family(),
    flags: family(),
    t: new Model(),
    ref: new Model(),
    sec0: new Model(),
    hour: family(),
    second: new Model(),
    place: new Model(),
    rt: new Model(),
    rk: family(),
    mem: new Model(),
    mq: family(),
    md: family(),
    first: family(),
    pred: new Model(),
    cdev: new Model(),
    ca: family(),
    cw: family(),
  };

  const exported = io.upto(M.head, w ? sec(Date.parse(src.exported)) : 0, 2 ** 42);
  const progress = {
    cls: word(io, M.text, w && p.cls),
    mode: word(io, M.text, w && p.mode),
    theme: word(io, M.text, w && p.theme),
    dev: '',
    ans: {},
    saved: [],
    exams: {},
    history: [],
    ...(v3 ? { cal: {} } : {}),
  };
  const file = { app: APP, format: FORMAT, exported: new Date(exported * 1000).toISOString(), progress };

  // The devices, those with more attempts first.
  let devs = [];
  if (w) {
    const sum = new Map();
    for (const r of Object.values(p.ans))
      for (const [k, c] of Object.entries(r.by)) sum.set(k, (sum.get(k) || 0) + c[0]);
    devs = [...sum.keys()].sort((a, b) => sum.get(b) - sum.get(a) || (a < b ? -1 : 1));
  }
  const D = io.upto(M.head, devs.length, 4096);
  for (let k = 0; k < D; k++) devs[k] = device(io, M.dev, devs[k]);
  // This device: its place in the table, else the id itself when the content has one.
  const at = io.upto(M.head, w ? devs.indexOf(p.dev) + 1 : 0, D);
  if (at) progress.dev = devs[at - 1];
  else if (io.bit(M.head.at('dev'), w && isDev(p.dev) ? 1 : 0)) progress.dev = device(io, M.dev, w && p.dev);
  else delete progress.dev;

  // Answers and plan entries, one slot per question id 1..slots.
  let slots = 0;
  let day0 = 0;
  if (w) {
    for (const k of Object.keys(p.ans)) {
      slots = Math.max(slots, Number(k));
      day0 = Math.max(day0, dayAt(p.ans[k].t));
    }
    for (const k of plan ? Object.keys(plan.q) : []) {
      const e = plan.q[k];
      slots = Math.max(slots, Number(k));
      day0 = Math.max(day0, dayOfText(e.l), e.u ? dayOfText(e.u) : 0, e.f ? dayOfText(e.f) : 0);
    }
  }
  slots = io.upto(M.head, slots, ID_MAX);
  day0 = io.upto(M.head, day0, 10 ** 6);
  const hasPlan = io.bit(M.head.at('plan'), plan ? 1 : 0);
  const outPlan = hasPlan ? { v: 1, exam: io.text(M.text, w && plan.exam), q: {} } : null;
  let prevDay = day0;
  // The second of the newest day's answer before, the take-up day before, and per day the
  // device that answered last on it.
  let prevSec = 12 * 3600;
  let prevF = day0;
  const dayDev = new Map();
  // Version 3: per day the hour of its first answer.
  const dayHour = new Map();
  const mem = { has: 1 };
  for (let id = 1; id <= slots; id++) {
    const r = w && own(p.ans, id) ? p.ans[id] : null;
    const n = io.int(M.n, r ? r.n : 0);
    let day = day0;
    let code = -1;
    let pending = null;
    if (n > 0) {
      code = io.upto(M.code, r ? answerCode(r, correct(id)) : 0, 8);
      const ok = code === 0 || code > 4;
      const rd = r ? dayAt(r.t) : 0;
      if (io.bit(M.same.at(0), r ? (rd === prevDay ? 1 : 0) : 0)) day = prevDay;
      else day = day0 - io.upto(M.day, r ? day0 - rd : 0, day0 + 1);
      prevDay = day;
      let t = timeOfDay(day);
      if (v3) {
        // Every answer keeps its hour (what orders answers), apart from the one before on its day.
        // The day's first hour apart from the evening, the others by the first one.
        const midnight = midnightOf(day);
        const h = io.w ? Math.floor((r.t - midnight) / HOUR) : 0;
        let got;
        if (dayHour.has(day)) got = io.upto(M.hour(dayHour.get(day)), h, 23);
        else dayHour.set(day, (got = 19 + signed(io, M.sec0, h - 19)));
        t = midnight + got * HOUR;
        // Answers of the two newest days keep their second, which orders answers within an hour.
        if (day >= day0 - 1) t += io.upto(M.second, io.w ? Math.floor((r.t - t) / 1000) : 0, 3599) * 1000;
      } else if (day === day0) {
        // Version 2: answers of the newest day keep their second, apart from the one before.
        const midnight = midnightOf(day0);
        const s = io.w ? Math.floor((r.t - midnight) / 1000) : 0;
        prevSec += signed(io, M.sec, s - prevSec);
        t = midnight + prevSec * 1000;
      }
      // The device of the newest answer: the one that answered last that day, or by its place.
      const seen = dayDev.get(day);
      const want = r ? devs.indexOf(r.d) : 0;
      let di;
      if (seen !== undefined && io.bit(M.dsame.at(0), r ? (want === seen ? 1 : 0) : 0)) di = seen;
      else di = io.upto(M.d(seen === undefined ? 0 : 1), want, D - 1);
      dayDev.set(day, di);
      // The other attempts, device by device; the last device takes what is left.
      const counts = new Array(D).fill(0);
      counts[di] = 1;
      let left = n - 1;
      for (let k = 0; k < D && left > 0; k++) {
        const has = r && own(r.by, devs[k]) ? r.by[devs[k]][0] - (k === di ? 1 : 0) : 0;
        const c = k === D - 1 ? left : io.upto(M.split(Math.min(left, 3) * 3 + Math.min(k, 2)), has, left);
        counts[k] += c;
        left -= c;
      }
      const by = {};
      let wrong = 0;
      for (let k = 0; k < D; k++) {
        if (!counts[k]) continue;
        const ctx = (ok ? 'r' : 'w') + (k === di ? 'd' : '') + Math.min(counts[k], 4);
        const wk = io.upto(M.dw(ctx), r ? r.by[devs[k]][1] : 0, counts[k]);
        by[devs[k]] = [counts[k], wk];
        wrong += wk;
      }
      const sorted = {};
      for (const k of Object.keys(by).sort()) sorted[k] = by[k];
      const last = code === 0 ? correct(id) : code > 4 ? code - 4 : code;
      // Times before 1970 do not exist: the local day of time 0 may begin before it.
      const rec = { n, w: wrong, last, ok, t: Math.max(0, t), d: devs[di], by: sorted };
      if (v3) pending = rec;
      progress.ans[id] = rec;
    }
    if (hasPlan) {
      const e = w && own(plan.q, id) ? plan.q[id] : null;
      // The box by the answer's mark and the attempts (a question answered more often stands higher).
      const box = io.upto(M.box(code === 0 ? 0 : code < 0 ? 1 : 2), e ? e.b + 1 : 0, 6);
      if (box) outPlan.q[id] = planEntry(io, M, e, box, day, prevF, (f) => (prevF = f));
    }
    if (pending) memoryOf(io, M, r, pending, mem);
  }
  if (outPlan) file.plan = outPlan;
  walkRest(io, M, p, progress, version, (s) => word(io, M.words, s));
  if (v3) calibration(io, M, w ? p.cal || {} : null, devs, progress);
  return file;
}

/**
 * Version 3: the calibration counts `cal` (null when reading) into `progress.cal`: each device by
 * its place in the table `devs` (0: the id itself), then per bin the attempts and the wrong ones.
 */
function calibration(io, M, cal, devs, progress) {
  const keys = cal ? Object.keys(cal) : [];
  const C = io.upto(M.head, keys.length, 4096);
  const out = {};
  for (let k = 0; k < C; k++) {
    const at = io.upto(M.cdev, cal ? devs.indexOf(keys[k]) + 1 : 0, devs.length);
    const id = at ? devs[at - 1] : device(io, M.dev, cal && keys[k]);
    const bins = [];
    for (let b = 0; b < CAL_BINS; b++) {
      const c = cal ? cal[id][b] : null;
      const n = io.int(M.ca(b), c ? c[0] : 0);
      const wrong = n ? io.upto(M.cw(b), c ? c[0] - c[1] : 0, n) : 0;
      bins.push([n, n - wrong]);
    }
    out[id] = bins;
  }
  for (const k of Object.keys(out).sort()) progress.cal[k] = out[k];
}

/**
 * Writes (`src` a checked file's content) or reads (`src` null) the code's content through `io`;
 * returns the file object. `correct(id)` gives a question's correct answer number. `version`
 * chooses what is written.
 */
export function walk(io, src, correct, version = VERSION) {
  const head = new Model();
  const v = io.int(head, version);
  if (v === 1) return walk1(io, src, correct, head);
  if (v === 2 || v === 3) {
    io.c.quick = true;
    return walk2(io, src, correct, head, v);
  }
  throw new Error('version');
}
