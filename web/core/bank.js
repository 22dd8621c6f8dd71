// The question bank: the records in id order, their index, chapters and bank groups. The class
// whose bank is asked for is passed in as its row (any object with the row's `bank` group).
export { CHAPTERS, ROMAN, chapOf, chapterOf, roman } from './chapters.js';

/** The records sorted by id (shared with the loaded array, not copied). */
export let Q = [];
/** id → record; of two records with one id the later in `Q` wins. */
export let QBY = {};

/** A flag counts as set when it is truthy (absent, 0, false, null and '' are not set). */
export function flag(v) {
  return Boolean(v);
}

/** Builds `Q` and `QBY` from the loaded records (their chapter is read with `chapterOf`). */
export function initBank(questions) {
  const list = Array.isArray(questions) ? questions.slice() : [];
  // The data file lists them in id order: sorting (stable, so equal ids keep their order) only
  // when it does not.
  let sorted = true;
  for (let i = 1; i < list.length && sorted; i++) sorted = !(list[i - 1].id > list[i].id);
  if (!sorted) list.sort((a, b) => a.id - b.id);
  const by = {};
  for (let i = 0; i < list.length; i++) {
    const q = list[i];
    by[q.id] = q;
  }
  Q = list;
  QBY = by;
  return Q;
}

/** Whether record `q` belongs to the bank of class row `c`. */
export function inBank(q, c) {
  const bank = c.bank;
  if (bank === 'A') return flag(q.a);
  if (bank === 'B1') return flag(q.b1);
  return true;
}

/** Whether `q` is a critical question for class row `c` (membership is not tested). */
export function isLiet(q, c) {
  const bank = c.bank;
  if (bank === 'A') return flag(q.la);
  if (bank === 'B1') return flag(q.lb1);
  return flag(q.liet);
}

/** The records of the bank of class row `c`, ascending ids. */
export function bankQs(c) {
  return Q.filter((q) => inBank(q, c));
}

/** Whether exams can be offered for class row `c`. */
export function bankReady(c) {
  if (c.bank !== 'A' && c.bank !== 'B1') return true;
  return bankQs(c).length > 0;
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
