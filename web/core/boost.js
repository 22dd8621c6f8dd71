// The boost set: the questions of a class whose right answer now raises the chance of passing
// its random exam most, and the chance that leads to. No DOM, no store access.
import { QBY } from './bank.js';
import { binOf, calibrator, counted } from './calibration.js';
import { chapterOf } from './chapters.js';
import { estimate, firstRight, guessOf, withRight } from './estimate.js';
import { atLeast, convolve, randomChance, randomExam } from './pass-chance.js';

export const BOOST_SIZE = 10;
/** The least gain in chance a boost set is offered for: one point. */
export const MIN_GAIN = 0.01;

/** P(a + b = s) for independent counts with distributions `a` and `b`. */
function pointOf(a, b, s) {
  let sum = 0;
  for (let i = Math.max(0, s - b.length + 1); i < a.length && i <= s; i++) sum += a[i] * b[s - i];
  return sum;
}

/**
 * The slope of the exam's chance in each question's probability (id → slope). The chance is
 * linear in each question's probability: for a critical question its slope is the non-critical
 * part's chance over the critical list's length; for one of a group of quota k and n members,
 * k / n (the chance it is drawn) times the chance that it alone decides the pass. Its group's
 * other k − 1 questions are taken as a (k − 1)-subset of the whole group, which ranks the
 * questions without one computation per question.
 */
function slopes(ex) {
  const out = new Map();
  const rest = atLeast(ex.rest, ex.need);
  for (const id of ex.liet) out.set(id, rest / ex.liet.length);
  ex.groups.forEach((g, gi) => {
    if (g.k === 0) return;
    let others = Float64Array.of(1);
    ex.groups.forEach((h, hi) => {
      if (hi !== gi) others = convolve(others, h.dist);
    });
    const km = g.k - 1;
    const fewer = g.rows.slice(km * g.stride, km * g.stride + km + 1);
    const slope = ex.lietMean * (g.k / g.members.length) * pointOf(others, fewer, ex.need - 1);
    for (const id of g.members) out.set(id, slope);
  });
  return out;
}

/**
 * The gain in chance of each question of the exam's pools answered right now, to first order:
 * its own probability becomes `sure(id)` (the learner's map of a sure recall), and, for a question
 * answered before, the right answer counted into the learner's calibration (in the bin of its
 * chance now and its attempts, under device `dev`) moves the probability of every answered question of
 * the pools, and for one never answered, the first-sight levels it moves those of the questions
 * never answered.
 */
function gains(ex, est, { sure, cal, dev }) {
  const slope = slopes(ex);
  // The calibration's part, once per bin.
  const byBin = new Map();
  const calGain = (x, n) => {
    const b = binOf(x, n);
    if (!byBin.has(b)) {
      const fit = calibrator(counted(cal, dev, x, n, true));
      let sum = 0;
      for (const [id, s] of slope) if (est.raw.has(id)) sum += s * (fit(est.raw.get(id), est.answers.get(id)) - est.p.get(id));
      byBin.set(b, sum);
    }
    return byBin.get(b);
  };
  // A first answer's part: the first-sight levels it moves, once per chapter and guess.
  const bySight = new Map();
  const sightGain = (q) => {
    const ch = chapterOf(q);
    const g = guessOf(q);
    const key = ch + '|' + g;
    if (!bySight.has(key)) {
      const level = est.sight(ch, g);
      let sum = 0;
      for (const [id, s] of slope) {
        if (est.raw.has(id) || !QBY[id]) continue;
        const c = chapterOf(QBY[id]);
        sum += s * (level(c) - est.chapter.get(c)) * (1 - guessOf(QBY[id]));
      }
      bySight.set(key, sum);
    }
    return bySight.get(key);
  };
  const out = [];
  for (const [id, s] of slope) {
    const spill = est.raw.has(id) ? calGain(est.raw.get(id), est.answers.get(id)) : QBY[id] ? sightGain(QBY[id]) : 0;
    const gain = s * (sure(id) - est.p.get(id)) + spill;
    if (gain > 0) out.push({ id, gain });
  }
  return out.sort((a, b) => b.gain - a.gain || a.id - b.id);
}

/**
 * The gain in chance of each question of class `c`'s random exam in structure `mode` answered
 * right at time `now`, to first order, largest first ([{ id, gain }], positive gains only), with
 * the estimate and the exam it was computed over.
 */
export function rankedGains(all, ans, planQ, { c, mode, now, cal = {}, dev }) {
  const est = estimate(all, ans, planQ, now, cal);
  const ex = randomExam(c, mode, est.p);
  // A question just answered right: its recall sure, resting on one answer more.
  const sure = (id) => {
    const old = est.raw.has(id) ? ans[id] : null;
    if (!QBY[id]) return est.p.get(id);
    return est.after(QBY[id], 1, old ? old.n + 1 : 1, old ? firstRight(old) !== false : true);
  };
  return { est, ex, ranked: gains(ex, est, { sure, cal, dev }) };
}

/**
 * The boost set of class `c` in structure `mode` at time `now` (ms): { ids (ascending), before,
 * after }, where `after` is the chance right after answering those questions right through the
 * store (the whole estimate computed again over the records `tally` would leave, the learner's
 * calibration counts `cal` of device `dev` with them). A right answer is recalled for sure at
 * its moment, so each question's chance becomes the estimate of a sure recall; the set is
 * the `size` questions that gain most so. Empty when the gain is under `minGain`. `all`: every
 * question record; `ans`, `planQ`: answer records and plan entries by id.
 */
export function boostSet(all, ans, planQ, { c, mode, now, cal = {}, dev, size = BOOST_SIZE, minGain = MIN_GAIN }) {
  const { est, ex, ranked } = rankedGains(all, ans, planQ, { c, mode, now, cal, dev });
  const ids = ranked
    .slice(0, size)
    .map((g) => g.id)
    .sort((a, b) => a - b);
  const next = withRight(ans, planQ, ids, { now, question: (id) => QBY[id], cal, dev });
  const after = randomChance(c, mode, estimate(all, next.ans, planQ, now, next.cal).p);
  if (!(after - ex.chance >= minGain)) return { ids: [], before: ex.chance, after: ex.chance };
  return { ids, before: ex.chance, after };
}
