import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { Q, QBY, chapterOf, initBank, isLiet } from '../../web/core/bank.js';
import { CLS } from '../../web/core/classes.js';
import { boostSet } from '../../web/core/boost.js';
import { estimate, withLearnt } from '../../web/core/estimate.js';
import { rng } from '../../web/core/generator.js';
import { randomChance } from '../../web/core/pass-chance.js';
import { P, initPlan, tallyPlan } from '../../web/core/plan.js';
import { addDays, dayOf, isLearnt } from '../../web/core/plan-rules.js';
import { S, initStore, record } from '../../web/core/store.js';
import { fixtureBank } from './fixture-bank.mjs';
import { clock } from './helpers.mjs';

const DAY = 86400000;
let now;
function reset() {
  initBank(fixtureBank());
  now = clock(Date.UTC(2026, 11, 1, 12));
  initStore({ storage: null, now });
  initPlan({ storage: null, now });
}
beforeEach(reset);

const wrongOf = (q) => (q.correct === 1 ? 2 : 1);

/** A learner over ten days: `p(q)` the chance of a right answer, a third of the bank studied. */
function study(p, seed) {
  const r = rng(seed);
  const start = now.t;
  for (let d = 0; d < 10; d++) {
    now.t = start + d * DAY;
    for (const q of Q) {
      if (q.id % 3 !== d % 3) continue;
      const ok = r() < p(q);
      record(q, ok ? q.correct : wrongOf(q));
      tallyPlan(q.id, ok);
    }
  }
  now.t = start + 10 * DAY;
}

const LEARNERS = {
  // Good on ordinary questions, weak on the critical ones.
  weakCritical: (q) => (q.liet ? 0.6 : 0.95),
  // Weak on road signs.
  weakSigns: (q) => (chapterOf(q) === 5 ? 0.7 : 0.97),
};

test('the promised chance is the chance after answering the set through the app’s recording', () => {
  for (const [name, p] of Object.entries(LEARNERS)) {
    for (const [k, mode] of [
      ['B', 'now'],
      ['DE', 'y27'],
    ]) {
      reset();
      study(p, name);
      const today = dayOf(now.t);
      const set = boostSet(Q, S.ans, P.q, { c: CLS[k], mode, now: now.t, today });
      assert.equal(set.ids.length, 10, name + k);
      assert.ok(set.after > set.before, `${name} ${k}: ${set.before} → ${set.after}`);
      // Right answers until learnt, one box step a day, through the store and the plan.
      for (const id of set.ids) {
        for (let d = 0; !isLearnt(P.q[id]); d++) {
          record(QBY[id], QBY[id].correct);
          tallyPlan(id, true, addDays(today, d));
        }
      }
      const again = randomChance(CLS[k], mode, estimate(Q, S.ans, P.q, now.t).p);
      assert.ok(Math.abs(again - set.after) < 1e-12, `${name} ${k}: ${again} vs ${set.after}`);
    }
  }
});

test('the set holds the questions that raise the chance most; weak critical questions come first', () => {
  for (const [name, p] of Object.entries(LEARNERS)) {
    reset();
    study(p, name);
    const c = CLS.B;
    const today = dayOf(now.t);
    const set = boostSet(Q, S.ans, P.q, { c, mode: 'now', now: now.t, today });
    // Every question's own gain, the whole estimate computed again for each.
    const correct = (id) => QBY[id].correct;
    const single = Q.map((q) => {
      const next = withLearnt(S.ans, P.q, [q.id], { now: now.t, today, correct });
      return { id: q.id, gain: randomChance(c, 'now', estimate(Q, next.ans, next.planQ, now.t).p) - set.before };
    }).sort((a, b) => b.gain - a.gain);
    const best = single.slice(0, 10).reduce((s, g) => s + g.gain, 0);
    const chosen = single.filter((g) => set.ids.includes(g.id)).reduce((s, g) => s + g.gain, 0);
    assert.ok(chosen >= 0.97 * best, `${name}: chosen ${chosen}, best ${best}`);
    if (name === 'weakCritical') {
      const crit = set.ids.filter((id) => isLiet(QBY[id], c)).length;
      assert.ok(crit >= 8, `${crit} critical of ${set.ids}`);
    }
  }
});
