// Simulated learners for the calibration check: hidden per-question probabilities, study days
// through the app's own recording (store and plan), then mock exams through the exam session,
// each with the chance the session predicted before its start and the readiness score beside it.
import { Q, QBY, bankQs, chapterOf, initBank, isLiet } from '../../web/core/bank.js';
import { CLS } from '../../web/core/classes.js';
import { rng, shuffle } from '../../web/core/generator.js';
import { classHistory, readiness, recentPassed } from '../../web/core/figures.js';
import { P, filePlanAnswers, initPlan, recordPlan } from '../../web/core/plan.js';
import { predictor } from '../../web/core/forecast.js';
import { DUE_AFTER, TOP_BOX } from '../../web/core/plan-rules.js';
import { finishExam, startExam } from '../../web/core/session.js';
import { S, fileExam, initStore, progressOf, record } from '../../web/core/store.js';
import { fixtureBank } from './fixture-bank.mjs';

const DAY_MS = 86400000;
const START = Date.UTC(2026, 0, 5, 12); // noon UTC: one local day per simulated day in any zone
const LEVELS = [
  ['B', 'now'],
  ['A1', 'now'],
  ['C', 'y27'],
  ['D', 'now'],
];

const sigmoid = (x) => 1 / (1 + Math.exp(-x));

function normal(r) {
  const u = Math.max(r(), 1e-12);
  return Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * r());
}

const wrongOf = (q) => (q.correct === 1 ? 2 : 1);

/**
 * Runs `learners` simulated learners with seed `seed`, each sitting `exams` random exams; returns
 * one row per exam with a prediction: { pred, ready, pass, cls }.
 */
export function simulate({ learners = 2000, exams = 5, seed = 'calibration' } = {}) {
  initBank(fixtureBank());
  const r = rng(seed);
  const out = [];
  for (let L = 0; L < learners; L++) {
    const [k, mode] = LEVELS[L % LEVELS.length];
    const c = CLS[k];
    const bank = bankQs(c);
    const lietList = bank.filter((q) => isLiet(q, c));
    // Hidden truth: a learner level, a spread per chapter, a spread per question.
    const g = 1.5 + 1.1 * normal(r);
    const off = [0, 1, 2, 3, 4, 5, 6].map(() => 0.5 * normal(r));
    const truth = new Map(Q.map((q) => [q.id, sigmoid(g + off[chapterOf(q)] + 0.9 * normal(r))]));

    let t = START;
    const now = () => t;
    initStore({ storage: null, now });
    initPlan({ storage: null, now });
    const answer = (q) => {
      const ok = r() < truth.get(q.id);
      record(q, ok ? q.correct : wrongOf(q));
      recordPlan(q.id, ok);
      return ok;
    };

    // Study: a random few hundred questions of the class's bank, some new ones a day, and the
    // due ones of the plan; some days are skipped.
    const studied = shuffle(bank, r).slice(0, Math.floor(100 + r() * Math.min(350, bank.length - 120)));
    const days = 5 + Math.floor(r() * 36);
    const perDay = 10 + Math.floor(r() * 31);
    const due = new Map(); // id → day index when due
    let next = 0;
    for (let d = 0; d < days; d++) {
      t = START + d * DAY_MS;
      if (r() < 0.25) continue;
      const today = [];
      for (const [id, at] of due) if (at <= d) today.push(QBY[id]);
      for (let i = 0; i < perDay && next < studied.length; i++) today.push(studied[next++]);
      for (const q of today) {
        answer(q);
        due.set(q.id, d + DUE_AFTER[Math.min(P.q[q.id].b, TOP_BOX)]);
      }
    }

    for (let x = 0; x < exams; x++) {
      t = START + (days + x) * DAY_MS;
      const ready =
        readiness(progressOf(bank), progressOf(lietList), recentPassed(classHistory(S.history, k))) / 100;
      // As the exam room starts and files an exam.
      const e = startExam('r', { c, mode, now, random: r, predict: predictor(S.ans, P.q, t) });
      for (const id of e.ids) {
        const q = QBY[id];
        e.sel[id] = r() < truth.get(id) ? q.correct : wrongOf(q);
      }
      const fin = finishExam(e, false, { now });
      fileExam(fin);
      filePlanAnswers(fin.answers);
      // The chance the session took before the start, as the history keeps it.
      const { pred, pass } = S.history[0];
      // Below the answered questions a chance takes, none is predicted and none is counted.
      if (pred !== undefined) out.push({ pred, ready, pass, cls: k });
    }
  }
  return out;
}

/** Predictions grouped in tenths: { from, count, meanPred, observed } per non-empty group. */
export function tenths(rows, key = 'pred') {
  const groups = Array.from({ length: 10 }, (_, i) => ({ from: i / 10, count: 0, sum: 0, passed: 0 }));
  for (const row of rows) {
    const g = groups[Math.min(9, Math.floor(row[key] * 10))];
    g.count++;
    g.sum += row[key];
    if (row.pass) g.passed++;
  }
  return groups
    .filter((g) => g.count > 0)
    .map((g) => ({ from: g.from, count: g.count, meanPred: g.sum / g.count, observed: g.passed / g.count }));
}

/** Mean squared error of predictions `f(row)` against the outcomes. */
export function brier(rows, f) {
  let s = 0;
  for (const row of rows) s += (f(row) - (row.pass ? 1 : 0)) ** 2;
  return s / rows.length;
}
