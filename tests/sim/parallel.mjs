// Runs the simulation in worker threads, a share of one kind's learners in each, and gathers the
// rows in the order one thread gives them: the same rows in a fraction of the time.
import { availableParallelism } from 'node:os';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';
import { KINDS } from './kinds.mjs';
import { ALL_KINDS, simulate } from './simulate.mjs';

/** Learners in one worker's share. */
const SHARE = 100;
/** Workers at a time: half the machine, at most six (it is shared). */
const THREADS = Math.max(1, Math.min(6, Math.floor(availableParallelism() / 2)));

function inWorker(job) {
  return new Promise((resolve, reject) => {
    const w = new Worker(new URL(import.meta.url), { workerData: job });
    w.once('message', resolve);
    w.once('error', reject);
    w.once('exit', (code) => code !== 0 && reject(new Error(`a worker of ${job.kinds} ended with ${code}`)));
  });
}

/**
 * As `simulate`, in worker threads, `learners` of each kind (default: the kind's own number);
 * resolves to { rows, source }.
 */
export async function simulateAll({ kinds = Object.keys(KINDS), learners, seed = 'calibration' } = {}) {
  const jobs = [];
  for (const kind of kinds) {
    const count = learners ?? ALL_KINDS[kind].learners;
    for (let from = 0; from < count; from += SHARE) {
      jobs.push({ kinds: [kind], from, learners: Math.min(count, from + SHARE), seed });
    }
  }
  const out = new Array(jobs.length);
  let next = 0;
  const run = async () => {
    while (next < jobs.length) {
      const i = next++;
      out[i] = await inWorker(jobs[i]);
    }
  };
  await Promise.all(Array.from({ length: Math.min(THREADS, jobs.length) }, run));
  return { rows: out.flatMap((p) => p.rows), source: out.length ? out[0].source : '' };
}

if (!isMainThread && workerData) parentPort.postMessage(simulate(workerData));
