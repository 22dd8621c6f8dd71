// The key of a fixed exam's entry in the stored results map (`S.exams`): "class|structure|number",
// and the one canonical text of an exam number that every screen and key uses.
import { NUM_EXAMS } from './classes.js';
import { examNumber } from './generator.js';

/** The results key of exam `n` of class key `cls` in structure `mode`. */
export function resultKey(cls, mode, n) {
  return cls + '|' + mode + '|' + n;
}

/**
 * The canonical text of exam number `n` as the exam room offers it: 'r', or a fixed exam "1" to
 * "20" written without leading zeros ("01" → "1"); null for anything else (empty, 0, 21, "1.5").
 */
export function examNo(n) {
  const x = examNumber(n);
  if (x === 'r') return 'r';
  return x !== null && x <= NUM_EXAMS ? String(x) : null;
}
