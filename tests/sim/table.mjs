// The calibration table of a set of predicted exams ({ pred, truth, pass } each): by tenths of the
// prediction, the count, the mean prediction, the mean true chance and the pass rate; the Brier
// scores; and the criteria a sound chance meets.

/** Predictions that a tenth needs before its figures are held to the criteria. */
export const MIN_COUNT = 100;
/** Points the mean prediction may lie from the mean true chance. */
export const MAX_GAP = 0.05;
/** Standard errors the pass rate may lie from the mean true chance. */
export const MAX_SE = 3;

/** The tenths with predictions: { from, count, pred, truth, observed, se }. */
export function tenths(rows) {
  const g = Array.from({ length: 10 }, (_, i) => ({ from: i / 10, count: 0, pred: 0, truth: 0, observed: 0, v: 0 }));
  for (const x of rows) {
    const t = g[Math.min(9, Math.floor(x.pred * 10))];
    t.count++;
    t.pred += x.pred;
    t.truth += x.truth;
    t.observed += x.pass ? 1 : 0;
    // Each verdict is a draw with its own true chance: the pass count's variance is the sum.
    t.v += x.truth * (1 - x.truth);
  }
  return g
    .filter((t) => t.count > 0)
    .map((t) => ({
      from: t.from,
      count: t.count,
      pred: t.pred / t.count,
      truth: t.truth / t.count,
      observed: t.observed / t.count,
      se: Math.sqrt(t.v) / t.count,
    }));
}

const mean = (rows, f) => rows.reduce((s, x) => s + f(x), 0) / rows.length;
const outcome = (x) => (x.pass ? 1 : 0);

/** Brier scores: of the prediction, of the best constant (the pass rate), of the true chance. */
export function briers(rows) {
  const base = mean(rows, outcome);
  return {
    model: mean(rows, (x) => (x.pred - outcome(x)) ** 2),
    constant: mean(rows, (x) => (base - outcome(x)) ** 2),
    truth: mean(rows, (x) => (x.truth - outcome(x)) ** 2),
  };
}

/** Whether tenth `t` is held to the criteria, and which of them it misses. */
function judged(t) {
  const held = t.count >= MIN_COUNT;
  return {
    held,
    gap: held && Math.abs(t.pred - t.truth) > MAX_GAP,
    noise: held && Math.abs(t.observed - t.truth) > MAX_SE * t.se,
  };
}

/** What fails the criteria, as sentences (none: it meets them). */
export function failures(rows) {
  const out = [];
  for (const t of tenths(rows)) {
    const j = judged(t);
    const name = `tenth ${t.from.toFixed(1)} (${t.count} exams)`;
    if (j.gap) out.push(`${name}: predicted ${pct(t.pred)}, true ${pct(t.truth)}`);
    if (j.noise) out.push(`${name}: passed ${pct(t.observed)}, true ${pct(t.truth)} ± ${pct(t.se)}`);
  }
  const b = briers(rows);
  if (!(b.model < b.constant)) {
    out.push(`Brier ${b.model.toFixed(4)} not below the constant's ${b.constant.toFixed(4)}`);
  }
  return out;
}

const pct = (p) => (100 * p).toFixed(1) + '%';
const pad = (s, n) => String(s).padStart(n);
const mark = (bad) => (bad ? ' ✗' : '  ');

/** The table as text lines, a mark "✗" beside the figures that fail. */
export function tableLines(title, rows) {
  const lines = [`${title}: ${rows.length} exams with a prediction`];
  if (rows.length === 0) return lines;
  lines.push('  tenth      count   predicted   true chance   passed (± s.e.)');
  for (const t of tenths(rows)) {
    const j = judged(t);
    const range = `${t.from.toFixed(1)}–${(t.from + 0.1).toFixed(1)}`;
    const passed = `${pad(pct(t.observed), 6)} (± ${pct(t.se)})`;
    lines.push(
      `  ${range}  ${pad(t.count, 7)}   ${pad(pct(t.pred), 7)}${mark(j.gap)}  ${pad(pct(t.truth), 9)}    ` +
        `${passed}${mark(j.noise)}${j.held ? '' : '  (under ' + MIN_COUNT + ')'}`,
    );
  }
  const b = briers(rows);
  lines.push(
    `  Brier: prediction ${b.model.toFixed(4)}${b.model < b.constant ? '' : ' ✗'}, ` +
      `constant ${b.constant.toFixed(4)}, true chance ${b.truth.toFixed(4)}`,
  );
  return lines;
}
