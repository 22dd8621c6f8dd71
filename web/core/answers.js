// An answer's way into the stores: the progress store records it, then the plan steps the same
// question. Study mode and the exam room both go through here, so the two never part.
import { filePlanAnswers, recordPlan } from './plan.js';
import { fileExam, record } from './store.js';

/** One answer `choice` to question `q` in study: recorded and the plan stepped; whether it was right. */
export function answerQuestion(q, choice) {
  const ok = record(q, choice);
  recordPlan(q.id, ok);
  return ok;
}

/** A finished exam (what `finishExam` returns): filed in the store, its answers stepped in the plan. */
export function fileFinished(fin) {
  fileExam(fin);
  filePlanAnswers(fin.answers);
}
