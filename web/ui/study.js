// The study sets of the current class, as the home page, study mode and search read them.
import { Q, QBY, CHAPTERS, bankQs, isLiet } from '../core/bank.js';
import { pastSetName } from '../core/past-exams.js';
import { P, planToday } from '../core/plan.js';
import { setHeading, setQuestions } from '../core/study-sets.js';
import { S } from '../core/store.js';
import { cls } from './frame.js';

/** The record of question `id`, or undefined. */
export function qById(id) {
  return Object.prototype.hasOwnProperty.call(QBY, id) ? QBY[id] : undefined;
}

/** What the study sets are built from, for the current class. */
export function studyCtx() {
  const c = cls();
  return {
    all: Q,
    bank: bankQs(c),
    liet: (q) => isLiet(q, c),
    ans: S.ans || {},
    saved: Array.isArray(S.saved) ? S.saved : [],
    byId: qById,
    plan: P,
    today: planToday(),
    history: Array.isArray(S.history) ? S.history : [],
  };
}

/** The set a study route names: `set` (default "bank"); "past" with `h` names a past exam's. */
export function routeSet(p) {
  if (p.set === 'past') return pastSetName(p.h === undefined ? '' : p.h);
  return p.set === undefined ? 'bank' : p.set;
}

/** The questions of a study set for the current class, in id order. */
export function setList(set) {
  return setQuestions(set, studyCtx());
}

/** The heading of a study set. */
export function setName(set) {
  return setHeading(set, cls().k, CHAPTERS, S.history);
}
