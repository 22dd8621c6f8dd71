// The learner's own calibration of the memory model. Every answer after a question's first is
// counted, with whether it was right, into a bin of the model's raw prediction for it (FSRS's
// recall at that moment with a guess among the options when not recalled) and of the answers it
// rests on (the question's attempts before it); the counts are kept per device, as `cal`:
// { [device id]: [[attempts, right], …] }, one pair per bin. The map learnt from them turns a raw
// prediction into the share of right answers the learner's own answers bear out at that level
// and number of answers. Pure: no storage, no clock.

/**
 * Upper edges of the bins of raw predictions (the last bin holds 1). A guess among at most four
 * options puts every prediction at 0.25 or above; the bins are finer towards 1, where the plan
 * keeps most answers, so that a bin's middle stands for its answers within a few points.
 */
export const CAL_EDGES = Object.freeze([0.4, 0.5, 0.6, 0.7, 0.78, 0.85, 0.9, 0.93, 0.95, 0.97, 0.99, 1]);
const LEVELS = CAL_EDGES.length;
/**
 * Upper edges of the answers a prediction rests on (the question's attempts so far): one, two,
 * three or four, five and more. FSRS's default weights are a population's: how fast a learner's
 * memory grows with each review is what differs most between learners, so the same raw
 * prediction after one answer says something else than after many.
 */
export const CAL_ANSWERS = Object.freeze([2, 3, 5, Infinity]);
const CLASSES = CAL_ANSWERS.length;
/** Bins: one row of raw levels per class of answers. */
export const CAL_BINS = LEVELS * CLASSES;
/** The least chance of a guess: one of four options. */
const LEAST_GUESS = 0.25;
/** The middle of each raw level (the first one's from a four-option guess, 0.25). */
export const CAL_MIDDLES = Object.freeze(CAL_EDGES.map((e, b) => (e + (b ? CAL_EDGES[b - 1] : LEAST_GUESS)) / 2));
/** Largest count a bin may hold: far beyond any learner's answers, so only damage exceeds it. */
export const CAL_MAX = 10_000_000;

/**
 * Answers a share of the learner's own weighs against the figure it is shrunk toward. A share of
 * n answers has a standard error of √(p(1 − p)/n): at 30 answers about 5 points around p = 0.9,
 * the size of gap worth correcting, so below a few dozen answers a share mostly keeps the figure
 * above it and beyond that mostly the learner's own. Two levels, as first-sight accuracy has its
 * chapter and bank: the learner's share over all bins shrunk toward the model's own figures, each
 * bin's right share toward the learner's curve.
 */
export const CAL_WEIGHT = 30;

const isInt = (v, min, max) => Number.isInteger(v) && v >= min && v <= max;

/** The class of a prediction resting on `n` answers. */
function classOf(n) {
  let k = 0;
  while (k < CLASSES - 1 && !(n < CAL_ANSWERS[k])) k++;
  return k;
}

/** The bin of raw prediction `p` resting on `n` answers. */
export function binOf(p, n) {
  let b = 0;
  while (b < LEVELS - 1 && !(p < CAL_EDGES[b])) b++;
  return classOf(n) * LEVELS + b;
}

/** Whether `v` is one device's bins: CAL_BINS pairs [attempts, right], right ≤ attempts. */
export function isBins(v) {
  if (!Array.isArray(v) || v.length !== CAL_BINS) return false;
  for (const c of v) if (!(Array.isArray(c) && c.length === 2 && isInt(c[0], 0, CAL_MAX) && isInt(c[1], 0, c[0]))) return false;
  return true;
}

/** Empty bins. */
const noBins = () => Array.from({ length: CAL_BINS }, () => [0, 0]);

/**
 * `cal` with one answer more (`ok`: right) counted under device `dev` in the bin of raw
 * prediction `p` resting on `n` answers. A new object; `cal` is not changed.
 */
export function counted(cal, dev, p, n, ok) {
  const own = cal && Object.prototype.hasOwnProperty.call(cal, dev) && isBins(cal[dev]);
  const bins = own ? cal[dev].map((c) => [c[0], c[1]]) : noBins();
  const c = bins[binOf(p, n)];
  c[0]++;
  if (ok) c[1]++;
  const out = { ...(cal || {}), [dev]: bins };
  if (own) return out;
  return Object.fromEntries(Object.keys(out).sort().map((k) => [k, out[k]]));
}

/**
 * Two devices' counts merged: per device and bin the larger counts. Each device's counts only
 * grow, so the larger is the later, and no answer counts twice.
 */
export function mergeCal(a, b) {
  const out = {};
  for (const k of [...new Set([...Object.keys(a), ...Object.keys(b)])].sort()) {
    if (k === '__proto__') continue;
    const x = Object.prototype.hasOwnProperty.call(a, k) ? a[k] : null;
    const y = Object.prototype.hasOwnProperty.call(b, k) ? b[k] : null;
    out[k] = Array.from({ length: CAL_BINS }, (_, i) => {
      const u = x ? x[i] : [0, 0];
      const v = y ? y[i] : [0, 0];
      return [Math.max(u[0], v[0]), Math.max(u[1], v[1])];
    });
  }
  return out;
}

