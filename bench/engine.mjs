// Median times of the exam engine for the largest class and structure (DE, y27) over the
// shipped data file (or the stand-in bank when it is absent): one exam build, fixed and random,
// one finish with every question answered (scored and filed in both stores) over a store and a
// plan that hold all 600 questions, today's set over the 600 questions of class B (a previous
// version's plan with every box in use, and 600 answer records with their memory), the chance of
// passing DE's exams over the estimates of 600 answered questions (also of records an older
// version kept, whose memory comes from their box) and the boost set.
// Prints one JSON line per figure.
import { Q, bankQs, initBank } from '../web/core/bank.js';
import { CLS } from '../web/core/classes.js';
import { buildExam } from '../web/core/generator.js';
import { finishExam, startExam } from '../web/core/session.js';
import { P, filePlanAnswers, initPlan, recordPlan } from '../web/core/plan.js';
import { estimate } from '../web/core/estimate.js';
import { fixedChance, randomChance } from '../web/core/pass-chance.js';
import { boostSet } from '../web/core/boost.js';
import { todayPlan } from '../web/core/plan-rules.js';
import { S, fileExam, initStore, record } from '../web/core/store.js';
import { questions } from './lib/learner.mjs';

const RUNS = Number(process.env.VEXARO_BENCH_RUNS) || 2000;

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

/** Times `run(i)` RUNS times after a warm-up; `prepare(i)` runs untimed before each. */
function measure(figure, run, prepare = () => undefined) {
  for (let i = 0; i < 200; i++) run(prepare(i), i); // warm-up
  const times = [];
  for (let i = 0; i < RUNS; i++) {
    const arg = prepare(i);
    const t0 = process.hrtime.bigint();
    run(arg, i);
    times.push(Number(process.hrtime.bigint() - t0) / 1e6);
  }
  const ms = Math.round(median(times) * 1e4) / 1e4;
  console.log(JSON.stringify({ figure, median_ms: ms, runs: RUNS, bank: source }));
}

const { list, source } = questions();
initBank(list);
const DE = CLS.DE;
measure('buildExam DE/y27 fixed', (_, i) => buildExam(DE, 'y27', (i % 20) + 1));
measure('buildExam DE/y27 random', () => buildExam(DE, 'y27', 'r'));

const storage = { data: '', getItem: () => null, setItem: (k, v) => (storage.data = v) };
initStore({ storage });
initPlan({ storage });
for (const q of Q) recordPlan(q.id, record(q, 1));
measure(
  'finishExam DE/y27 all answered',
  (e) => {
    // Scoring and filing, both stores saved: what the exam room does on "Kết thúc".
    const fin = finishExam(e, false);
    fileExam(fin);
    filePlanAnswers(fin.answers);
  },
  (i) => {
    const e = startExam(String((i % 20) + 1), { c: DE, mode: 'y27' });
    for (const id of e.ids) e.sel[id] = 1;
    return e;
  },
);

// Today's set: 600 questions, boxes 0 to 5 with last answers spread over three weeks, an exam date.
const bank = bankQs(CLS.B);
const plan = {};
const day = (n) => new Date(Date.UTC(2026, 11, 1 + n)).toISOString().slice(0, 10);
for (const q of bank) {
  if (q.id % 6 === 0) continue;
  const l = day(q.id % 21);
  plan[q.id] = { b: q.id % 6, l, u: l, f: day(0) };
}
const liet = (q) => !!q.liet;
measure('today set, class B, 600 questions', (_, i) =>
  todayPlan(bank, plan, { today: day(21 + (i % 5)), exam: day(60), liet }),
);
measure('today set, class B, 600 answered questions', (_, i) =>
  todayPlan(bank, P.q, { today: day(21 + (i % 5)), exam: day(60), liet, ans: S.ans }),
);

// The pass chance over the store and plan above (every question answered, right or wrong), with
// the calibration counts those answers left.
const planNow = Date.now();
const est = estimate(Q, S.ans, P.q, planNow, S.cal);
measure('pass chance DE/y27 random, 600 estimates', () => randomChance(DE, 'y27', est.p));
measure('estimate and pass chance DE/y27 random, 600 questions', () =>
  randomChance(DE, 'y27', estimate(Q, S.ans, P.q, planNow, S.cal).p),
);
const older = Object.fromEntries(Object.entries(S.ans).map(([id, { m, first, ...r }]) => [id, r]));
measure('estimate and pass chance DE/y27 random, 600 answers of an older version', () =>
  randomChance(DE, 'y27', estimate(Q, older, plan, planNow, S.cal).p),
);
measure('pass chance DE/y27 fixed exam', (_, i) => fixedChance(DE, 'y27', (i % 20) + 1, est.p));
measure('boost set DE/y27, 600 questions', () =>
  boostSet(Q, S.ans, P.q, { c: DE, mode: 'y27', now: planNow, cal: S.cal, dev: S.dev }),
);
