// The chapters of the question bank, in one place: numbers, names, id ranges, roman numerals and
// the short names of the guide. (The build's own copy of the ranges is in tools/bankgen.)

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

/** Short chapter names of the guide's composition column, by chapter number. */
export const SHORT_CHAPTER = {
  1: 'Quy định chung, quy tắc',
  2: 'Văn hóa, đạo đức, PCCC',
  3: 'Kỹ thuật lái xe',
  4: 'Cấu tạo, sửa chữa',
  5: 'Báo hiệu đường bộ',
  6: 'Sa hình, tình huống',
};

/** Chapter of a question id by the chapter ranges; 1 when no range holds it. */
export function chapOf(id) {
  for (const ch of CHAPTERS) {
    if (ch.from <= id && id <= ch.to) return ch.id;
  }
  return 1;
}

/**
 * Chapter of record `q`: its own `chapter` when set, else by its id. Read, not stored on the
 * record: adding a field to each of the 600 loaded records costs about a millisecond at start.
 */
export function chapterOf(q) {
  return q.chapter ? q.chapter : chapOf(q.id);
}

