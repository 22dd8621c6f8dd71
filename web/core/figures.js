// Figures and texts of the home, statistics and guide pages; no DOM, no store access.
import { SHORT_CHAPTER } from './chapters.js';
import { examNo, resultKey } from './results.js';

export { SHORT_CHAPTER };

/**
 * Readiness score 0…100: 50 × bank right share + 30 × critical right share + 20 × passed among
 * the five newest exams ÷ 5, rounded half up. Computed on integers, so halves are exact.
 */
export function readiness(p, lp, recentPassed) {
  const A = Math.max(1, p.total);
  const B = Math.max(1, lp.total);
  const den = A * B * 5;
  const num = 50 * p.ok * B * 5 + 30 * lp.ok * A * 5 + 20 * recentPassed * A * B;
  return Math.floor((2 * num + den) / (2 * den));
}

/** Entries of the history that belong to class key `k`, newest first. */
export function classHistory(history, k) {
  return (Array.isArray(history) ? history : []).filter((h) => h && h.cls === k);
}

/** Passed entries among the first five of a class history. */
export function recentPassed(hist) {
  return hist.slice(0, 5).filter((h) => h.pass).length;
}

/**
 * Passed fixed exams of class key `k` in structure `mode`, over the stored results map: only the
 * entries of exams the list shows (keys under another spelling of a number, such as "01", or of
 * a number past the list, are left out, so that home and the exam list agree).
 */
export function passedCount(exams, k, mode) {
  const prefix = resultKey(k, mode, '');
  let n = 0;
  for (const key of Object.keys(exams || {})) {
    const e = exams[key];
    if (!key.startsWith(prefix) || !e || !e.pass) continue;
    const no = key.slice(prefix.length);
    if (no !== 'r' && examNo(no) === no) n++;
  }
  return n;
}

/** The guide's "Ngân hàng" cell for a bank group. */
export function bankSizeText(bank) {
  if (bank === 'A') return '250 câu';
  if (bank === 'B1') return '300 câu';
  return '600 câu';
}

/** "30 câu · 20 phút · đạt 27" for an exam-structure record { n, t, pass }. */
export function specText(s) {
  return s.n + ' câu · ' + s.t + ' phút · đạt ' + s.pass;
}

/** Composition of an exam from its chapter groups ([chapters, count] pairs), lower-cased but for acronyms (PCCC). */
export function compositionText(groups) {
  const parts = groups.map(
    ([chs, count]) => count + ' ' + chs.map((c) => SHORT_CHAPTER[c] || '').join(' hoặc '),
  );
  parts.push('1 câu điểm liệt');
  return parts
    .join('; ')
    .replace(/\p{L}+/gu, (w) => (w.length > 1 && w === w.toUpperCase() ? w : w.toLowerCase()));
}

/** Exam label of a history entry. */
export function examName(n) {
  return n === 'r' ? 'Ngẫu nhiên' : 'Đề ' + n;
}

/** Structure label of a history entry. */
export function modeName(mode) {
  return mode === 'y27' ? 'Từ 01/3/2027' : 'Hiện hành';
}

/** Result badge of a history entry: { cls, text }. Entries older than `lietBlank` read "Sai". */
export function resultBadge(h) {
  if (h.pass) return { cls: 'ok', text: 'Đạt' };
  if (!h.lietWrong) return { cls: 'bad', text: 'Không đạt' };
  return { cls: 'bad', text: h.lietBlank ? 'Bỏ trống điểm liệt' : 'Sai điểm liệt' };
}

/** Width in percent of a progress fill, unrounded. */
export function pct(ok, total) {
  return total > 0 ? (ok * 100) / total : 0;
}
