import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Worker } from 'node:worker_threads';
import { QBY, bankQs, initBank, isLiet } from '../../web/core/bank.js';
import { CLS, distFor, spec } from '../../web/core/classes.js';
import { buildExam, examPools } from '../../web/core/generator.js';
import { fixedChance, poissonBinomial, randomChance, subsetDist } from '../../web/core/pass-chance.js';
import { TABLES } from './chance-tables.mjs';
import { fixtureBank } from './fixture-bank.mjs';
import { SMALL, smallBank } from './small-bank.mjs';

/** Every k-subset of `list`. */
function subsets(list, k, from = 0) {
  if (k === 0) return [[]];
  const out = [];
  for (let i = from; i <= list.length - k; i++) for (const s of subsets(list, k - 1, i + 1)) out.push([list[i], ...s]);
  return out;
}

/** The pass chance of exam `ids` by all 2^n answer patterns and the session's pass rule. */
function enumerate(ids, c, mode, p) {
  const { pass } = spec(c, mode);
  let sum = 0;
  for (let mask = 0; mask < 1 << ids.length; mask++) {
    let w = 1;
    let score = 0;
    let lietWrong = false;
    ids.forEach((id, i) => {
      const ok = (mask >> i) & 1;
      w *= ok ? p(id) : 1 - p(id);
      if (ok) score++;
      else if (isLiet(QBY[id], c)) lietWrong = true;
    });
    if (score >= pass && !lietWrong) sum += w;
  }
  return sum;
}

const smallP = (id) => 0.55 + ((id * 37) % 45) / 100;

test('a uniform k-subset and independent answers give the distributions enumeration gives', () => {
  const ps = [0.9, 0.2, 0.75, 0.5, 1, 0, 0.33];
  for (const k of [0, 1, 3, 6, 7, 9]) {
    const all = subsets(ps.map((_, i) => i), Math.min(k, ps.length));
    const want = new Array(Math.min(k, ps.length) + 1).fill(0);
    for (const s of all) {
      const d = poissonBinomial(s.map((i) => ps[i]));
      d.forEach((v, j) => (want[j] += v / all.length));
    }
    const got = subsetDist(ps, k);
    assert.equal(got.length, want.length, `k=${k}`);
    want.forEach((v, j) => assert.ok(Math.abs(got[j] - v) < 1e-12, `k=${k} j=${j}: ${got[j]} vs ${v}`));
  }
  // Poisson-binomial against 2^n patterns.
  const d = poissonBinomial(ps);
  const want = new Array(ps.length + 1).fill(0);
  for (let mask = 0; mask < 1 << ps.length; mask++) {
    let w = 1;
    let n = 0;
    ps.forEach((p, i) => ((mask >> i) & 1 ? ((w *= p), n++) : (w *= 1 - p)));
    want[n] += w;
  }
  want.forEach((v, j) => assert.ok(Math.abs(d[j] - v) < 1e-12));
});

test('the random chance is the mean over every exam the generator can draw (small bank)', () => {
  initBank(smallBank());
  for (const [c, mode] of [
    [SMALL.B, 'now'],
    [SMALL.B, 'y27'],
    [SMALL.A1, 'now'],
  ]) {
    const { liet, groups } = examPools(c, mode);
    // Every choice of each group's quota, times every critical question: all equally likely.
    let exams = [[]];
    for (const g of groups) {
      const picks = subsets(g.members, Math.min(g.cnt, g.members.length));
      exams = exams.flatMap((e) => picks.map((s) => e.concat(s)));
    }
    // Per exam: its answers' distribution (checked against 2^n patterns above), then each
    // critical question, which must be right too.
    const { pass } = spec(c, mode);
    let sum = 0;
    for (const e of exams) {
      const d = poissonBinomial(e.map(smallP));
      let enough = 0;
      for (let j = pass - 1; j < d.length; j++) enough += d[j];
      for (const l of liet) sum += smallP(l) * enough;
    }
    const want = sum / (exams.length * liet.length);
    const got = randomChance(c, mode, smallP);
    assert.ok(Math.abs(got - want) < 1e-12, `${c.k} ${mode}: ${got} vs ${want}`);
    assert.ok(want > 0.05 && want < 0.95, `${c.k} ${mode}: the case decides nothing (${want})`);
  }
});

test('a fixed exam’s chance is its Poisson-binomial with the critical question required', () => {
  initBank(smallBank());
  for (const [c, mode, n] of [
    [SMALL.B, 'now', 1],
    [SMALL.B, 'y27', 4],
    [SMALL.A, 'now', 3],
    [SMALL.B1, 'y27', 20],
  ]) {
    const ids = buildExam(c, mode, n);
    assert.equal(ids.filter((id) => isLiet(QBY[id], c)).length, 1);
    const want = enumerate(ids, c, mode, smallP);
    const got = fixedChance(c, mode, n, smallP);
    assert.ok(Math.abs(got - want) < 1e-12, `${c.k} ${mode} ${n}: ${got} vs ${want}`);
  }
});

test('edge tables: certain passes, zero fails, a bank without critical questions needs the pass mark only', () => {
  initBank(fixtureBank());
  for (const k of ['A1', 'B1', 'B', 'DE']) {
    for (const mode of ['now', 'y27']) {
      assert.equal(randomChance(CLS[k], mode, TABLES.certain), 1, k + mode);
      assert.equal(randomChance(CLS[k], mode, TABLES.zero), 0, k + mode);
      assert.equal(fixedChance(CLS[k], mode, 5, TABLES.certain), 1, k + mode);
    }
  }
  // No critical question in the bank: the exam is the 7 quota questions and all 7 must be right.
  const bank = smallBank().filter((q) => !q.liet);
  initBank(bank);
  const p = () => 0.9;
  const n = bankQs(SMALL.B).length;
  assert.ok(n > 7);
  const got = randomChance(SMALL.B, 'now', p);
  const want = 0.9 ** 7;
  assert.ok(Math.abs(got - want) < 1e-12, `${got} vs ${want}`);
  assert.equal(distFor(SMALL.B, 'now').reduce((s, [, k]) => s + k, 0), 7);
});

test('the exact chance agrees with 200,000 exams drawn by the generator within 0.5 points', async () => {
  initBank(fixtureBank());
  const RUNS = 200000;
  const classes = [
    ['B', 'now'],
    ['A1', 'y27'],
    ['DE', 'y27'],
  ];
  const counts = await Promise.all(
    classes.map(
      ([k, mode]) =>
        new Promise((resolve, reject) => {
          const w = new Worker(new URL('./chance-mc-worker.mjs', import.meta.url), {
            workerData: { k, mode, runs: RUNS, seed: 'mc|' + k },
          });
          w.once('message', resolve);
          w.once('error', reject);
        }),
    ),
  );
  classes.forEach(([k, mode], i) => {
    for (const name of Object.keys(TABLES)) {
      const exact = randomChance(CLS[k], mode, TABLES[name]);
      const seen = counts[i][name] / RUNS;
      assert.ok(Math.abs(exact - seen) <= 0.005, `${k} ${mode} ${name}: exact ${exact}, drawn ${seen}`);
    }
  });
});
