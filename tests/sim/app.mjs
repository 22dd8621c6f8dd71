// The app as a simulated learner drives it: the stores over an in-memory storage and a settable
// clock, the study sets as study mode builds them, answers recorded as study mode records them,
// and mock exams started, answered and filed as the exam room does, with the chance the room
// takes at the start. Only this file knows the app's calls, so a change of them is met here.
import { Q, QBY, bankQs, isLiet } from '../../web/core/bank.js';
import { predictor } from '../../web/core/forecast.js';
import { pastSetName } from '../../web/core/past-exams.js';
import { answerQuestion, fileFinished } from '../../web/core/answers.js';
import { P, initPlan, planToday, setExamDay } from '../../web/core/plan.js';
import { finishExam, giveAnswer, startExam } from '../../web/core/session.js';
import { S, initStore, setClass, setStructure } from '../../web/core/store.js';
import { setQuestions } from '../../web/core/study-sets.js';
import { memStorage } from '../web/helpers.mjs';

/**
 * A fresh install on one device, class key `k` and structure `mode` chosen: empty storage, the
 * clock at `start` (ms), ids from `random`. `reopen()` loads the stores from that storage again,
 * as a page opened anew does.
 */
export function openApp(start, random, { k, mode }) {
  const clock = () => clock.t;
  clock.t = start;
  const storage = memStorage();
  const bytes = (b) => {
    for (let i = 0; i < b.length; i++) b[i] = Math.floor(random() * 256);
    return b;
  };
  const reopen = () => {
    initStore({ storage, now: clock, random: bytes });
    initPlan({ storage, now: clock });
  };
  reopen();
  setClass(k);
  setStructure(mode);
  return { clock, reopen };
}

/** The questions of study set `set` ("today", "ch1", "wrong", "new", "past:…") of class row `c`. */
export function studySet(set, c) {
  return setQuestions(set, {
    all: Q,
    bank: bankQs(c),
    liet: (q) => isLiet(q, c),
    ans: S.ans,
    saved: S.saved,
    byId: (id) => QBY[id],
    plan: P,
    today: planToday(),
    history: S.history,
    boost: () => [],
    classHard: () => [],
  });
}

/** The study set of the wrong and blank questions of the exam filed last. */
export const lastExamSet = () => (S.history.length ? pastSetName(S.history[0].t) : '');

/** One answer `choice` (1-based) to question `q` in study mode. */
export function studyAnswer(q, choice) {
  answerQuestion(q, choice);
}

/** Sets the exam date on the home page's plan card ("YYYY-MM-DD"). */
export const examDay = (day) => setExamDay(day);

/** Questions of class row `c`'s bank answered at least once. */
export const answeredCount = (c) => bankQs(c).filter((q) => S.ans[q.id]).length;

/**
 * Sits exam `n` ('r' or a number as text) of class row `c` in structure `mode` at the clock's
 * time: `choose(id)` gives each answer (1-based) and `pace()` the milliseconds it takes. Returns
 * { ids, pred, pass }: the questions, the chance the room predicted at the start (null when it
 * shows none) and the verdict.
 */
export function sitExam(n, { c, mode, clock, random, choose, pace }) {
  const now = () => clock.t;
  const predict = predictor(S.ans, P.q, now(), S.cal);
  const e = startExam(n, { c, mode, now, random, predict });
  for (const id of e.ids) {
    const a = choose(id);
    clock.t += pace();
    giveAnswer(e, id, a, { now });
  }
  const fin = finishExam(e, false, { now });
  fileFinished(fin);
  return { ids: e.ids, pred: typeof e.pred === 'number' ? e.pred : null, pass: fin.entry.pass };
}
