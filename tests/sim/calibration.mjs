// Prints the calibration table of the predicted chance for each kind of simulated learner and for
// all together, in Vietnam's time zone; exits 1 when a table fails the criteria (`make
// calibration`). Arguments: --learners N (of each kind, in place of the kinds' own numbers),
// --seed TEXT, --kinds a,b, --held-out (the held-out kinds in place of the others: `make
// calibration-held-out`).
import './zone.mjs';
import { performance } from 'node:perf_hooks';
import { HELD_OUT } from './held-out.mjs';
import { KINDS } from './kinds.mjs';
import { simulateAll } from './parallel.mjs';
import { ALL_KINDS } from './simulate.mjs';
import { MAX_GAP, MAX_SE, MIN_COUNT, failures, tableLines } from './table.mjs';

const args = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = args.indexOf('--' + name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : dflt;
};

const started = performance.now();
const kinds = opt('kinds', Object.keys(args.includes('--held-out') ? HELD_OUT : KINDS).join(',')).split(',');
const learners = opt('learners') === undefined ? undefined : Number(opt('learners'));
const { rows, source } = await simulateAll({ kinds, learners, seed: opt('seed', 'calibration') });
const counts = kinds.map((k) => `${learners ?? ALL_KINDS[k].learners} ${k}`).join(', ');
console.log(`Calibration of the chance of passing: learners ${counts}; ${source}`);
console.log(
  `Criteria in each tenth of ${MIN_COUNT}+ exams: prediction within ${MAX_GAP * 100} points of the true chance, ` +
    `pass rate within ${MAX_SE} s.e. of it; Brier below the constant's.`,
);
let bad = 0;
const tables = kinds.map((k) => [`${k} (${ALL_KINDS[k].label})`, rows.filter((x) => x.kind === k)]);
for (const [title, part] of [...tables, ['all kinds', rows]]) {
  console.log('');
  for (const line of tableLines(title, part)) console.log(line);
  const f = failures(part);
  if (f.length) bad++;
  console.log(f.length ? `  FAILS: ${f.length} criteria` : '  meets the criteria');
}
console.log(`\n${bad} of ${kinds.length + 1} tables fail; ${((performance.now() - started) / 1000).toFixed(1)} s`);
process.exitCode = bad ? 1 : 0;
