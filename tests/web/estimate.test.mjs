import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  CHAPTER_WEIGHT,
  PRIOR_MEAN,
  QUESTION_WEIGHT,
  estimate,
  keep,
  withLearnt,
} from '../../web/core/estimate.js';

const DAY = 86400000;
const NOW = Date.UTC(2026, 11, 20, 12);
// Two chapters of ten questions.
const ALL = Array.from({ length: 20 }, (_, i) => ({ id: i + 1, chapter: i < 10 ? 1 : 2, correct: 1 }));
const rec = (n, w, daysAgo = 0, extra = {}) => ({ n, w, last: w === n ? 2 : 1, ok: w < n, t: NOW - daysAgo * DAY, ...extra });

test('with no answers every question sits at the prior', () => {
  const e = estimate(ALL, {}, {}, NOW);
  assert.equal(e.answered, 0);
  for (const q of ALL) assert.equal(e.p.get(q.id), PRIOR_MEAN);
});

test('answers move a question and its chapter; time and box decide how long they count', () => {
  const ans = { 1: rec(3, 0), 2: rec(3, 0), 3: rec(3, 0), 4: rec(2, 2), 11: rec(1, 1) };
  const plan = { 1: { b: 3, l: '2026-12-20', u: '2026-12-20' }, 4: { b: 1, l: '2026-12-20', u: '2026-12-20' } };
  const e = estimate(ALL, ans, plan, NOW);
  const ch1 = e.chapter.get(1);
  const ch2 = e.chapter.get(2);
  assert.ok(ch1 > e.level && e.level > ch2, 'a strong chapter above the learner, a weak one below');
  assert.ok(e.p.get(1) > ch1 && e.p.get(4) < ch1 && e.p.get(11) < ch2);
  // An unanswered question takes its chapter's level.
  assert.equal(e.p.get(5), ch1);
  assert.equal(e.p.get(12), ch2);
  // Three right answers just now: the Beta posterior mean under the chapter level.
  assert.ok(Math.abs(e.p.get(1) - (3 + QUESTION_WEIGHT * ch1) / (3 + QUESTION_WEIGHT)) < 1e-12);
  // The level is a fixed point of its own shrinkage.
  const posts = [1, 2, 3, 4].map((id) => e.p.get(id));
  const back = (posts.reduce((s, v) => s + v, 0) + CHAPTER_WEIGHT * e.level) / (4 + CHAPTER_WEIGHT);
  assert.ok(Math.abs(back - ch1) < 1e-9);

  // Older evidence counts less, the less so the higher the box.
  assert.ok(keep(1, 20) < keep(3, 20) && keep(3, 20) < keep(5, 20) && keep(5, 0) === 1);
  const aged = (days, b) =>
    estimate(ALL, { ...ans, 2: rec(3, 0, days) }, { ...plan, 2: { b, l: '2026-12-01', u: '2026-12-01' } }, NOW).p.get(2);
  assert.ok(aged(0, 2) > aged(30, 4) && aged(30, 4) > aged(30, 2) && aged(30, 2) > ch1 - 0.05);
});

test('only n, w, ok and t are read; a broken record counts as no answer', () => {
  const base = estimate(ALL, { 1: rec(4, 1) }, {}, NOW);
  const more = estimate(ALL, { 1: rec(4, 1, 0, { by: { dev1: { n: 9, w: 9 } }, last: 3 }) }, {}, NOW);
  assert.equal(more.p.get(1), base.p.get(1));
  for (const broken of [null, 'x', [], { w: 1 }, { n: 0, w: 0 }, { n: 'many' }]) {
    const e = estimate(ALL, { 1: broken }, {}, NOW);
    assert.equal(e.answered, 0, JSON.stringify(broken));
  }
  // More wrong than attempts is read as all wrong.
  assert.equal(estimate(ALL, { 1: { n: 2, w: 5, ok: false, t: NOW } }, {}, NOW).p.get(1), estimate(ALL, { 1: rec(2, 2) }, {}, NOW).p.get(1));
});

test('bringing questions to learnt takes the right answers the box steps need', () => {
  const ans = { 1: rec(2, 1), 2: rec(1, 0) };
  const plan = { 1: { b: 1, l: '2026-12-20', u: '2026-12-20' }, 2: { b: 2, l: '2026-12-19', u: '2026-12-19' }, 3: { b: 4, l: '2026-12-18', u: '2026-12-18' } };
  const out = withLearnt(ans, plan, [1, 2, 3, 4], { now: NOW, today: '2026-12-20', correct: () => 1 });
  // [box, attempts, wrong] after: box 1 moved today, so today's right answer keeps it there and
  // two more days lift it; box 2 takes one; box 4 is learnt already; a new question takes two.
  const after = (id) => [out.planQ[id].b, out.ans[id]?.n, out.ans[id]?.w];
  assert.deepEqual([1, 2, 3, 4].map(after), [
    [3, 5, 1],
    [3, 2, 0],
    [4, undefined, undefined],
    [3, 2, 0],
  ]);
  assert.equal(out.ans[1].t, NOW);
  assert.equal(ans[1].n, 2, 'inputs unchanged');
  assert.equal(plan[1].b, 1);
});
