// The chance of passing as the pages show it: per class and exam from one estimate, the texts,
// the record of predictions against outcomes, and the line of the daily values. No DOM, no store.
import { Q, bankQs } from './bank.js';
import { rowOf } from './classes.js';
import { MIN_ANSWERED, estimate } from './estimate.js';
import { fixedChance, randomChance } from './pass-chance.js';
import { ownIn } from './values.js';


/** Questions of class `c`'s bank with an answer record. */
export function answeredIn(c, ans) {
  let n = 0;
  for (const q of bankQs(rowOf(c))) if (ownIn(ans, q.id) && ans[q.id] && ans[q.id].n >= 1) n++;
  return n;
}

/**
 * The chances over one estimate of answer records `ans`, plan entries `planQ` and calibration
 * counts `cal` at time `now`:
 * `random(c, mode)` and `fixed(c, mode, n)` give a probability, or null while class `c`'s bank
 * has fewer than MIN_ANSWERED answered questions.
 */
export function forecast(ans, planQ, now, cal = {}) {
  let est = null;
  const p = () => (est = est || estimate(Q, ans, planQ, now, cal)).p;
  const counted = new Map();
  const enough = (c) => {
    const row = rowOf(c);
    if (!counted.has(row.k)) counted.set(row.k, answeredIn(row, ans));
    return counted.get(row.k) >= MIN_ANSWERED;
  };
  return {
    enough,
    random: (c, mode) => (enough(c) ? randomChance(c, mode, p()) : null),
    fixed: (c, mode, n) => (enough(c) ? fixedChance(c, mode, n, p()) : null),
  };
}

/**
 * The chance predicted for exam `n` ('r' or the number as text) of class `c` in structure `mode`,
 * or null while there is too little data.
 */
export function predictedChance(c, mode, n, { ans, planQ, now, cal }) {
  const f = forecast(ans, planQ, now, cal);
  return n === 'r' ? f.random(c, mode) : f.fixed(c, mode, Number(n));
}

/** The `predict` of an exam start: the chance of exam `n` over these records at time `now`. */
export function predictor(ans, planQ, now, cal) {
  return (c, mode, n) => predictedChance(c, mode, n, { ans, planQ, now, cal });
}

/** A chance in whole percent: 0 and 100 only when it is 0 or 1. */
export function wholePercent(p) {
  return p <= 0 ? 0 : p >= 1 ? 100 : Math.min(99, Math.max(1, Math.round(p * 100)));
}

/** A chance as whole percent: "62%"; "dưới 1%" below 1%, 0% and 100% only when it is 0 or 1. */
export function percent(p) {
  return p > 0 && p < 0.01 ? 'dưới 1%' : wholePercent(p) + '%';
}

export const NO_DATA = 'Chưa đủ dữ liệu';

/** A chance, or "Chưa đủ dữ liệu" for null. */
export function chanceText(p) {
  return p === null || p === undefined ? NO_DATA : percent(p);
}

/** "Khả năng đỗ hạng B (đề ngẫu nhiên): 62%". */
export function randomLine(k, p) {
  return 'Khả năng đỗ hạng ' + k + ' (đề ngẫu nhiên): ' + chanceText(p);
}

/** "Ôn 10 câu này hôm nay: 62% → 71%". */
export function boostLine(count, before, after) {
  return 'Ôn ' + count + ' câu này hôm nay: ' + percent(before) + ' → ' + percent(after);
}

/** The history entries that carry a prediction: `pred` in [0, 1] and a verdict. */
export function predicted(history) {
  return (Array.isArray(history) ? history : []).filter(
    (h) => h && typeof h.pred === 'number' && h.pred >= 0 && h.pred <= 1 && typeof h.pass === 'boolean',
  );
}

/** Exams with a prediction it takes before the record is shown. */
export const MIN_PREDICTED = 10;

/**
 * How the predictions of `entries` fared: `count`; `gap`, the mean over the exams of the gap
 * between the mean prediction and the pass rate of its tenth (in points); `brier`, the mean
 * squared error; `rows`, the tenths with exams ({ from, count, meanPred, observed }).
 */
export function calibration(entries) {
  const tenths = Array.from({ length: 10 }, (_, i) => ({ from: i / 10, count: 0, sum: 0, passed: 0 }));
  let sq = 0;
  for (const h of entries) {
    const g = tenths[Math.min(9, Math.floor(h.pred * 10))];
    g.count++;
    g.sum += h.pred;
    if (h.pass) g.passed++;
    sq += (h.pred - (h.pass ? 1 : 0)) ** 2;
  }
  const rows = tenths
    .filter((g) => g.count > 0)
    .map((g) => ({ from: g.from, count: g.count, meanPred: g.sum / g.count, observed: g.passed / g.count }));
  const n = entries.length;
  const gap = n ? rows.reduce((s, r) => s + r.count * Math.abs(r.meanPred - r.observed), 0) / n : 0;
  return { count: n, gap: gap * 100, brier: n ? sq / n : 0, rows };
}

/** "Dự báo: 12 đề, sai lệch trung bình 8 điểm phần trăm, điểm Brier 0,14 (càng gần 0 càng đúng)". */
export function calibrationText(c) {
  return (
    'Dự báo: ' +
    c.count +
    ' đề, sai lệch trung bình ' +
    Math.round(c.gap) +
    ' điểm phần trăm, điểm Brier ' +
    c.brier.toFixed(2).replace('.', ',') +
    ' (càng gần 0 càng đúng)'
  );
}

/** The key of a class and structure in the plan's daily values: "B|now". */
export const chanceKey = (k, mode) => k + '|' + mode;

/**
 * The line of daily values `days` (date text → probability) in a box of `width` × `height`:
 * oldest first, x by order, y by the chance; [] without values.
 */
export function chanceLine(days, { width, height }) {
  const ok = days !== null && typeof days === 'object' && !Array.isArray(days);
  const list = Object.keys(ok ? days : {})
    .filter((d) => typeof days[d] === 'number')
    .sort()
    .map((d) => [d, days[d]]);
  const box = { left: 40, right: width - 14, top: 14, bottom: height - 30 };
  const n = list.length;
  return {
    box,
    points: list.map(([day, p], i) => ({
      day,
      p,
      x: n === 1 ? (box.left + box.right) / 2 : box.left + (i * (box.right - box.left)) / (n - 1),
      y: box.top + (1 - Math.max(0, Math.min(1, p))) * (box.bottom - box.top),
    })),
  };
}
