// The compact stored form of a learner's progress store and plan, for the learners kept beside
// the first one on a computer. The same JSON text comes back out: field names of the known records
// dropped, device ids by their place in one list, times in seconds after the text's earliest one,
// numbers in base 36, days as day numbers, exam questions and choices as short strings. A record
// of another form is kept whole beside the packed ones, and a text whose packed form does not give
// it back exactly is stored as it is: what is read back is always what was written. Pure.

/** The start of a packed text; any other text is stored as it is (the plain form). */
export const PACKED = '~1';

const b36 = (n) => n.toString(36);
const n36 = (s) => {
  const v = parseInt(s, 36);
  if (!Number.isFinite(v) || b36(v) !== s) throw new Error('number');
  return v;
};
const isObj = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);
const isInt = (v) => Number.isInteger(v) && Math.abs(v) <= Number.MAX_SAFE_INTEGER;
const nat = (v) => isInt(v) && v >= 0;
const keysAre = (o, list) => {
  const k = Object.keys(o);
  return k.length === list.length && k.every((x, i) => x === list[i]);
};

/** The tables one packed text shares: device ids and the seconds times count from. */
function tables(t0) {
  const devs = [];
  const at = new Map();
  return {
    devs,
    t0,
    dev(id) {
      let i = at.get(id);
      if (i === undefined) {
        i = devs.length;
        devs.push(id);
        at.set(id, i);
      }
      return b36(i);
    },
    time(ms) {
      const r = ms % 1000;
      return b36(Math.floor(ms / 1000) - t0) + (r ? '.' + b36(r) : '');
    },
  };
}

/** Whether `ms` is a time the tables can count from second `t0`. */
const timeOk = (ms, t0) => nat(ms) && Math.floor(ms / 1000) >= t0;

/** A time as `tables().time` writes it: seconds after `t0`, and the milliseconds after a dot. */
function timeOf(text, t0) {
  const [s, r] = text.split('.');
  return (t0 + n36(s)) * 1000 + (r === undefined ? 0 : n36(r));
}

// Answer records: { n, w, last, ok, t, d, by, c?, m?, first? } with `n`, `w` the sums of `by`.
const ANS_BASE = ['n', 'w', 'last', 'ok', 't', 'd', 'by'];
const ANS_OPT = ['c', 'm', 'first'];

function ansKeysOk(r) {
  const k = Object.keys(r);
  if (k.length < 7 || !ANS_BASE.every((x, i) => k[i] === x)) return false;
  let at = 0;
  for (let i = 7; i < k.length; i++) {
    const p = ANS_OPT.indexOf(k[i], at);
    if (p < 0) return false;
    at = p + 1;
  }
  return true;
}

/** One answer record as text, or undefined when it is not of the packed form. */
function packAnswer(gap, r, tb) {
  if (!isObj(r) || !ansKeysOk(r)) return undefined;
  const { n, w, last, ok, t, d, by } = r;
  if (!nat(n) || !nat(w) || !nat(last) || typeof ok !== 'boolean' || !timeOk(t, tb.t0)) return undefined;
  if (typeof d !== 'string' || !isObj(by)) return undefined;
  const has = (k) => Object.prototype.hasOwnProperty.call(r, k);
  if (has('c') && !nat(r.c)) return undefined;
  if (has('m') && !(Array.isArray(r.m) && r.m.length === 2 && isInt(r.m[0]) && isInt(r.m[1]))) return undefined;
  if (has('first') && typeof r.first !== 'boolean') return undefined;
  let sn = 0;
  let sw = 0;
  const counts = [];
  for (const k of Object.keys(by)) {
    const c = by[k];
    if (!Array.isArray(c) || c.length !== 2 || !nat(c[0]) || !nat(c[1])) return undefined;
    sn += c[0];
    sw += c[1];
    counts.push(tb.dev(k) + ':' + b36(c[0]) + ':' + b36(c[1]));
  }
  if (sn !== n || sw !== w) return undefined;
  const flags = (ok ? 1 : 0) | (has('c') ? 2 : 0) | (has('m') ? 4 : 0) | (has('first') ? 8 : 0) | (r.first ? 16 : 0);
  const out = [b36(gap), b36(flags), b36(last), tb.time(t), tb.dev(d), counts.join('/')];
  if (has('c')) out.push(r.c === n ? '' : b36(r.c));
  if (has('m')) out.push(b36(r.m[0]), b36(r.m[1]));
  return out.join(',');
}

