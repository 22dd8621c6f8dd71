// The hand-over code: the content of a progress file packed into a short text, small enough for
// one QR code. The content is written as small numbers through an adaptive binary range coder
// (each kind of number learns its own odds), then deflated with a checksum ('deflate', whose
// Adler-32 catches a damaged code) and written in base64url.
// What the code drops against the file: the time of day of each answer (its local day is kept),
// the milliseconds of exam times (entries and results match to the second), the question lists
// and answers of past exams, and fields the app does not write. Decoding gives a file object,
// which then passes the same checks as a file.
import { APP, FORMAT, ID_MAX, MAX_BYTES } from './transfer.js';

const VERSION = 1;
/** Longest code taken in, in characters. */
export const MAX_CODE = 16384;

const DAY = 86400000;
const own = (o, k) => Object.prototype.hasOwnProperty.call(o, k);
const sec = (t) => Math.floor(t / 1000);

/** Local day number of a time in milliseconds. */
function dayOfTime(t) {
  const d = new Date(t);
  return Math.round(Date.UTC(d.getFullYear(), d.getMonth(), d.getDate()) / DAY);
}

/** Local noon of a day number, in milliseconds. */
function timeOfDay(day) {
  const u = new Date(day * DAY);
  return new Date(u.getUTCFullYear(), u.getUTCMonth(), u.getUTCDate(), 12).getTime();
}

const dayOfText = (s) =>
  Math.round(Date.UTC(+s.slice(0, 4), +s.slice(5, 7) - 1, +s.slice(8, 10)) / DAY);
const textOfDay = (day) => new Date(day * DAY).toISOString().slice(0, 10);

const zig = (n) => (n >= 0 ? 2 * n : -2 * n - 1);
const unzig = (z) => (z % 2 === 0 ? z / 2 : -(z + 1) / 2);

// The range coder: 11-bit probabilities, adapted by 1/32 of the distance after each bit.
const TOP = 2 ** 24;
const ONE = 2048;

/** The odds of one kind of number: a probability per context, made on first use. */
class Model {
  constructor() {
    this.p = new Map();
  }
  at(key) {
    let c = this.p.get(key);
    if (!c) this.p.set(key, (c = { p: ONE / 2 }));
    return c;
  }
}

/** A family of models chosen by a small condition. */
const family = () => {
  const m = new Map();
  return (k) => {
    if (!m.has(k)) m.set(k, new Model());
    return m.get(k);
  };
};

class Encoder {
  constructor() {
    this.low = 0;
    this.range = 0xffffffff;
    this.cache = 0;
    this.pending = 1;
    this.out = [];
  }
  bit(c, b) {
    const bound = (this.range >>> 11) * c.p;
    if (b) {
      this.low += bound;
      this.range -= bound;
      c.p -= c.p >> 5;
    } else {
      this.range = bound;
      c.p += (ONE - c.p) >> 5;
    }
    while (this.range < TOP) {
      this.range *= 256;
      this.shift();
    }
  }
  shift() {
    if (this.low < 0xff000000 || this.low >= 2 ** 32) {
      const carry = this.low >= 2 ** 32 ? 1 : 0;
      let b = this.cache;
      do {
        this.out.push((b + carry) & 255);
        b = 255;
      } while (--this.pending);
      this.cache = Math.floor(this.low / TOP) & 255;
    }
    this.pending++;
    this.low = (this.low % TOP) * 256;
  }
  /** The coded bytes; the leading byte, always 0, is left out. */
  finish() {
    for (let i = 0; i < 5; i++) this.shift();
    return Uint8Array.from(this.out.slice(1));
  }
}

class Decoder {
  constructor(bytes) {
    this.b = bytes;
    this.i = 0;
    this.range = 0xffffffff;
    this.code = 0;
    for (let i = 0; i < 4; i++) this.code = this.code * 256 + this.next();
  }
  next() {
    return this.i < this.b.length ? this.b[this.i++] : 0;
  }
  bit(c) {
    const bound = (this.range >>> 11) * c.p;
    let b;
    if (this.code < bound) {
      this.range = bound;
      c.p += (ONE - c.p) >> 5;
      b = 0;
    } else {
      this.code -= bound;
      this.range -= bound;
      c.p -= c.p >> 5;
      b = 1;
    }
    while (this.range < TOP) {
      this.range *= 256;
      this.code = this.code * 256 + this.next();
    }
    return b;
  }
}

/**
 * Numbers over the coder, the same calls for writing and reading: `int(model, v)` writes v (a
 * whole number ≥ 0) and returns it, or reads one and returns it. A number is its bit length in
 * unary, then its lower bits, each bit with the odds of its place (the first bits of short
 * numbers by the bits before them).
 */
