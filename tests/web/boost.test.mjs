import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { Q, QBY, chapterOf, initBank, isLiet } from '../../web/core/bank.js';
import { CLS } from '../../web/core/classes.js';
import { MIN_GAIN, boostSet, rankedGains } from '../../web/core/boost.js';
import { estimate, withRight } from '../../web/core/estimate.js';
import { boostLine, percent } from '../../web/core/forecast.js';
import { rng } from '../../web/core/generator.js';
import { randomChance } from '../../web/core/pass-chance.js';
import { P, initPlan, recordPlan } from '../../web/core/plan.js';
import { S, initStore, record } from '../../web/core/store.js';
import { fixtureBank } from './fixture-bank.mjs';
import { clock } from './helpers.mjs';

const DAY = 86400000;
const MIN = 60000;
let now;
function reset() {
  initBank(fixtureBank());
  // An evening, local time.
  now = clock(new Date(2026, 11, 1, 19, 30).getTime());
  initStore({ storage: null, now });
  initPlan({ storage: null, now });
}
beforeEach(reset);

const wrongOf = (q) => (q.correct === 1 ? 2 : 1);

/**
 * A learner through the store and the plan: on each of `days` days (a day apart, a few minutes
 * between answers) the questions `pick(q, d)` chooses, right with chance `p(q, d)`; then `rest`
 * days without study.
 */
function study({ days = 10, pick = (q, d) => q.id % 3 === d % 3, p, rest = 0, seed }) {
  const r = rng(seed);
  const start = now.t;
  for (let d = 0; d < days; d++) {
    now.t = start + d * DAY;
    for (const q of Q) {
      if (!pick(q, d)) continue;
      now.t += 20000;
      const ok = r() < p(q, d);
      recordPlan(q.id, record(q, ok ? q.correct : wrongOf(q)));
    }
  }
  now.t = start + (days + rest) * DAY;
}

const LEARNERS = {
  // Good on ordinary questions, weak on the critical ones.
  weakCritical: { p: (q) => (q.liet ? 0.6 : 0.95) },
  // Weak on road signs.
  weakSigns: { p: (q) => (chapterOf(q) === 5 ? 0.7 : 0.97) },
  // Steady and good, then five weeks without study.
  longBreak: { p: () => 0.95, rest: 35 },
  // Crams road signs and the situations for three evenings, first sight at 60%, then 90%.
  crammer: { days: 3, pick: (q) => chapterOf(q) >= 5, p: (q, d) => (d === 0 ? 0.6 : 0.9) },
  // Slow to learn, a few answers a day.
  slow: { days: 20, pick: (q, d) => q.id % 10 === d % 10, p: () => 0.75 },
};

test('the promised chance is the chance shown after answering the set through the store and plan', () => {
  let lines = 0;
  for (const [name, kind] of Object.entries(LEARNERS)) {
    for (const [k, mode] of [
      ['B', 'now'],
      ['DE', 'y27'],
      ['A1', 'now'],
    ]) {
      reset();
      study({ ...kind, seed: name });
      assert.ok(Object.keys(S.cal).length, 'the calibration is in the loop');
      const set = boostSet(Q, S.ans, P.q, { c: CLS[k], mode, now: now.t, cal: S.cal, dev: S.dev });
      if (!set.ids.length) continue;
      lines++;
      assert.equal(set.ids.length, 10, name + k);
      assert.ok(set.after - set.before >= MIN_GAIN, `${name} ${k}: ${set.before} → ${set.after}`);
      assert.equal(boostLine(10, set.before, set.after), `Ôn 10 câu này hôm nay: ${percent(set.before)} → ${percent(set.after)}`);
      // What the line says: the ten questions answered right today, half a minute each.
      for (const id of set.ids) {
        now.t += 30000;
        recordPlan(id, record(QBY[id], QBY[id].correct));
      }
      now.t += 5 * MIN;
      const shown = randomChance(CLS[k], mode, estimate(Q, S.ans, P.q, now.t, S.cal).p);
      assert.ok(Math.abs(shown - set.after) <= 0.01, `${name} ${k}: shown ${shown}, promised ${set.after}`);
    }
  }
  assert.ok(lines >= 8, lines + ' learner states with a line');
});

test('the set holds the questions that raise the chance most; weak critical questions come first', () => {
  for (const [name, kind] of Object.entries(LEARNERS)) {
    reset();
    study({ ...kind, seed: name });
    const c = CLS.B;
    const set = boostSet(Q, S.ans, P.q, { c, mode: 'now', now: now.t, cal: S.cal, dev: S.dev, minGain: 0 });
    // Every question's own gain, the whole estimate computed again for each.
    const question = (id) => QBY[id];
    const single = Q.map((q) => {
      const next = withRight(S.ans, P.q, [q.id], { now: now.t, question, cal: S.cal, dev: S.dev });
      return { id: q.id, gain: randomChance(c, 'now', estimate(Q, next.ans, P.q, now.t, next.cal).p) - set.before };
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

test("each question's gain is the rise its right answer brings, the whole estimate computed again", () => {
  // The ranking's first-order gain (the chance's slope times the rise to a sure recall, plus what
  // the answer moves through the calibration or the first-sight levels) against the exact one:
  // within a tenth of it (the second-order rest), for every question of every kind of learner.
  for (const [name, kind] of Object.entries(LEARNERS)) {
    reset();
    study({ ...kind, seed: name });
    const c = CLS.B;
    const opts = { c, mode: 'now', now: now.t, cal: S.cal, dev: S.dev };
    const { ex, ranked } = rankedGains(Q, S.ans, P.q, opts);
    const first = new Map(ranked.map((g) => [g.id, g.gain]));
    const question = (id) => QBY[id];
    let checked = 0;
    for (const q of Q) {
      const next = withRight(S.ans, P.q, [q.id], { now: now.t, question, cal: S.cal, dev: S.dev });
      const exact = randomChance(c, 'now', estimate(Q, next.ans, P.q, now.t, next.cal).p) - ex.chance;
      const f = first.get(q.id) || 0;
      assert.ok(Math.abs(f - exact) <= 0.1 * Math.abs(exact) + 2e-5, `${name} ${q.id}: first order ${f}, exact ${exact}`);
      if (exact > 1e-3) checked++;
    }
    assert.ok(checked >= 10, `${name}: ${checked} questions of a clear gain`);
  }
});

test('no set when it would raise the chance by less than a point', () => {
  const cases = [
    // Every question right on three spaced days: the chance is all but certain already.
    ['all learnt', () => {
      for (const gap of [0, 3, 7]) {
        now.t += gap * DAY;
        for (const q of Q) recordPlan(q.id, record(q, q.correct));
      }
      now.t += DAY;
    }],
    // Only chapter I met: ten questions cannot lift a chance that the unseen chapters hold down.
    ['one chapter', () => study({ days: 4, pick: (q) => chapterOf(q) === 1, p: (q, d) => (d === 0 ? 0.5 : 1), seed: 'ch1' })],
  ];
  for (const [name, run] of cases) {
    reset();
    run();
    const any = boostSet(Q, S.ans, P.q, { c: CLS.B, mode: 'now', now: now.t, cal: S.cal, dev: S.dev, minGain: 0 });
    assert.ok(any.ids.length === 10 && any.after - any.before < MIN_GAIN, `${name}: ${any.before} → ${any.after}`);
    const set = boostSet(Q, S.ans, P.q, { c: CLS.B, mode: 'now', now: now.t, cal: S.cal, dev: S.dev });
    assert.deepEqual(set.ids, [], name);
    assert.equal(set.after, set.before);
  }
});
