// The exam room's pages: an exam (`#/exam?n=`), the result address, a finished exam reopened
// from the history (`#/past?h=`) and the default address, which enters the room. What they show
// is drawn by the room's controller (ui/examroom/room.js); the pages read the address, keep it
// canonical and send a stale one on. Part of the application script: the first route shows the
// room.
import { examNo } from '../../core/results.js';
import { S } from '../../core/store.js';
import { canonicalExam, drawPast, drawRoom, roomSession } from '../examroom/room.js';
import { currentPage, go, href } from '../routes.js';

/** Exam `p.n`, the address rewritten in place to the number's canonical text when it differs. */
export function viewExam(p) {
  const n = canonicalExam(p);
  if (n !== (p && p.n) && currentPage() === 'exam') go(href.exam(n), { quiet: true });
  drawRoom({ ...p, n });
}

/** The default address: the exam of the session in memory, else the last one chosen, else exam 1. */
export function viewRoom() {
  const e = roomSession();
  drawRoom({ n: e ? String(e.n) : examNo(S.lastDe) || '1' });
}

/** The result address: back to the finished exam, or to the exam list. */
export function viewResult() {
  const e = roomSession();
  go(e && e.done ? href.exam(e.n) : href.exams(), { replace: true });
}

/** A finished exam of the history reopened in review; back to the statistics when none kept it. */
export function viewPast(p) {
  if (!drawPast(p)) go(href.stats(), { replace: true });
}