class Io {
  constructor(coder, writing) {
    this.c = coder;
    this.w = writing;
  }
  bit(ctx, b) {
    if (this.w) {
      this.c.bit(ctx, b);
      return b;
    }
    return this.c.bit(ctx);
  }
  int(model, v) {
    let len = 0;
    if (this.w) {
      if (!Number.isSafeInteger(v) || v < 0) throw new Error('not a count');
      for (let m = v + 1; m >= 2; m = Math.floor(m / 2)) len++;
    }
    let n = 0;
    while (this.bit(model.at('u' + n), this.w ? (n < len ? 1 : 0) : 0)) {
      if (++n > 52) throw new Error('too long');
    }
    len = n;
    let m = 1;
    for (let k = len - 1; k >= 0; k--) {
      const key = len <= 8 || k >= len - 3 ? 't' + len + ':' + m : 'r' + len + ':' + k;
      const b = this.bit(model.at(key), this.w ? Math.floor((v + 1) / 2 ** k) % 2 : 0);
      m = m * 2 + b;
    }
    return m - 1;
  }
  /** A whole number at most `max` (reading: larger is a damaged code). */
  upto(model, v, max) {
    const r = this.int(model, v);
    if (r > max) throw new Error('out of range');
    return r;
  }
  text(model, s) {
    const bytes = this.w ? new TextEncoder().encode(String(s)) : null;
    const len = this.upto(model, this.w ? bytes.length : 0, 4096);
    const out = new Uint8Array(len);
    for (let k = 0; k < len; k++) out[k] = this.upto(model, this.w ? bytes[k] : 0, 255);
    return this.w ? s : new TextDecoder('utf-8', { fatal: true }).decode(out);
  }
}

/**
 * Answer code of a record: 0 = right (the answer is the question's correct one), 1..4 = wrong
 * with that answer, 5..8 = marked right with that answer (when the bank's key differs).
 */
function answerCode(r, correct) {
  if (r.ok && r.last === correct) return 0;
  return r.ok ? 4 + r.last : r.last;
}

/**
 * Writes (`src` a checked file's content) or reads (`src` null) the code's content through
 * `io`; returns the file object. `correct(id)` gives a question's correct answer number.
 */
function walk(io, src, correct) {
  const w = !!src;
  const p = w ? src.progress : null;
  const plan = w ? src.plan || null : null;
  const M = {
    head: new Model(),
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

  if (io.int(M.head, VERSION) !== VERSION) throw new Error('version');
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
  const file = { app: APP, format: FORMAT, exported: new Date(exported * 1000).toISOString(), progress };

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
  for (let k = 0; k < T; k++) texts[k] = io.text(M.text, texts[k]);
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
    last -= unzig(io.int(M.t, h ? zig(last - sec(h.t)) : 0));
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
      key = io.text(M.text, keys[k]);
      const total = io.upto(M.total('x'), r ? r.total : 0, 10000);
      const miss = io.upto(M.miss('x'), r ? r.total - r.score : 0, total);
      const pass = io.bit(M.flags('x').at(0), r && r.pass ? 1 : 0) === 1;
      res = { score: total - miss, total, pass, t: io.upto(M.head, r ? sec(r.t) : 0, 2 ** 42) * 1000 };
    }
    if (key !== '__proto__') progress.exams[key] = res;
  }
  return file;
}

/** The code's content bytes of a checked file's content ({ exported, progress, plan }). */
export function pack(file, correct) {
  const enc = new Encoder();
  walk(new Io(enc, true), file, correct);
  return enc.finish();
}

/** The file object of content bytes (throws on bytes that are not content of this version). */
export function unpack(bytes, correct) {
  return walk(new Io(new Decoder(bytes), false), null, correct);
}

const B64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';

export function toBase64url(bytes) {
  let out = '';
  for (let i = 0; i < bytes.length; i += 3) {
    const n = (bytes[i] << 16) | ((bytes[i + 1] || 0) << 8) | (bytes[i + 2] || 0);
    const chars = Math.min(4, Math.ceil(((bytes.length - i) * 8) / 6));
    for (let k = 0; k < chars; k++) out += B64[(n >> (18 - 6 * k)) & 63];
  }
  return out;
}

/** Bytes of a base64url text, or null when it holds other characters or a cut length. */
export function fromBase64url(text) {
  if (text.length % 4 === 1) return null;
  const out = new Uint8Array(Math.floor((text.length * 6) / 8));
  let acc = 0;
  let bits = 0;
  let j = 0;
  for (const ch of text) {
    const v = B64.indexOf(ch);
    if (v < 0) return null;
    acc = (acc << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out[j++] = (acc >> bits) & 255;
    }
    acc &= (1 << bits) - 1;
  }
  return out;
}

/** Runs `bytes` through a transform stream, giving up past `limit` bytes of output. */
async function through(bytes, stream, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(stream).getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      await reader.cancel();
      throw new Error('too large');
    }
    parts.push(value);
  }
  const out = new Uint8Array(size);
  let at = 0;
  for (const p of parts) {
    out.set(p, at);
    at += p.length;
  }
  return out;
}

/** The hand-over code of a checked file's content. */
export async function encodeCode(file, correct) {
  return toBase64url(await through(pack(file, correct), new CompressionStream('deflate'), Infinity));
}

/**
 * The file object a code holds as { file }, or { error } naming why it cannot be read. White
 * space and line breaks inside the pasted text are ignored.
 */
export async function decodeCode(text, correct) {
  const t = String(text).replace(/\s+/g, '');
  if (!t) return { error: 'mã trống' };
  if (t.length > MAX_CODE) return { error: 'mã quá dài' };
  const bytes = fromBase64url(t);
  if (!bytes) return { error: 'mã có ký tự lạ hoặc bị cắt' };
  let raw;
  try {
    raw = await through(bytes, new DecompressionStream('deflate'), MAX_BYTES);
  } catch {
    return { error: 'mã bị hỏng hoặc thiếu' };
  }
  try {
    return { file: unpack(raw, correct) };
  } catch {
    return { error: 'mã không đúng định dạng' };
  }
}

/** The code in a pasted text: the text itself, or the "c" value of a pasted import address. */
export function codeFromText(text) {
  const t = String(text).trim();
  const m = /[?&]c=([^&#\s]*)/.exec(t);
  return m ? m[1] : t;
}
