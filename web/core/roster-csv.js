// The class table as CSV for a spreadsheet: UTF-8 with a byte-order mark, so that Excel reads
// the Vietnamese letters, and ";" between fields, the list separator of Vietnamese settings.
import Papa from 'papaparse';
import { SHORT_CHAPTER } from './chapters.js';
import { NO_DATA } from './forecast.js';
import { COLUMNS, riskOf } from './roster.js';

export const CSV_DELIMITER = ';';
export const BOM = '\ufeff';

/** dd/mm/yyyy of `t` (milliseconds) in local time; '' for none. */
export function dayText(t) {
  if (!t) return '';
  const d = new Date(t);
  const two = (n) => String(n).padStart(2, '0');
  return two(d.getDate()) + '/' + two(d.getMonth() + 1) + '/' + d.getFullYear();
}

/**
 * The columns of the CSV: the table's (a unit after its title in brackets), with the bank's size
 * after the answered questions and the reason for attention last; each with what its cell holds.
 */
const CELL = {
  total: (l) => l.total,
  wrong: (l) => l.wrong.length,
  liet: (l) => l.lietWrong.length,
  chance: (l) => (l.chance === null ? NO_DATA : l.chance),
  ready: (l) => (l.ready === null ? '' : l.ready),
  last: (l) => dayText(l.last),
  weak: (l) => (l.weak ? SHORT_CHAPTER[l.weak] || String(l.weak) : ''),
  risk: (l) => riskOf(l),
};
export function csvColumns() {
  return [
    ...COLUMNS.flatMap((c) => (c.key === 'answered' ? [c, { key: 'total', head: 'Tổng số câu' }] : [c])),
    { key: 'risk', head: 'Cần chú ý' },
  ].map((c) => ({ head: c.unit ? c.head + ' (' + c.unit + ')' : c.head, cell: CELL[c.key] || ((l) => l[c.key]) }));
}

/** The heading row and one row per learner, as the table shows them. */
export function tableRows(learners) {
  const cols = csvColumns();
  return [cols.map((c) => c.head), ...learners.map((l) => cols.map((c) => c.cell(l)))];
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
