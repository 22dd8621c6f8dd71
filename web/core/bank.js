// The question bank: the records in id order, their index, chapters and bank groups.
import { rowOf } from './classes.js';

export const CHAPTERS = [
  { id: 1, name: 'Quy định chung và quy tắc giao thông đường bộ', from: 1, to: 180 },
  {
    id: 2,
    name: 'Văn hóa giao thông, đạo đức người lái xe, kỹ năng PCCC và cứu hộ, cứu nạn',
    from: 181,
    to: 205,
  },
  { id: 3, name: 'Kỹ thuật lái xe', from: 206, to: 263 },
  { id: 4, name: 'Cấu tạo và sửa chữa', from: 264, to: 300 },
  { id: 5, name: 'Báo hiệu đường bộ', from: 301, to: 485 },
  {
    id: 6,
    name: 'Giải thế sa hình và kỹ năng xử lý tình huống giao thông',
    from: 486,
    to: 600,
  },
];

/** Roman numerals of the chapter numbers, index = chapter number. */
export const ROMAN = ['', 'I', 'II', 'III', 'IV', 'V', 'VI'];

export function roman(n) {
  return ROMAN[n] || String(n);
}

/** The records sorted by id (shared with the loaded array, not copied). */
export let Q = [];
/** id → record; of two records with one id the later in `Q` wins. */
export let QBY = {};

/** A flag counts as set when it is truthy (absent, 0, false, null and '' are not set). */
export function flag(v) {
  return Boolean(v);
}

/** Chapter of a question id by the chapter ranges; 1 when no range holds it. */
export function chapOf(id) {
  for (const ch of CHAPTERS) {
    if (ch.from <= id && id <= ch.to) return ch.id;
  }
  return 1;
}

/** Builds `Q` and `QBY` from the loaded records and gives every record its chapter. */
export function initBank(questions) {
  const list = Array.isArray(questions) ? questions.slice() : [];
  list.sort((a, b) => a.id - b.id);
  const by = {};
  for (const q of list) {
    by[q.id] = q;
    if (!flag(q.chapter)) q.chapter = chapOf(q.id);
  }
  Q = list;
  QBY = by;
  return Q;
}

/** Whether record `q` belongs to the bank of class `c`. */
export function inBank(q, c) {
  const bank = rowOf(c).bank;
  if (bank === 'A') return flag(q.a);
  if (bank === 'B1') return flag(q.b1);
  return true;
}

/** Whether `q` is a critical question for class `c` (membership is not tested). */
export function isLiet(q, c) {
  const bank = rowOf(c).bank;
  if (bank === 'A') return flag(q.la);
  if (bank === 'B1') return flag(q.lb1);
  return flag(q.liet);
}

/** The records of the bank of class `c`, ascending ids. */
export function bankQs(c) {
  const row = rowOf(c);
  return Q.filter((q) => inBank(q, row));
}

/** Illustration source of `q`: an `IMGS` entry may replace its own `img`; '' without `img`. */
export function imgSrc(q) {
  if (!q || !q.img) return '';
  const map = globalThis.IMGS;
  if (map !== null && typeof map === 'object') {
    const v = map[q.id];
    if (v !== undefined && v !== null && v !== '') return String(v);
  }
  return String(q.img);
}
