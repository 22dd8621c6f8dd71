// The exact chance of passing an exam from per-question probabilities, by the draw the exam
// generator makes: a uniform draw of each group's quota from its pool, one critical question
// drawn uniformly from the critical list, and the pass rule (score ≥ pass mark, critical right).
// A fixed exam's questions are known, so its chance is a Poisson-binomial. No DOM, no store.
import { QBY, isLiet } from './bank.js';
import { rowOf, spec } from './classes.js';
import { buildExam, examPools } from './generator.js';

/** Probability lookup of a Map (id → p) or a function; unknown ids count as 0. */
function lookup(prob) {
  if (typeof prob === 'function') return prob;
  return (id) => prob.get(id) ?? 0;
}

/**
 * Rows m = 0 … k of the distribution of right answers in a uniform m-subset of questions with
 * probabilities `ps`: row m holds m + 1 values, in one array with stride k + 1. Adding item i
 * (of i so far), an m-subset holds it with probability m / i, and is otherwise an m-subset of
 * the items before, so each row stays a distribution (no binomial coefficients, no overflow).
 */
export function subsetRows(ps, k) {
  const K = Math.min(k, ps.length);
  const s = K + 1;
  const g = new Float64Array(s * s);
  g[0] = 1;
  for (let i = 1; i <= ps.length; i++) {
    const p = ps[i - 1];
    const q = 1 - p;
    for (let m = Math.min(i, K); m >= 1; m--) {
      const row = m * s;
      const prev = row - s;
      const stay = (i - m) / i;
      const take = m / i;
      for (let j = m; j >= 0; j--) {
        const inc = (j < m ? q * g[prev + j] : 0) + (j > 0 ? p * g[prev + j - 1] : 0);
        g[row + j] = stay * g[row + j] + take * inc;
      }
    }
  }
  return { rows: g, k: K, stride: s };
}

/** The distribution of right answers in a uniform k-subset of `ps` (k capped at its size). */
export function subsetDist(ps, k) {
  const { rows, k: K, stride } = subsetRows(ps, k);
  return rows.slice(K * stride, K * stride + K + 1);
}

/** The distribution of the number of right answers of independent questions `ps`. */
export function poissonBinomial(ps) {
  const d = new Float64Array(ps.length + 1);
  d[0] = 1;
  ps.forEach((p, i) => {
    for (let j = i + 1; j >= 1; j--) d[j] = d[j] * (1 - p) + d[j - 1] * p;
    d[0] *= 1 - p;
  });
  return d;
}

/** The distribution of a sum of two independent counts. */
export function convolve(a, b) {
  const out = new Float64Array(a.length + b.length - 1);
  for (let i = 0; i < a.length; i++) {
    if (a[i] === 0) continue;
    for (let j = 0; j < b.length; j++) out[i + j] += a[i] * b[j];
  }
  return out;
}

/** P(count ≥ s) of distribution `d`. */
export function atLeast(d, s) {
  let sum = 0;
  for (let j = Math.max(0, s); j < d.length; j++) sum += d[j];
  return Math.min(1, sum);
}

/**
 * The random exam of class `c` in structure `mode` under probabilities `prob`: `chance`, and the
 * parts the boost set reads: per group its members, quota `k`, its rows; the critical ids and
 * their mean probability `lietMean`; the distribution `rest` of right answers off the critical
 * question; `need`, the right answers the pass takes off it.
 */
export function randomExam(c, mode, prob) {
  const row = rowOf(c);
  const p = lookup(prob);
  const { liet, groups } = examPools(row, mode);
  const parts = groups.map(({ members, cnt }) => {
    const r = subsetRows(members.map(p), cnt);
    return { members, ...r, dist: r.rows.slice(r.k * r.stride, r.k * r.stride + r.k + 1) };
  });
  let rest = Float64Array.of(1);
  for (const g of parts) rest = convolve(rest, g.dist);
  const { pass } = spec(row, mode);
  let lietMean = 1;
  if (liet.length > 0) lietMean = liet.reduce((sum, id) => sum + p(id), 0) / liet.length;
  const need = liet.length > 0 ? pass - 1 : pass;
  return { chance: lietMean * atLeast(rest, need), groups: parts, liet, lietMean, rest, need };
}

/** The chance of passing the random exam of class `c` in structure `mode`. */
export function randomChance(c, mode, prob) {
  return randomExam(c, mode, prob).chance;
}

/**
 * The chance of passing fixed exam `n` of class `c` in structure `mode`: every critical question
 * of it right, and enough right answers in all. A question missing from the bank is never right.
 */
export function fixedChance(c, mode, n, prob) {
  const row = rowOf(c);
  const p = lookup(prob);
  const ids = buildExam(row, mode, n);
  if (ids.length === 0) return 0;
  let crit = 1;
  let critCount = 0;
  const others = [];
  for (const id of ids) {
    const q = QBY[id];
    const v = q === undefined ? 0 : p(id);
    if (q !== undefined && isLiet(q, row)) {
      crit *= v;
      critCount++;
    } else others.push(v);
  }
  return crit * atLeast(poissonBinomial(others), spec(row, mode).pass - critCount);
}
