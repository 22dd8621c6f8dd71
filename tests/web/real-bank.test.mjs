// The exam rules over the shipped data file, as the page loads it (made by `make site`).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { Q, initBank } from '../../web/core/bank.js';
import { fixtureBank } from './fixture-bank.mjs';
import * as worked from './worked.mjs';

const FILE =
  process.env.VEXARO_QUESTIONS_JS ||
  fileURLToPath(new URL('../../build/site/data/questions.js', import.meta.url));
const present = existsSync(FILE);
const skip = present ? false : `no ${FILE}: run "make site" first`;

/** Runs the data file as a page script would and returns its QUESTIONS global. */
function loadDataFile() {
  const sandbox = {};
  sandbox.window = sandbox;
  vm.createContext(sandbox);
  vm.runInContext(readFileSync(FILE, 'utf8'), sandbox, { filename: FILE });
  return sandbox.QUESTIONS;
}

const FLAGS = ['img', 'liet', 'a', 'b1', 'la', 'lb1'];

test('shipped data file: records and flags as the exam rules expect', { skip }, () => {
  const questions = loadDataFile();
  assert.ok(Array.isArray(questions), 'the file defines QUESTIONS');
  const ids = Array.from(questions, (q) => q.id);
  assert.deepEqual(ids, Array.from({ length: 600 }, (_, i) => i + 1));
  const fixture = fixtureBank();
  for (const q of questions) {
    const want = fixture[q.id - 1];
    for (const f of FLAGS) assert.equal(q[f], want[f], `question ${q.id}, ${f}`);
    assert.ok(q.correct >= 1 && q.correct <= q.answers.length, `question ${q.id}, correct`);
    assert.equal(q.chapter, undefined);
  }
  const options = [2, 3, 4].map((n) => questions.filter((q) => q.answers.length === n).length);
  assert.deepEqual(options, [108, 326, 166]);
});

test('shipped data file: the published exam values', { skip }, () => {
  initBank(loadDataFile());
  try {
    assert.equal(Q.length, 600);
    worked.checkGroups();
    worked.checkFixedExamsOfB();
    worked.checkFixedExamsOfA1();
    worked.checkSameTablesDiffer();
    worked.checkCoverage();
    worked.checkEveryFixedExam();
  } finally {
    initBank(fixtureBank());
  }
});
