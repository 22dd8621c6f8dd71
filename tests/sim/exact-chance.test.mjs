import { test } from 'node:test';
import assert from 'node:assert/strict';
import { QBY, initBank } from '../../web/core/bank.js';
import { CLS } from '../../web/core/classes.js';
import { rng } from '../../web/core/generator.js';
import { finishExam, startExam } from '../../web/core/session.js';
import { fixtureBank } from '../web/fixture-bank.mjs';
import { drawDist, passChance } from './exact-chance.mjs';

/** The distribution of right answers over every k-subset of `ps`, each subset weighed alike. */
function bySubsets(ps, k) {
  const dist = new Array(k + 1).fill(0);
  let count = 0;
  for (let mask = 0; mask < 1 << ps.length; mask++) {
    const members = ps.filter((_, i) => (mask >> i) & 1);
    if (members.length !== Math.min(k, ps.length)) continue;
    count++;
    for (let right = 0; right < 1 << members.length; right++) {
      let w = 1;
      let s = 0;
      members.forEach((p, i) => {
        const ok = (right >> i) & 1;
        w *= ok ? p : 1 - p;
        s += ok;
      });
      dist[s] += w;
    }
  }
  return dist.slice(0, Math.min(k, ps.length) + 1).map((v) => v / count);
}

test('a draw without repeats: the distribution of right answers over every subset', () => {
  const r = rng('draw');
  for (const [n, k] of [[1, 1], [4, 2], [6, 3], [7, 1], [8, 5], [5, 5], [3, 4]]) {
    const ps = Array.from({ length: n }, () => r());
    const got = drawDist(ps, k);
    const want = bySubsets(ps, k);
    assert.equal(got.length, want.length, `${n} choose ${k}`);
    got.forEach((v, s) => assert.ok(Math.abs(v - want[s]) < 1e-12, `${n} choose ${k}, ${s} right: ${v} vs ${want[s]}`));
  }
});

test('the chance of passing agrees with exams drawn, answered and scored by the exam session', () => {
  initBank(fixtureBank());
  const r = rng('sessions');
  const N = 10000;
  // Chances spread over the questions, high enough that the pass chance lies mid-way.
  for (const [k, mode, n, base] of [
    ['B', 'now', 'r', 0.8],
    ['A1', 'now', 'r', 0.7],
    ['D', 'y27', 'r', 0.8],
    ['B', 'now', '7', 0.8],
    ['C', 'now', '3', 0.8],
  ]) {
    const p = (id) => base + (1 - base) * (((id * 37) % 100) / 100);
    const want = passChance(CLS[k], mode, n, p);
    assert.ok(want > 0.15 && want < 0.85, `${k} ${mode} ${n}: ${want}`);
    let passed = 0;
    for (let i = 0; i < N; i++) {
      const e = startExam(n, { c: CLS[k], mode, now: () => 1_767_225_600_000 + i, random: r });
      for (const id of e.ids) e.sel[id] = r() < p(id) ? QBY[id].correct : (QBY[id].correct % 3) + 1;
      if (finishExam(e, false, { now: () => 0 }).entry.pass) passed++;
    }
    const se = Math.sqrt((want * (1 - want)) / N);
    assert.ok(Math.abs(passed / N - want) < 4 * se, `${k} ${mode} ${n}: ${passed / N} passed, ${want} computed`);
  }
});
