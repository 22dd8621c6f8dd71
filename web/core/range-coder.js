// An adaptive binary range coder and the numbers written through it. Each kind of number has
// its own model, whose odds it learns as it goes; writing and reading run the same calls.

// 11-bit probabilities of a 0 bit. After each bit the probability moves towards it by 1/32 of
// the distance, or (`quick`) by 1/2, 1/4, … of it while its context has seen few bits, down to
// 1/64, so that a context learns fast and then holds steady.
const TOP = 2 ** 24;
const ONE = 2048;
const SLOWEST = 6;

function adapt(c, b, quick) {
  let s = 5;
  if (quick) {
    s = Math.min(SLOWEST, 31 - Math.clz32(c.n + 2));
    c.n++;
  }
  if (b) c.p -= c.p >> s;
  else c.p += (ONE - c.p) >> s;
}

/** The odds of one kind of number: a probability per context, made on first use. */
export class Model {
  constructor() {
    this.p = new Map();
  }
  at(key) {
    let c = this.p.get(key);
    if (!c) this.p.set(key, (c = { p: ONE / 2, n: 0 }));
    return c;
  }
}

/** A family of models chosen by a small condition. */
export const family = () => {
  const m = new Map();
  return (k) => {
    if (!m.has(k)) m.set(k, new Model());
    return m.get(k);
  };
};

export class Encoder {
  constructor() {
    /** Whether probabilities adapt by their context's count (set once the version is known). */
    this.quick = false;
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
    } else {
      this.range = bound;
    }
    adapt(c, b, this.quick);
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

export class Decoder {
  constructor(bytes) {
    this.quick = false;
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
      b = 0;
    } else {
      this.code -= bound;
      this.range -= bound;
      b = 1;
    }
    adapt(c, b, this.quick);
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
export class Io {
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

