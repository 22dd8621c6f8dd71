// An answer reaches both stores through one function: study's single answer and a finished exam.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { QBY, initBank } from '../../web/core/bank.js';
import { CLS } from '../../web/core/classes.js';
import { answerQuestion, fileFinished } from '../../web/core/answers.js';
import { P, PLAN_KEY, initPlan } from '../../web/core/plan.js';
import { finishExam, startExam } from '../../web/core/session.js';
import { KEY, S, initStore } from '../../web/core/store.js';
import { fixtureBank } from './fixture-bank.mjs';
import { clock, memStorage } from './helpers.mjs';

initBank(fixtureBank());
const noon = (y, m, d) => new Date(y, m - 1, d, 12).getTime();

function fresh() {
  const st = memStorage();
  const now = clock(noon(2026, 12, 1));
  initStore({ storage: st, now });
  initPlan({ storage: st, now });
  return { st, now };
}

test('a study answer is recorded in the store and steps the plan, both saved', () => {
  const { st } = fresh();
  const q = QBY[7];
  const wrong = q.correct === 1 ? 2 : 1;
  for (const [choice, ok, box] of [
    [q.correct, true, 2],
    [wrong, false, 1],
  ]) {
    assert.equal(answerQuestion(q, choice), ok);
    assert.equal(P.q[7].b, box);
    assert.deepEqual(JSON.parse(st.data.get(PLAN_KEY)).q[7], P.q[7]);
    assert.deepEqual(JSON.parse(st.data.get(KEY)).ans[7], JSON.parse(JSON.stringify(S.ans[7])));
  }
  assert.equal(S.ans[7].n, 2);
  assert.equal(S.ans[7].w, 1);
});

test('a finished exam is filed in the store and its given answers step the plan', () => {
  const { st, now } = fresh();
  const e = startExam('3', { c: CLS.B, mode: 'now', now });
  const [a, b, c] = e.ids;
  e.sel[a] = QBY[a].correct;
  e.sel[b] = QBY[b].correct === 1 ? 2 : 1;
  fileFinished(finishExam(e, false, { now }));
  assert.deepEqual([P.q[a].b, P.q[b].b, P.q[c]], [2, 1, undefined]);
  assert.deepEqual([S.ans[a].n, S.ans[b].w, S.ans[c]], [1, 1, undefined]);
  assert.equal(S.history.length, 1);
  assert.equal(JSON.parse(st.data.get(KEY)).history.length, 1);
  assert.deepEqual(JSON.parse(st.data.get(PLAN_KEY)).q[a], P.q[a]);
});
