// Processes for the benchmarks: the launcher with the stand-in browser, timed from spawn to its
// first answer, and resident memory read from /proc.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { profileName } from '../../tests/lib/config.mjs';
import { childPids, rssKiB, sleep } from '../../tests/lib/procs.mjs';
import { exchange, getRequest } from '../../tests/lib/raw-http.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const FAKE = path.join(ROOT, 'tests/lib/fake-browser.sh');
export { childPids, rssKiB };

/** Polls `target` on the port until it answers `status`, as fast as connections allow. */
export async function waitAnswer(port, target, { status = 200, limitMs = 10000, gone = () => false } = {}) {
  const t0 = Date.now();
  for (;;) {
    const r = await exchange(port, getRequest(port, target, 'Vexaro-Control: 1\r\n'), { timeoutMs: 1000 });
    if (r.answer && r.answer.status === status) return r.answer;
    if (gone()) throw new Error('the process ended before it answered');
    if (Date.now() - t0 > limitMs) throw new Error(`no answer on port ${port} within ${limitMs} ms`);
  }
}

/** Waits until nothing accepts connections on the port. */
export async function waitClosed(port, limitMs = 5000) {
  const t0 = Date.now();
  while (Date.now() - t0 < limitMs) {
    const r = await exchange(port, getRequest(port, '/__ver', 'Vexaro-Control: 1\r\n'), { timeoutMs: 300 });
    if (!r.answer && r.closed && r.raw.length === 0) return;
    await sleep(20);
  }
  throw new Error(`port ${port} stays taken`);
}

/**
 * Spawns the launcher `bin` (built for `port`) with the stand-in browser on PATH and times the
 * span from just before the spawn to the first complete 200 answer of "/__ver"; `cpus`
 * (e.g. "2,3") pins it with taskset. Resolves { ms, pid, ended, stop }.
 */
export async function startLauncherTimed(bin, port, { cpus = '' } = {}) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-bench-'));
  const fakebin = path.join(home, 'bin');
  fs.mkdirSync(fakebin);
  for (const n of ['microsoft-edge', 'google-chrome', 'chromium', 'chromium-browser']) {
    fs.symlinkSync(FAKE, path.join(fakebin, n));
  }
  const env = {
    ...process.env,
    PATH: `${fakebin}:/usr/bin:/bin`,
    HOME: home,
    XDG_DATA_HOME: path.join(home, 'data'),
    DISPLAY: process.env.DISPLAY || ':0',
    FAKE_BROWSER_SECONDS: '900',
  };
  const t0 = process.hrtime.bigint();
  const [cmd, argv] = cpus ? ['taskset', ['-c', cpus, bin]] : [bin, []];
  const proc = spawn(cmd, argv, { cwd: home, detached: true, stdio: 'ignore', env });
  let exited = false;
  let how = '';
  proc.on('exit', (code, signal) => {
    exited = true;
    how = signal ? `signal ${signal}` : `status ${code}`;
  });
  let ms;
  try {
    await waitAnswer(port, '/__ver', { gone: () => exited });
    ms = Number(process.hrtime.bigint() - t0) / 1e6;
  } catch (e) {
    await stopLauncher(proc, home, port).catch(() => {});
    throw e;
  }
  // ended(): how the launcher ended ("signal SIGPIPE", "status 3"), or null while it runs.
  return { ms, pid: proc.pid, ended: () => (exited ? how : null), stop: () => stopLauncher(proc, home, port) };
}

async function stopLauncher(proc, home, port) {
  // The stand-in browser names itself in the profile's lock ("host-pid"); end it by that id in
  // case the launcher started it outside its own process group.
  let browserPid = 0;
  try {
    const link = fs.readlinkSync(path.join(home, 'data', profileName(port), 'SingletonLock'));
    browserPid = Number(link.slice(link.lastIndexOf('-') + 1));
  } catch {
    /* no browser started yet */
  }
  try {
    process.kill(-proc.pid, 'SIGKILL');
  } catch {
    /* already gone */
  }
  if (browserPid > 0) {
    try {
      const cmd = fs.readFileSync(`/proc/${browserPid}/cmdline`, 'utf8');
      if (cmd.startsWith('sleep')) process.kill(browserPid, 'SIGKILL');
    } catch {
      /* gone with the group */
    }
  }
  await waitClosed(port);
  fs.rmSync(home, { recursive: true, force: true });
}
