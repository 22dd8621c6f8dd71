// Accent-free folding for search: lower case, no combining marks, "đ" as "d".
const MARKS = /[\u0300-\u036f]/g;

/** Folds a text for accent- and case-insensitive comparison. */
export function norm(s) {
  return String(s ?? '')
    .toLowerCase()
    .normalize('NFD')
    .replace(MARKS, '')
    .replace(/đ/g, 'd');
}