function unpackAnswer(text, devs, t0) {
  const f = text.split(',');
  const flags = n36(f[1]);
  const by = {};
  let n = 0;
  let w = 0;
  for (const c of f[5].split('/')) {
    const [i, cn, cw] = c.split(':');
    const dn = n36(cn);
    const dw = n36(cw);
    by[devOf(devs, i)] = [dn, dw];
    n += dn;
    w += dw;
  }
  const r = { n, w, last: n36(f[2]), ok: (flags & 1) === 1, t: timeOf(f[3], t0), d: devOf(devs, f[4]), by };
  let at = 6;
  if (flags & 2) {
    r.c = f[at] === '' ? n : n36(f[at]);
    at++;
  }
  if (flags & 4) {
    r.m = [n36(f[at]), n36(f[at + 1])];
    at += 2;
  }
  if (flags & 8) r.first = (flags & 16) === 16;
  return { gap: n36(f[0]), r };
}

function devOf(devs, i) {
  const v = devs[n36(i)];
  if (typeof v !== 'string') throw new Error('device');
  return v;
}

/** The answer map: { p: packed records (the id's gap from the one before), x: the others whole }. */
function packAnswers(ans, tb) {
  const parts = [];
  const x = {};
  let prev = 0;
  for (const k of Object.keys(ans)) {
    const id = /^[1-9]\d{0,5}$/.test(k) ? Number(k) : NaN;
    const text = id > prev ? packAnswer(id - prev, ans[k], tb) : undefined;
    if (text === undefined) x[k] = ans[k];
    else {
      parts.push(text);
      prev = id;
    }
  }
  return { p: parts.join(';'), x };
}

function unpackAnswers(v, devs, t0) {
  const out = {};
  let id = 0;
  if (v.p !== '') {
    for (const text of v.p.split(';')) {
      const { gap, r } = unpackAnswer(text, devs, t0);
      id += gap;
      out[id] = r;
    }
  }
  for (const k of Object.keys(v.x)) out[k] = v.x[k];
  return out;
}

// Results: { score, total, pass, t }.
const RESULT = ['score', 'total', 'pass', 't'];

function packResult(r, tb) {
  if (!isObj(r) || !keysAre(r, RESULT) || !nat(r.score) || !nat(r.total) || typeof r.pass !== 'boolean') return undefined;
  if (!timeOk(r.t, tb.t0)) return undefined;
  return [b36(r.score), b36(r.total), r.pass ? '1' : '0', tb.time(r.t)].join(',');
}

/** The results map as [key, packed text or the result whole] in its order. */
function packExams(exams, tb) {
  return Object.keys(exams).map((k) => {
    const p = packResult(exams[k], tb);
    return p === undefined ? [k, exams[k]] : [k, p];
  });
}

function unpackExams(list, t0) {
  const out = {};
  for (const [k, v] of list) {
    if (typeof v !== 'string') out[k] = v;
    else {
      const f = v.split(',');
      out[k] = { score: n36(f[0]), total: n36(f[1]), pass: f[2] === '1', t: timeOf(f[3], t0) };
    }
  }
  return out;
}

// History entries: { cls, mode, n, score, total, pass, lietWrong, lietBlank?, t, ids?, sel?, pred? }.
const TEXT_OK = /^[^|]{0,40}$/;
const own = (o, k) => Object.prototype.hasOwnProperty.call(o, k);

/** The fields of an entry in their order, by what it has. */
function entryKeys(blank, lists, pred) {
  const k = ['cls', 'mode', 'n', 'score', 'total', 'pass', 'lietWrong'];
  if (blank) k.push('lietBlank');
  k.push('t');
  if (lists) k.push('ids', 'sel');
  if (pred) k.push('pred');
  return k;
}

