// One class of the Monte Carlo check: exams drawn by the generator, answers drawn from each
// table, the pass rule of the exam session. Posts { table: passed } for `runs` exams.
import { parentPort, workerData } from 'node:worker_threads';
import { QBY, initBank, isLiet } from '../../web/core/bank.js';
import { CLS, spec } from '../../web/core/classes.js';
import { buildExam, rng } from '../../web/core/generator.js';
import { fixtureBank } from './fixture-bank.mjs';
import { TABLES } from './chance-tables.mjs';

const { k, mode, runs, seed } = workerData;
initBank(fixtureBank());
const c = CLS[k];
const { pass } = spec(c, mode);
const r = rng(seed);
const names = Object.keys(TABLES);
const passed = Object.fromEntries(names.map((n) => [n, 0]));
let t = 0;
for (let i = 0; i < runs; i++) {
  const ids = buildExam(c, mode, 'r', { now: () => t++, random: r });
  for (const name of names) {
    const p = TABLES[name];
    let score = 0;
    let lietWrong = false;
    for (const id of ids) {
      const ok = r() < p.get(id);
      if (ok) score++;
      else if (isLiet(QBY[id], c)) lietWrong = true;
    }
    if (score >= pass && !lietWrong) passed[name]++;
  }
}
parentPort.postMessage(passed);
