// Builds launcher variants (own port and token) for the integration tests, and small helpers
// to look at the processes they start.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = path.join(ROOT, 'build/site');
export const TOKEN = '20261218025943';

/** build/lt/<name>/vexaro for `port` and `token`, relinked from the shared objects. */
export function buildVariant(name, { port, token = TOKEN }) {
  const dir = `build/lt/${name}`;
  execFileSync(
    'make',
    ['-s', '--no-print-directory', 'native-only', `NATIVE_DIR=${dir}`,
      `VEXARO_PORT=${port}`, `VEXARO_TOKEN=${token}`],
    { cwd: ROOT, stdio: ['ignore', 'ignore', 'inherit'] },
  );
  return path.join(ROOT, dir, 'vexaro');
}

/** Pids whose parent is `pid`. */
export function childrenOf(pid) {
  const out = [];
  for (const e of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(e)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${e}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) out.push(Number(e));
    } catch {
      /* gone meanwhile */
    }
  }
  return out;
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Resolves the exit code once `proc` has ended, or null after `ms`. */
export function exited(proc, ms) {
  if (proc.exitCode !== null || proc.signalCode !== null) return Promise.resolve(proc.exitCode);
  return new Promise((resolve) => {
    const t = setTimeout(() => resolve(null), ms);
    proc.once('exit', (code) => {
      clearTimeout(t);
      resolve(code);
    });
  });
}

/** Waits until `fn()` is truthy, polling every 50 ms; false after `ms`. */
export async function until(fn, ms = 5000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    if (await fn()) return true;
    await sleep(50);
  }
  return false;
}