function packEntry(h, tb) {
  if (!isObj(h)) return undefined;
  const blank = own(h, 'lietBlank');
  const lists = own(h, 'ids');
  const pred = own(h, 'pred');
  if (!keysAre(h, entryKeys(blank, lists, pred))) return undefined;
  if (![h.cls, h.mode, h.n].every((s) => typeof s === 'string' && TEXT_OK.test(s))) return undefined;
  if (!nat(h.score) || !nat(h.total) || typeof h.pass !== 'boolean' || typeof h.lietWrong !== 'boolean') return undefined;
  if (blank && typeof h.lietBlank !== 'boolean') return undefined;
  if (pred && !(typeof h.pred === 'number' && nat(Math.round(h.pred * 1000)))) return undefined;
  if (!timeOk(h.t, tb.t0)) return undefined;
  const flags = (h.pass ? 1 : 0) | (h.lietWrong ? 2 : 0) | (blank ? 4 : 0) | (h.lietBlank ? 8 : 0) | (lists ? 16 : 0);
  const out = [h.cls, h.mode, h.n, b36(h.score), b36(h.total), b36(flags), tb.time(h.t)];
  if (lists) {
    const { ids, sel } = h;
    if (!Array.isArray(ids) || !Array.isArray(sel) || ids.length !== sel.length) return undefined;
    if (!ids.every((id) => nat(id) && id < 1296) || !sel.every((a) => nat(a) && a < 6)) return undefined;
    out.push(ids.map((id) => b36(id).padStart(2, '0')).join(''));
    let s = '';
    for (let i = 0; i < sel.length; i += 2) s += b36(sel[i] * 6 + (i + 1 < sel.length ? sel[i + 1] : 0));
    out.push(s);
  }
  if (pred) out.push(b36(Math.round(h.pred * 1000)));
  return out.join('|');
}

function unpackEntry(text, t0) {
  const f = text.split('|');
  const flags = n36(f[5]);
  const h = { cls: f[0], mode: f[1], n: f[2], score: n36(f[3]), total: n36(f[4]), pass: (flags & 1) === 1, lietWrong: (flags & 2) === 2 };
  if (flags & 4) h.lietBlank = (flags & 8) === 8;
  h.t = timeOf(f[6], t0);
  let at = 7;
  if (flags & 16) {
    const ids = [];
    for (let i = 0; i < f[7].length; i += 2) ids.push(n36(f[7].slice(i, i + 2).replace(/^0(?=.)/, '')));
    const sel = [];
    for (let i = 0; i < ids.length; i++) {
      const v = n36(f[8][i >> 1]);
      sel.push(i % 2 === 0 ? Math.floor(v / 6) : v % 6);
    }
    h.ids = ids;
    h.sel = sel;
    at = 9;
  }
  if (f.length > at) h.pred = n36(f[at]) / 1000;
  return h;
}

/** The earliest whole second of the store's times (answers, results, history), or 0. */
function firstSecond(s) {
  let min = Infinity;
  const see = (t) => {
    if (nat(t) && Math.floor(t / 1000) < min) min = Math.floor(t / 1000);
  };
  if (isObj(s.ans)) for (const k of Object.keys(s.ans)) if (isObj(s.ans[k])) see(s.ans[k].t);
  if (isObj(s.exams)) for (const k of Object.keys(s.exams)) if (isObj(s.exams[k])) see(s.exams[k].t);
  if (Array.isArray(s.history)) for (const h of s.history) if (isObj(h)) see(h.t);
  return min === Infinity ? 0 : min;
}

// Plan entries: { b, l, u, f? } in any order, days as day numbers from the plan's first day.
const DAY0 = Date.UTC(2025, 4, 6);
const DAY_RE = /^(\d{4})-(\d{2})-(\d{2})$/;

function dayNo(text) {
  const m = typeof text === 'string' && DAY_RE.exec(text);
  if (!m) return undefined;
  const t = Date.UTC(+m[1], +m[2] - 1, +m[3]);
  const n = (t - DAY0) / 86400000;
  return n >= 0 && Number.isInteger(n) && dayText(n) === text ? n : undefined;
}

function dayText(n) {
  return new Date(DAY0 + n * 86400000).toISOString().slice(0, 10);
}

const PLAN_FIELDS = 'blfu';

/** One plan entry as text (its key order by the table `orders`), or undefined. */
function packEntryDays(gap, e, orders) {
  if (!isObj(e)) return undefined;
  const keys = Object.keys(e);
  if (keys.length < 3 || keys.length > 4 || !keys.every((k) => k.length === 1 && PLAN_FIELDS.includes(k))) return undefined;
  const order = keys.join('');
  if (!nat(e.b) || e.b > 35) return undefined;
  const l = dayNo(e.l);
  if (l === undefined || !('u' in e)) return undefined;
  const u = e.u === '' ? '' : e.u === e.l ? '=' : dayNo(e.u);
  if (u === undefined) return undefined;
  const has = keys.includes('f');
  const f = has ? dayNo(e.f) : 0;
  if (f === undefined || (!has && keys.length !== 3)) return undefined;
  let o = orders.indexOf(order);
  if (o < 0) o = orders.push(order) - 1;
  const out = [b36(gap), b36(o) + b36(e.b), b36(l), typeof u === 'number' ? b36(u) : u];
  if (has) out.push(b36(f));
  return out.join(',');
}

