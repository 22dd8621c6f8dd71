// The calibration simulation: learners of each kind (kinds.mjs) with a hidden memory of their own
// (hidden-memory.mjs) study through the app and sit mock exams in it; each exam gives the chance
// the app predicted at its start, the true chance under the learner's hidden memory at that
// moment (exact-chance.mjs) and the verdict. Days are local days of Asia/Ho_Chi_Minh, answers
// given in the evening.
import { CLS } from '../../web/core/classes.js';
import { Q, QBY, chapterOf, initBank, isLiet } from '../../web/core/bank.js';
import { rng } from '../../web/core/generator.js';
import { answeredCount, examDay, lastExamSet, openApp, sitExam, studyAnswer, studySet } from './app.mjs';
import { passChance } from './exact-chance.mjs';
import { hiddenLearner, questionDifficulties } from './hidden-memory.mjs';
import { HELD_OUT } from './held-out.mjs';
import { KINDS } from './kinds.mjs';
import { simBank } from './sim-bank.mjs';

const HOUR_MS = 3600000;
/** How much of a right answer an exam's result shows, against a study answer's 1. */
const EXAM_FEEDBACK = 0.3;

/** Classes and structures the learners study for, with their shares. */
const CLASS_MIX = [
  [['B', 'now'], 0.35],
  [['B', 'y27'], 0.1],
  [['A1', 'now'], 0.2],
  [['A1', 'y27'], 0.05],
  [['A', 'now'], 0.05],
  [['B1', 'now'], 0.03],
  [['C1', 'now'], 0.05],
  [['C', 'now'], 0.08],
  [['D', 'now'], 0.05],
  [['DE', 'now'], 0.04],
];

function normalOf(r) {
  return () => Math.sqrt(-2 * Math.log(Math.max(r(), 1e-12))) * Math.cos(2 * Math.PI * r());
}

function pick(r, list) {
  let u = r();
  for (const [v, w] of list) if ((u -= w) < 0) return v;
  return list[list.length - 1][0];
}

/** The simulation works in Vietnam's local days; it refuses to run in another zone. */
export function checkZone() {
  const off = new Date(2026, 0, 1).getTimezoneOffset();
  if (off !== -420) throw new Error('run with TZ=Asia/Ho_Chi_Minh (the local offset is ' + -off / 60 + ' h)');
}

const two = (n) => String(n).padStart(2, '0');

/** One learner of kind `kind` from random stream `r`; pushes a row per predicted exam. */
function runLearner(kind, r, qs, rows) {
  const K = ALL_KINDS[kind];
  const normal = normalOf(r);
  const traits = K.traits(r, normal);
  const attention = traits.attention;
  let hurried = false;
  const hidden = hiddenLearner(qs, traits, r);
  const [k, mode] = pick(r, CLASS_MIX);
  const c = CLS[k];
  // A first day somewhere in 2026; days count from it, in local time.
  const first = new Date(2026, 0, 1 + Math.floor(r() * 330));
  const midnight = (d) => new Date(first.getFullYear(), first.getMonth(), first.getDate() + d).getTime();
  const { clock, reopen } = openApp(midnight(0) + 19 * HOUR_MS, r, { k, mode });
  // Seconds an answer takes: reading and thinking, or a quick click.
  const pace = () => 1000 * (K.quick || hurried ? 2 + 4 * r() : 6 + 30 * r() * r());
  const wrongOf = (q) => {
    const w = 1 + Math.floor(r() * (q.answers.length - 1));
    return w >= q.correct ? w + 1 : w;
  };
  let today = 0;
  const L = {
    r,
    /** Day `d`'s study time, the app opened anew: mostly the evening, now and then at lunch. */
    day(d) {
      today = d;
      const hour = r() < 0.85 ? 19 + 3.5 * r() : 11.5 + 1.5 * r();
      clock.t = Math.max(clock.t + 60000, midnight(d) + Math.floor(hour * HOUR_MS));
      reopen();
    },
    /** Day `d`'s weekday, 0 Sunday … 6 Saturday. */
    weekday: (d) => new Date(midnight(d)).getDay(),
    /** Answers from now on with attention `a` (null: the learner's own), quick clicks or not. */
    mood(a, quick) {
      traits.attention = a === null ? attention : a;
      hurried = !!quick;
    },
    set: (name) => studySet(name, c),
    lastExamSet,
    /** Answers up to `max` questions of `list` in order; returns the ones answered wrong. */
    study(list, max) {
      const missed = [];
      for (const q of list.slice(0, max)) {
        const ok = hidden.answer(q.id, clock.t, 1);
        studyAnswer(q, ok ? q.correct : wrongOf(q));
        if (!ok) missed.push(q);
        clock.t += pace();
      }
      return missed;
    },
    examDate(d) {
      const t = new Date(midnight(d));
      examDay(t.getFullYear() + '-' + two(t.getMonth() + 1) + '-' + two(t.getDate()));
    },
    /** A mock exam: the true chance at its start, then the exam as the exam room runs it. */
    exam(n) {
      // Memory is taken as at the start for every answer: the exam's minutes change it by little.
      const t0 = clock.t;
      const truth = passChance(c, mode, n, (id) => hidden.chance(id, t0));
      const answered = answeredCount(c);
      const out = sitExam(n, {
        c,
        mode,
        clock,
        random: r,
        choose: (id) => (hidden.answer(id, t0, EXAM_FEEDBACK) ? QBY[id].correct : wrongOf(QBY[id])),
        pace,
      });
      clock.t += 60000;
      // Below the answered questions a chance takes, none is shown and none is counted.
      if (out.pred === null) return;
      rows.push({ kind, cls: k, mode, n, day: today, answered, pred: out.pred, truth, pass: out.pass });
    },
  };
  K.run(L);
}

/** Every kind by name: the ones the model is developed on and the held-out ones. */
export const ALL_KINDS = { ...KINDS, ...HELD_OUT };

/** The hidden difficulties of the bank's questions, one draw shared by every learner. */
function difficulties(seed) {
  const isCritical = (q) => isLiet(q, CLS.B);
  return questionDifficulties(Q, { chapterOf, isCritical }, normalOf(rng(seed + '|questions')));
}

/**
 * Runs learners `from` … `learners` − 1 of each of `kinds` with seed `seed`; returns { rows,
 * source }: one row per mock exam with a prediction ({ kind, cls, mode, n, day, answered, pred,
 * truth, pass }; `day` counts from the learner's first) and the bank the run used.
 */
export function simulate({ kinds = Object.keys(KINDS), from = 0, learners = 300, seed = 'calibration' } = {}) {
  checkZone();
  const { records, source } = simBank();
  initBank(records);
  const qs = difficulties(seed);
  const rows = [];
  for (const kind of kinds) {
    for (let i = from; i < learners; i++) runLearner(kind, rng(seed + '|' + kind + '|' + i), qs, rows);
  }
  return { rows, source };
}
