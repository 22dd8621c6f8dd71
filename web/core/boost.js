// The boost set: the questions of a class whose estimate, brought to "learnt", raises the chance
// of passing its random exam most, and the chance that leads to. No DOM, no store access.
import { QBY, chapterOf } from './bank.js';
import { estimate, questionEstimate, toLearnt, withLearnt } from './estimate.js';
import { atLeast, convolve, randomChance, randomExam } from './pass-chance.js';
import { LEARNT_BOX } from './plan-rules.js';

export const BOOST_SIZE = 10;

const own = (o, k) => Object.prototype.hasOwnProperty.call(o, k);

/** P(a + b = s) for independent counts with distributions `a` and `b`. */
function pointOf(a, b, s) {
  let sum = 0;
  for (let i = Math.max(0, s - b.length + 1); i < a.length && i <= s; i++) sum += a[i] * b[s - i];
  return sum;
}

/**
 * The gain in chance of each question of the exam's pools when brought to "learnt", the others
 * as they are. The chance is linear in each question's probability, so the gain is Δp times the
 * chance's slope in it: for a critical question, the non-critical part's chance over the
 * critical list's length; for one of a group of quota k and n members, k / n (the chance it is
 * drawn) times the chance that it alone decides the pass. Its group's other k − 1 questions are
 * taken as a (k − 1)-subset of the whole group, which ranks the questions without one
 * computation per question.
 */
function gains(ex, est, learntP) {
  const out = [];
  const rest = atLeast(ex.rest, ex.need);
  for (const id of ex.liet) {
    const d = learntP(id) - est.p.get(id);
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
      const d = learntP(id) - est.p.get(id);
      if (d > 0) out.push({ id, gain: d * slope });
    }
  });
  return out.sort((a, b) => b.gain - a.gain || a.id - b.id);
}

/**
 * The boost set of class `c` in structure `mode`: { ids (ascending), before, after }, where
 * `after` is the chance with those questions brought to "learnt" (the whole estimate computed
 * again). `all`: every question record; `ans`, `planQ`: answer records and plan entries by id;
 * `now`: time in ms; `today`: its local date text.
 */
export function boostSet(all, ans, planQ, { c, mode, now, today, size = BOOST_SIZE }) {
  const est = estimate(all, ans, planQ, now);
  const ex = randomExam(c, mode, est.p);
  const correct = (id) => (QBY[id] ? QBY[id].correct : undefined);
  // The steps to "learnt" depend on the box and on whether it moved today only.
  const stepsMemo = new Map();
  const stepsOf = (e) => {
    const b = e && Number.isInteger(e.b) ? e.b : 0;
    const key = b * 2 + (e && e.u && e.u >= today ? 1 : 0);
    if (!stepsMemo.has(key)) stepsMemo.set(key, toLearnt(e, today).steps);
    return stepsMemo.get(key);
  };
  const learntP = (id) => {
    const e = own(planQ, id) ? planQ[id] : undefined;
    const steps = stepsOf(e);
    if (steps === 0) return est.p.get(id);
    const r = own(ans, id) ? ans[id] : null;
    const n = (r && Number.isFinite(r.n) ? r.n : 0) + steps;
    const w = r && Number.isFinite(r.w) ? r.w : 0;
    const rec = { [id]: { n, w, ok: true, t: now } };
    return questionEstimate(rec, { [id]: { b: LEARNT_BOX } }, id, est.chapter.get(chapterOf(QBY[id])), now);
  };
  const ids = gains(ex, est, learntP)
    .slice(0, size)
    .map((g) => g.id)
    .sort((a, b) => a - b);
  const next = withLearnt(ans, planQ, ids, { now, today, correct });
  const after = randomChance(c, mode, estimate(all, next.ans, next.planQ, now).p);
  return { ids, before: ex.chance, after };
}
