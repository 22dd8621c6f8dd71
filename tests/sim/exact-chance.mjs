// The exact chance of passing one exam when each question is answered right independently with a
// known chance: the simulation's own reckoning over the generator's draw (every group's quota
// drawn uniformly without repeats from its pool, one critical question drawn uniformly), the pass
// mark and the critical rule. Written apart from the app's own chance computation.
import { QBY, isLiet } from '../../web/core/bank.js';
import { rowOf, spec } from '../../web/core/classes.js';
import { buildExam, examPools } from '../../web/core/generator.js';

/**
 * The distribution of right answers among `k` questions drawn without repeats from a pool with
 * right-answer chances `ps`. The draw is taken member by member: with j of k taken among the
 * first i members, member i is taken with chance (k − j) / (n − i), which gives every k-subset
 * the same chance. State (j, s): j taken, s of them right.
 */
export function drawDist(ps, k) {
  const n = ps.length;
  const K = Math.min(k, n);
  const w = K + 1;
  // g[j · w + s]; updated in place from the highest j down, so each step reads the state before.
  const g = new Float64Array(w * w);
  g[0] = 1;
  for (let i = 0; i < n; i++) {
    const p = ps[i];
    for (let j = Math.min(K, i + 1); j >= 0; j--) {
      const stay = j < K ? 1 - (K - j) / (n - i) : 1;
      const into = j > 0 ? (K - j + 1) / (n - i) : 0;
      for (let s = j; s >= 0; s--) {
        let v = j <= i ? g[j * w + s] * stay : 0;
        if (into > 0) {
          const from = (j - 1) * w;
          v += into * ((s > 0 ? g[from + s - 1] * p : 0) + (s < j ? g[from + s] * (1 - p) : 0));
        }
        g[j * w + s] = v;
      }
    }
  }
  return Array.from(g.subarray(K * w, K * w + K + 1));
}

/** The distribution of a sum of independent counts. */
function addDists(a, b) {
  const out = new Array(a.length + b.length - 1).fill(0);
  for (let i = 0; i < a.length; i++) for (let j = 0; j < b.length; j++) out[i + j] += a[i] * b[j];
  return out;
}

const tail = (dist, from) => dist.reduce((sum, v, s) => (s >= Math.max(0, from) ? sum + v : sum), 0);

/**
 * The chance of passing exam `n` ('r' for a random exam, or a fixed exam's number) of class `c`
 * in structure `mode`, question `id` being answered right with chance `chance(id)`.
 */
export function passChance(c, mode, n, chance) {
  const row = rowOf(c);
  const { pass } = spec(row, mode);
  if (n !== 'r') {
    let dist = [1];
    let critical = 1;
    for (const id of buildExam(row, mode, Number(n))) {
      if (isLiet(QBY[id], row)) critical *= chance(id);
      else dist = addDists(dist, [1 - chance(id), chance(id)]);
    }
    return critical * tail(dist, pass - 1);
  }
  const { liet, groups } = examPools(row, mode);
  let dist = [1];
  for (const g of groups) dist = addDists(dist, drawDist(g.members.map(chance), g.cnt));
  const critical = liet.reduce((sum, id) => sum + chance(id), 0) / liet.length;
  return critical * tail(dist, pass - 1);
}
