// The exam generator: seeded Mulberry32 streams, Fisher–Yates shuffles and the window rule that
// makes fixed exam n the same exam on every device.
import { bankQs, chapterOf, isLiet } from './bank.js';
import { distFor, rowOf } from './classes.js';

/** Seed state of a text: s = s × 31 + code, unsigned 32-bit, one code per code point. */
function seedOf(text) {
  let s = 0;
  for (const ch of text) s = (Math.imul(s, 31) + ch.charCodeAt(0)) >>> 0;
  return s;
}

/** A generator of numbers in [0, 1) for the text form of `seed`. */
export function rng(seed) {
  let s = seedOf(String(seed));
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

/** A shuffled copy of `arr` (Fisher–Yates from the end, one draw per position down to 1). */
export function shuffle(arr, r) {
  const a = Array.from(arr);
  for (let i = a.length - 1; i > 0; i--) {
    const j = Math.floor(r() * (i + 1));
    const x = a[i];
    a[i] = a[j];
    a[j] = x;
  }
  return a;
}

/** 'r', a whole exam number ≥ 1, or null for anything the generator cannot serve. */
export function examNumber(n) {
  if (n === 'r') return 'r';
  let v = n;
  if (typeof n === 'string') {
    if (!/^[0-9]+$/.test(n)) return null;
    v = Number(n);
  }
  return typeof v === 'number' && Number.isSafeInteger(v) && v >= 1 ? v : null;
}

/**
 * What exams of class `c` in structure `mode` draw from: the critical ids, and per chapter group
 * (in group order) its members, ascending ids, and its quota `cnt`. Groups with no members are
 * left out, as the generator skips them.
 */
export function examPools(c, mode) {
  const row = rowOf(c);
  // One pass over the bank: critical ids, and the other ids by chapter (ascending ids each).
  const liet = [];
  const byChapter = new Map();
  for (const q of bankQs(row)) {
    if (isLiet(q, row)) liet.push(q.id);
    else {
      const ch = chapterOf(q);
      if (byChapter.has(ch)) byChapter.get(ch).push(q.id);
      else byChapter.set(ch, [q.id]);
    }
  }
  const groups = [];
  distFor(row, mode).forEach(([chapters, cnt], gi) => {
    const members = chapters.flatMap((ch) => byChapter.get(ch) || []);
    if (members.length === 0) return;
    if (chapters.length > 1) members.sort((a, b) => a - b);
    groups.push({ gi, members, cnt });
  });
  return { liet, groups };
}

/**
 * Question ids of one exam of class `c` in structure `mode`: exam number `n` (a whole number
 * from 1) or 'r' for a fresh random exam. Ascending, without repeats; empty for an `n` that
 * names no exam.
 */
export function buildExam(c, mode, n, { now = Date.now, random = Math.random } = {}) {
  const x = examNumber(n);
  if (x === null) return [];
  const row = rowOf(c);
  const m = mode;
  const fixed = x !== 'r';
  const tail = `|${row.k}|${m}|`;

  const main = rng(fixed ? `exam|${row.k}|${m}` : `${now()}|${random()}`);
  const { liet, groups } = examPools(row, m);
  const critical = shuffle(liet, main);

  const ids = [];
  for (const { gi, members, cnt } of groups) {
    const pool = shuffle(members, rng(fixed ? `g${tail}${gi}` : `${random()}${tail}${gi}`));
    const size = pool.length;
    // (n − 1) × cnt reduced mod size exactly, for any safe exam number.
    const start = fixed ? (((x - 1) % size) * (cnt % size)) % size : 0;
    for (let i = 0; i < cnt; i++) ids.push(pool[(start + i) % size]);
  }
  if (critical.length > 0) ids.push(critical[fixed ? (x - 1) % critical.length : 0]);

  return [...new Set(ids)].sort((a, b) => a - b);
}