function unpackEntryDays(text, orders) {
  const f = text.split(',');
  const order = orders[n36(f[1].slice(0, -1))];
  if (typeof order !== 'string') throw new Error('order');
  const v = {
    b: n36(f[1].slice(-1)),
    l: dayText(n36(f[2])),
    u: f[3] === '' ? '' : f[3] === '=' ? null : dayText(n36(f[3])),
    f: f.length > 4 ? dayText(n36(f[4])) : undefined,
  };
  if (v.u === null) v.u = v.l;
  const e = {};
  for (const k of order) e[k] = v[k];
  return { gap: n36(f[0]), e };
}

function packPlanQ(q) {
  const parts = [];
  const orders = [];
  const x = {};
  let prev = 0;
  for (const k of Object.keys(q)) {
    const id = /^[1-9]\d{0,5}$/.test(k) ? Number(k) : NaN;
    const text = id > prev ? packEntryDays(id - prev, q[k], orders) : undefined;
    if (text === undefined) x[k] = q[k];
    else {
      parts.push(text);
      prev = id;
    }
  }
  return { o: orders, p: parts.join(';'), x };
}

function unpackPlanQ(v) {
  const out = {};
  let id = 0;
  if (v.p !== '') {
    for (const text of v.p.split(';')) {
      const { gap, e } = unpackEntryDays(text, v.o);
      id += gap;
      out[id] = e;
    }
  }
  for (const k of Object.keys(v.x)) out[k] = v.x[k];
  return out;
}

/** The packed form of a parsed progress store: [devices, first second, the store with its records packed]. */
function packStoreValue(s) {
  const tb = tables(firstSecond(s));
  const out = {};
  for (const k of Object.keys(s)) {
    const v = s[k];
    if (k === 'ans' && isObj(v)) out[k] = { A: packAnswers(v, tb) };
    else if (k === 'exams' && isObj(v)) out[k] = { E: packExams(v, tb) };
    else if (k === 'history' && Array.isArray(v)) out[k] = { H: v.map((h) => packEntry(h, tb) ?? [h]) };
    else out[k] = v;
  }
  return [tb.devs, tb.t0, out];
}

function unpackStoreValue([devs, t0, s]) {
  const out = {};
  for (const k of Object.keys(s)) {
    const v = s[k];
    if (k === 'ans' && isObj(v) && v.A) out[k] = unpackAnswers(v.A, devs, t0);
    else if (k === 'exams' && isObj(v) && v.E) out[k] = unpackExams(v.E, t0);
    else if (k === 'history' && isObj(v) && v.H) out[k] = v.H.map((h) => (typeof h === 'string' ? unpackEntry(h, t0) : h[0]));
    else out[k] = v;
  }
  return out;
}

function packPlanValue(p) {
  const out = {};
  for (const k of Object.keys(p)) out[k] = k === 'q' && isObj(p[k]) ? { Q: packPlanQ(p[k]) } : p[k];
  return [out];
}

function unpackPlanValue([p]) {
  const out = {};
  for (const k of Object.keys(p)) out[k] = k === 'q' && isObj(p[k]) && p[k].Q ? unpackPlanQ(p[k].Q) : p[k];
  return out;
}

const KINDS = { store: [packStoreValue, unpackStoreValue], plan: [packPlanValue, unpackPlanValue] };

/**
 * The text to store for the JSON `text` of a store of `kind` ('store' or 'plan'): its packed form,
 * or `text` itself when it is no JSON object or its packed form would not give it back.
 */
export function packText(kind, text) {
  let v;
  try {
    v = JSON.parse(text);
  } catch {
    return text;
  }
  if (!isObj(v)) return text;
  let packed;
  try {
    packed = PACKED + JSON.stringify(KINDS[kind][0](v));
  } catch {
    return text;
  }
  return unpackText(kind, packed) === text ? packed : text;
}

/**
 * The JSON text of a stored text of `kind`: a packed text unpacked, any other text as it is (a
 * damaged packed text too: it is no JSON, so the store keeps it aside before it writes anew).
 */
export function unpackText(kind, stored) {
  if (typeof stored !== 'string' || !stored.startsWith(PACKED)) return stored;
  try {
    const v = JSON.parse(stored.slice(PACKED.length));
    return Array.isArray(v) ? JSON.stringify(KINDS[kind][1](v)) : stored;
  } catch {
    return stored;
  }
}
