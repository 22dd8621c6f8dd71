// The question data the benchmarks run over, and a seasoned learner's stored progress built
// with the app's own store code: what a page reads at start after months of study.
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { Q, initBank } from '../../web/core/bank.js';
import { CLASSES } from '../../web/core/classes.js';
import { finishExam, startExam } from '../../web/core/session.js';
import { answerQuestion, fileFinished } from '../../web/core/answers.js';
import { PLAN_KEY, initPlan } from '../../web/core/plan.js';
import { KEY, initStore } from '../../web/core/store.js';
import { HISTORY_MAX } from '../../web/core/records.js';
import { fixtureBank } from '../../tests/web/fixture-bank.mjs';

const file = fileURLToPath(new URL('../../build/site/data/questions.js', import.meta.url));

/** The shipped data file's records, or the stand-in bank when it has not been built. */
export function questions() {
  if (!existsSync(file)) return { list: fixtureBank(), source: 'fixture' };
  const sandbox = {};
  sandbox.window = sandbox;
  vm.runInNewContext(readFileSync(file, 'utf8'), sandbox);
  return { list: sandbox.QUESTIONS, source: 'build/site/data/questions.js' };
}

/** A memory storage with the getItem/setItem the stores use. */
function memoryStorage() {
  const data = new Map();
  return { data, getItem: (k) => (data.has(k) ? data.get(k) : null), setItem: (k, v) => data.set(k, String(v)) };
}

/**
 * The stored texts of a learner who answered every question three times (one of them wrong) and
 * sat `exams` exams (the history keeps its newest entries), class B: `{ [KEY]: text,
 * [PLAN_KEY]: text }`. Builds the bank from the data file; the stores are left initialised over
 * a memory storage.
 */
export function learnerTexts({ exams = HISTORY_MAX } = {}) {
  initBank(questions().list);
  const storage = memoryStorage();
  let clock = Date.UTC(2026, 8, 1);
  const now = () => (clock += 60_000);
  initStore({ storage, now, random: (a) => a.fill(7) });
  initPlan({ storage, now });
  for (let round = 0; round < 3; round++) {
    for (const q of Q) {
      const choice = round === 1 ? (q.correct % q.answers.length) + 1 : q.correct;
      answerQuestion(q, choice);
    }
  }
  const B = CLASSES.find((c) => c.k === 'B');
  for (let i = 0; i < exams; i++) {
    const e = startExam(String((i % 20) + 1), { c: B, mode: 'now', now });
    e.ids.forEach((id, k) => (e.sel[id] = k % 5 === 0 ? 1 : Q.find((q) => q.id === id).correct));
    const fin = finishExam(e, false, { now });
    fileFinished(fin);
  }
  return { [KEY]: storage.data.get(KEY), [PLAN_KEY]: storage.data.get(PLAN_KEY) };
}
