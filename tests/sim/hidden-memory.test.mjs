import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rng } from '../../web/core/generator.js';
import { hiddenLearner } from './hidden-memory.mjs';

const DAY = 86400000;
const QS = [
  { id: 1, difficulty: 0, options: 3 },
  { id: 2, difficulty: 1.5, options: 2 },
  { id: 3, difficulty: -1, options: 4 },
];
const TRAITS = { prior: -0.9, learn: 1, halfLife: 2, growth: 3, attention: 0.8 };

/** `n` learners alike but for their random streams, each through `history` ([id, day] answers). */
function crowd(n, history, seed) {
  return Array.from({ length: n }, (_, i) => {
    const L = hiddenLearner(QS, TRAITS, rng(seed + i));
    for (const [id, day] of history) L.answer(id, day * DAY, 1);
    return L;
  });
}

test('the chance of a right answer is the rate at which such learners answer right', () => {
  const history = [[1, 0], [2, 0], [1, 1], [2, 1.01], [3, 2], [1, 4]];
  const at = 9 * DAY;
  for (const id of [1, 2, 3]) {
    const people = crowd(8000, history, 'crowd' + id);
    let expected = 0;
    let variance = 0;
    let right = 0;
    for (const L of people) {
      const p = L.chance(id, at);
      expected += p;
      variance += p * (1 - p);
      if (L.answer(id, at, 1)) right++;
    }
    const gap = Math.abs(right - expected);
    assert.ok(gap < 4 * Math.sqrt(variance), `question ${id}: ${right} right, ${expected.toFixed(0)} expected`);
  }
});

test('memory fades, and lasts longer after answers on different days than on one day', () => {
  const mean = (people, day) => people.reduce((s, L) => s + L.recall(1, day * DAY), 0) / people.length;
  const massed = crowd(4000, [[1, 0], [1, 0.01], [1, 0.02]], 'massed');
  const spaced = crowd(4000, [[1, 0], [1, 2], [1, 6]], 'spaced');
  assert.ok(mean(massed, 1) > mean(massed, 5) && mean(massed, 5) > mean(massed, 20));
  // Twenty days after the last answer of each, what is known beyond common sense.
  const floor = 1 / (1 + Math.exp(-TRAITS.prior));
  const [s, m] = [mean(spaced, 26) - floor, mean(massed, 20) - floor];
  assert.ok(s > 0.03 && s > 5 * m, `beyond common sense: spaced ${s}, massed ${m}`);
});