/**
 * The curve of bins `from` … `to` − 1 of the counts `att`, `right`: a learner right more often than
 * the model's figures (the bins' middles) misses a share of its misses, one right less often knows
 * a share of what it counts beyond a guess. The share is shrunk toward curve `parent`: CAL_WEIGHT
 * answers more, at the same levels, right as often as `parent` gives. No answers: `parent`.
 */
function shareCurve(att, right, from, to, parent) {
  let h = 0;
  let e = 0;
  let hp = 0;
  let n = 0;
  for (let b = from; b < to; b++) {
    const x = CAL_MIDDLES[b % LEVELS];
    h += right[b];
    e += att[b] * x;
    hp += att[b] * parent(x);
    n += att[b];
  }
  if (!n) return parent;
  h += (CAL_WEIGHT * hp) / n;
  e += (CAL_WEIGHT * e) / n;
  n += CAL_WEIGHT;
  const clamp = (v) => Math.min(1, Math.max(0, v));
  if (h >= e) {
    const misses = (n - h) / (n - e);
    return (p) => clamp(1 - misses * (1 - p));
  }
  const g = LEAST_GUESS;
  const known = Math.max(0, (h - g * n) / (e - g * n));
  return (p) => clamp(g + known * (p - g));
}

/**
 * One class's map from its bins (`att`, `right` from `off`) and the curve they are shrunk
 * toward: per bin the right share shrunk toward the curve at its middle by CAL_WEIGHT answers;
 * then made to rise with the raw prediction (pooling adjacent bins that fall, weighted by their
 * answers and prior weight); between bin middles interpolated, beyond the outer ones drawn toward
 * the curve at a guess and at 1.
 */
function levelMap(att, right, off, curve) {
  const x = CAL_MIDDLES;
  const blocks = [];
  for (let b = 0; b < LEVELS; b++) {
    const w = att[off + b] + CAL_WEIGHT;
    let blk = { from: b, to: b, w, level: (right[off + b] + CAL_WEIGHT * curve(x[b])) / w };
    while (blocks.length && blocks[blocks.length - 1].level > blk.level) {
      const prev = blocks.pop();
      const sum = prev.w + blk.w;
      blk = { from: prev.from, to: blk.to, w: sum, level: (prev.level * prev.w + blk.level * blk.w) / sum };
    }
    blocks.push(blk);
  }
  const y = new Array(LEVELS);
  for (const blk of blocks) for (let b = blk.from; b <= blk.to; b++) y[b] = blk.level;
  const last = LEVELS - 1;
  const low = Math.min(y[0], curve(LEAST_GUESS));
  const high = Math.max(y[last], curve(1));
  const clamp = (v) => Math.min(1, Math.max(0, v));
  return (p) => {
    if (p <= x[0]) return clamp(low + ((p - LEAST_GUESS) * (y[0] - low)) / (x[0] - LEAST_GUESS));
    if (p >= x[last]) return clamp(y[last] + ((p - x[last]) * (high - y[last])) / (1 - x[last]));
    let b = 0;
    while (p > x[b + 1]) b++;
    return y[b] + ((p - x[b]) * (y[b + 1] - y[b])) / (x[b + 1] - x[b]);
  };
}

/**
 * The learner's map `fit(p, n)` from a raw prediction `p` resting on `n` answers to a chance, from
 * counts `cal` (sound, as cleaned on load). Over all bins, the learner's right answers against the
 * model's figures (the bins' middles): a learner right more often misses a share of the model's
 * misses, one right less often knows a share of what the model counts beyond a guess; that share,
 * shrunk toward the model's own figures, is the learner's curve. Each class's bins are shrunk
 * toward it (`levelMap`). Without answers it is the raw prediction itself. `fit.count(p, n)`: the
 * learner's answers counted in the class of `n` at the level of `p` or below, what bears out the
 * map there (it rises with the raw prediction: a learner right as often as predicted at a lower
 * level, after a longer gap, is so at this one).
 */
export function calibrator(cal) {
  const att = new Array(CAL_BINS).fill(0);
  const right = new Array(CAL_BINS).fill(0);
  let total = 0;
  for (const k of cal ? Object.keys(cal) : []) {
    const bins = cal[k];
    if (!isBins(bins)) continue;
    for (let b = 0; b < CAL_BINS; b++) {
      att[b] += bins[b][0];
      right[b] += bins[b][1];
      total += bins[b][0];
    }
  }
  const count = (p, n) => {
    const b = binOf(p, n);
    let sum = 0;
    for (let i = b - (b % LEVELS); i <= b; i++) sum += att[i];
    return sum;
  };
  if (!total) return Object.assign((p) => p, { count });
  const learner = shareCurve(att, right, 0, CAL_BINS, (p) => p);
  const maps = [];
  for (let k = 0; k < CLASSES; k++) {
    const off = k * LEVELS;
    maps.push(levelMap(att, right, off, learner));
  }
  return Object.assign((p, n) => maps[classOf(n)](p), { count });
}
