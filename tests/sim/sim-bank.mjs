// The question records the simulation runs on: the shipped data file when it is built (`make
// site`), for its real number of options per question; else the stand-in bank with 2, 3 or 4
// options per question in the shipped file's proportions, drawn with a fixed seed.
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { rng, shuffle } from '../../web/core/generator.js';
import { fixtureBank } from '../web/fixture-bank.mjs';

const FILE =
  process.env.VEXARO_QUESTIONS_JS ||
  fileURLToPath(new URL('../../build/site/data/questions.js', import.meta.url));

/** How many questions of the shipped bank have 2, 3 and 4 options. */
const OPTION_COUNTS = [
  [2, 108],
  [3, 326],
  [4, 166],
];

function standIn() {
  const counts = shuffle(
    OPTION_COUNTS.flatMap(([k, n]) => new Array(n).fill(k)),
    rng('options'),
  );
  return fixtureBank().map((q, i) => {
    const answers = Array.from({ length: counts[i] }, (_, j) => 'Đáp án ' + (j + 1));
    return { ...q, answers, correct: (q.id % counts[i]) + 1 };
  });
}

/** { records, source }: the records in id order and where they come from. */
export function simBank() {
  if (!existsSync(FILE)) return { records: standIn(), source: 'stand-in bank (no ' + FILE + ')' };
  const sandbox = {};
  sandbox.window = sandbox;
  vm.createContext(sandbox);
  vm.runInContext(readFileSync(FILE, 'utf8'), sandbox, { filename: FILE });
  return { records: Array.from(sandbox.QUESTIONS), source: 'shipped data file' };
}
