import { test } from 'node:test';
import assert from 'node:assert/strict';
import { brier, simulate, tenths } from './learner-sim.mjs';

test('predicted chances match what 2,000 simulated learners do in 10,000 mock exams', () => {
  const rows = simulate({ learners: 2000, exams: 5, seed: 'calibration' });
  assert.ok(rows.length >= 9500, rows.length + ' exams with a prediction');
  const groups = tenths(rows);
  for (const g of groups.filter((x) => x.count >= 50)) {
    const off = Math.abs(g.observed - g.meanPred) * 100;
    assert.ok(off <= 7, `tenth from ${g.from}: ${g.count} exams, predicted ${g.meanPred}, passed ${g.observed}`);
  }
  // The groups that count cover the whole range, so the check says something at every level.
  assert.ok(groups.filter((x) => x.count >= 50).length >= 8);
  const base = rows.filter((x) => x.pass).length / rows.length;
  const model = brier(rows, (x) => x.pred);
  assert.ok(model < brier(rows, () => base), `Brier ${model} vs constant ${base}`);
  assert.ok(model < brier(rows, (x) => x.ready), `Brier ${model} vs readiness`);
});
