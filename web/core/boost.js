// The boost set: the questions of a class whose right answer now raises the chance of passing
// its random exam most, and the chance that leads to. No DOM, no store access.
import { QBY } from './bank.js';
import { estimate, withRight } from './estimate.js';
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
 * The gain in chance of each question of the exam's pools when its chance of a right answer
 * becomes `afterP(id)`, the others as they are. The chance is linear in each question's
 * probability, so the gain is Δp times the chance's slope in it: for a critical question, the
 * non-critical part's chance over the critical list's length; for one of a group of quota k and
 * n members, k / n (the chance it is drawn) times the chance that it alone decides the pass. Its group's other k − 1 questions are
 * taken as a (k − 1)-subset of the whole group, which ranks the questions without one
 * computation per question.
 */
function gains(ex, est, afterP) {
  const out = [];
  const rest = atLeast(ex.rest, ex.need);
  for (const id of ex.liet) {
    const d = afterP(id) - est.p.get(id);
    if (d > 0) out.push({ id, gain: (d * rest) / ex.liet.length });
  }
  ex.groups.forEach((g, gi) => {
    if (g.k === 0) return;
    let others = Float64Array.of(1);
    ex.groups.forEach((h, hi) => {
      if (hi !== gi) others = convolve(others, h.dist);
    });
    const km = g.k - 1;
    const fewer = g.rows.slice(km * g.stride, km * g.stride + km + 1);
    const slope = ex.lietMean * (g.k / g.members.length) * pointOf(others, fewer, ex.need - 1);
    for (const id of g.members) {
      const d = afterP(id) - est.p.get(id);
      if (d > 0) out.push({ id, gain: d * slope });
    }
  });
  return out.sort((a, b) => b.gain - a.gain || a.id - b.id);
}

/**
 * The boost set of class `c` in structure `mode` at time `now` (ms): { ids (ascending), before,
 * after }, where `after` is the chance right after answering those questions right through the
 * store (the whole estimate computed again over the records `tally` would leave). A right answer
 * is recalled for sure at its moment, so each question's chance becomes 1; the set is the `size`
 * questions that gain most so. Empty when the gain is under `minGain`. `all`: every question
 * record; `ans`, `planQ`: answer records and plan entries by id.
 */
export function boostSet(all, ans, planQ, { c, mode, now, size = BOOST_SIZE, minGain = MIN_GAIN }) {
  const est = estimate(all, ans, planQ, now);
  const ex = randomExam(c, mode, est.p);
  const correct = (id) => (QBY[id] ? QBY[id].correct : undefined);
  const ids = gains(ex, est, () => 1)
    .slice(0, size)
    .map((g) => g.id)
    .sort((a, b) => a - b);
  const next = withRight(ans, planQ, ids, { now, correct });
  const after = randomChance(c, mode, estimate(all, next, planQ, now).p);
  if (!(after - ex.chance >= minGain)) return { ids: [], before: ex.chance, after: ex.chance };
  return { ids, before: ex.chance, after };
}
