import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rng } from '../../web/core/generator.js';
import { briers, failures, tableLines, tenths } from './table.mjs';

/** 4,000 exams with true chances spread over the range, each verdict drawn from its chance. */
function exams(seed, { pred = (t) => t, verdict = (t, u) => u < t } = {}) {
  const r = rng(seed);
  return Array.from({ length: 4000 }, () => {
    const truth = r();
    return { truth, pred: Math.min(1, Math.max(0, pred(truth))), pass: verdict(truth, r()) };
  });
}

test('the criteria: met by the true chance, missed by a biased one, a wrong verdict or no skill', () => {
  const cases = [
    ['the true chance', {}, null],
    ['a chance 4 points high', { pred: (t) => t + 0.04 }, null],
    ['a chance 8 points high', { pred: (t) => t + 0.08 }, /predicted/],
    ['verdicts that do not follow the chance', { verdict: (t, u) => u < 0.5 }, /passed/],
    ['the same chance for everyone', { pred: () => 0.5 }, /Brier/],
  ];
  for (const [name, how, fails] of cases) {
    const f = failures(exams(name, how));
    if (fails) assert.ok(f.some((s) => fails.test(s)), `${name}: ${f.join('; ')}`);
    else assert.deepEqual(f, [], name);
  }
});

test('the table: tenths of the prediction with their means, the Brier scores and the marks', () => {
  const rows = [
    { pred: 0.05, truth: 0.1, pass: false },
    { pred: 0.15, truth: 0.2, pass: true },
    { pred: 0.12, truth: 0.3, pass: false },
  ];
  const t = tenths(rows);
  assert.deepEqual(
    t.map((x) => [x.from, x.count]),
    [[0, 1], [0.1, 2]],
  );
  assert.ok(Math.abs(t[1].pred - 0.135) < 1e-12 && Math.abs(t[1].truth - 0.25) < 1e-12 && t[1].observed === 0.5);
  assert.ok(Math.abs(t[1].se - Math.sqrt(0.2 * 0.8 + 0.3 * 0.7) / 2) < 1e-12);
  const b = briers(rows);
  assert.ok(Math.abs(b.model - (0.05 ** 2 + 0.85 ** 2 + 0.12 ** 2) / 3) < 1e-12);
  assert.ok(Math.abs(b.constant - (2 * (1 / 3) ** 2 + (2 / 3) ** 2) / 3) < 1e-12);
  const lines = tableLines('kind', rows);
  assert.equal(lines[0], 'kind: 3 exams with a prediction');
  assert.equal(lines.length, 5);
  assert.match(lines[3], /^ {2}0\.1–0\.2 +2 +13\.5% +25\.0% +50\.0% \(± 30\.4%\) +\(under 100\)$/);
});
