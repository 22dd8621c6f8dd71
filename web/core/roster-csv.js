// The class table as CSV for a spreadsheet: UTF-8 with a byte-order mark, so that Excel reads
// the Vietnamese letters, and ";" between fields, the list separator of Vietnamese settings.
import Papa from 'papaparse';
import { SHORT_CHAPTER } from './chapters.js';
import { NO_DATA } from './forecast.js';
import { riskOf } from './roster.js';

export const CSV_DELIMITER = ';';
export const BOM = '\ufeff';

/** dd/mm/yyyy of `t` (milliseconds) in local time; '' for none. */
export function dayText(t) {
  if (!t) return '';
  const d = new Date(t);
  const two = (n) => String(n).padStart(2, '0');
  return two(d.getDate()) + '/' + two(d.getMonth() + 1) + '/' + d.getFullYear();
}

/** The heading row and one row per learner, as the table shows them. */
export function tableRows(learners) {
  const head = [
    'Học viên',
    'Hạng',
    'Đã làm',
    'Tổng số câu',
    'Đã thuộc',
    'Đang sai',
    'Điểm liệt sai',
    'Thi thử',
    'Đạt',
    'Khả năng đỗ (%)',
    'Mức sẵn sàng (/100)',
    'Hoạt động gần nhất',
    'Chương yếu nhất',
    'Cần chú ý',
  ];
  const rows = learners.map((l) => [
    l.name,
    l.cls,
    l.answered,
    l.total,
    l.learnt,
    l.wrong.length,
    l.lietWrong.length,
    l.exams,
    l.passed,
    l.chance === null ? NO_DATA : l.chance,
    l.ready === null ? '' : l.ready,
    dayText(l.last),
    l.weak ? SHORT_CHAPTER[l.weak] || String(l.weak) : '',
    riskOf(l),
  ]);
  return [head, ...rows];
}

/**
 * A text cell a spreadsheet would take for a formula: one that begins with =, +, -, @, a tab or a
 * carriage return. Such a cell is written with a leading ' so that it shows as text. (Papa's own
 * pattern misses a cell with a line break after its first character.)
 */
export const FORMULA_START = /^[=+\-@\t\r]/;

/** The CSV text of the table (with its byte-order mark). */
export function rosterCsv(learners) {
  return BOM + Papa.unparse(tableRows(learners), { delimiter: CSV_DELIMITER, newline: '\r\n', escapeFormulae: FORMULA_START });
}

/** The rows of a CSV text written by `rosterCsv` (the byte-order mark dropped). */
export function readCsv(text) {
  const t = text.startsWith(BOM) ? text.slice(1) : text;
  return Papa.parse(t, { delimiter: CSV_DELIMITER, skipEmptyLines: true }).data;
}
