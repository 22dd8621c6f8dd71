// The study sets of the current class, as the home page, study mode and search read them.
import { Q, QBY, CHAPTERS, bankQs, isLiet } from '../core/bank.js';
import { boostSet } from '../core/boost.js';
import { tipAt, tipQuestions } from '../core/explain.js';
import { pastSetName } from '../core/past-exams.js';
import { P, planToday } from '../core/plan.js';
import { hardQuestions } from '../core/roster.js';
import { roster } from '../core/roster-store.js';
import { setHeading, setQuestions } from '../core/study-sets.js';
import { S } from '../core/store.js';
import { classRow } from './frame.js';

/** The record of question `id`, or undefined. */
export function qById(id) {
  return Object.prototype.hasOwnProperty.call(QBY, id) ? QBY[id] : undefined;
}

/** The page's local storage, or null where it is refused. */
function localStore() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/** What the study sets are built from, for the current class. */
export function studyCtx() {
  const c = classRow();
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
    boost: () => boostSet(Q, S.ans, P.q, { c, mode: S.mode, now: Date.now(), cal: S.cal, dev: S.dev }).ids,
    classHard: () => hardQuestions(roster(localStore())).map((h) => h.id),
  };
}

const TIP = 'tip:';

/**
 * The set a study route names: `set` (default "bank"); "past" with `h` names a past exam's,
 * "tip" with `tip` the set of that tip number ("tip:" and the number).
 */
export function routeSet(p) {
  if (p.set === 'past') return pastSetName(p.h === undefined ? '' : p.h);
  if (p.set === 'tip') return TIP + (p.tip ?? '');
  return p.set === undefined ? 'bank' : p.set;
}

/** Whether `set` is the set of a tip. */
export function isTipSet(set) {
  return String(set).startsWith(TIP);
}

/** The questions of a study set for the current class, in id order. */
export function setList(set) {
  if (isTipSet(set)) return tipQuestions(set.slice(TIP.length), qById);
  return setQuestions(set, studyCtx());
}

/** The heading of a study set: a tip's set is headed by its title. */
export function setName(set) {
  if (isTipSet(set)) {
    const t = tipAt(set.slice(TIP.length));
    return t ? t.title : 'Mẹo ghi nhớ';
  }
  return setHeading(set, classRow().k, CHAPTERS, S.history);
}
