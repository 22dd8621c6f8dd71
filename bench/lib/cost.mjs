// What serving costs a server, read from /proc and from strace: CPU time, context switches and
// system calls, to be divided by the requests it answered meanwhile.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { cpuUsage, sleep } from '../../tests/lib/procs.mjs';

/** CPU time in ms (user, system, both) and context switches, summed over `pids` and their threads. */
export const usage = cpuUsage;

/** Reads the table of `strace -c`: { total, calls: [[name, count], …] by count, largest first }. */
export function parseStraceCounts(text) {
  const calls = [];
  for (const l of text.split('\n')) {
    const m = /^\s*[\d.]+\s+[\d.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?([a-z_0-9]+)\s*$/.exec(l);
    if (m && m[2] !== 'total') calls.push([m[2], Number(m[1])]);
  }
  calls.sort((a, b) => b[1] - a[1]);
  return { total: calls.reduce((s, [, n]) => s + n, 0), calls };
}

/**
 * Runs `load()` while strace counts the system calls of `pids` and all their threads; resolves
 * { result, total, calls } with `result` what `load` resolved.
 */
export async function countSyscalls(pids, load) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-strace-'));
  const out = path.join(dir, 'counts.txt');
  const st = spawn('strace', ['-f', '-c', '-o', out, ...pids.flatMap((p) => ['-p', String(p)])], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let err = '';
  st.stderr.on('data', (c) => (err += c));
  let ended = false;
  const exit = new Promise((r) => st.on('exit', () => ((ended = true), r())));
  try {
    // strace names each process it has attached to on stderr.
    const t0 = Date.now();
    while (!pids.every((p) => err.includes(`Process ${p} attached`))) {
      if (ended) throw new Error(`strace did not attach: ${err.trim().split('\n').pop()}`);
      if (Date.now() - t0 > 5000) throw new Error('strace did not attach within 5 s');
      await sleep(20);
    }
    const result = await load();
    st.kill('SIGINT');
    await exit;
    return { result, ...parseStraceCounts(fs.readFileSync(out, 'utf8')) };
  } finally {
    if (!ended) st.kill('SIGKILL');
    await exit;
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
