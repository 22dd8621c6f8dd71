// Processes seen from outside, for tests and benchmarks: children, resident memory, threads
// and descriptors from /proc, and waiting for a process or a condition.
import fs from 'node:fs';

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Pids whose parent is `pid`, from the parent field of /proc/<n>/stat. */
export function childPids(pid) {
  const out = [];
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) out.push(Number(d));
    } catch {
      /* gone meanwhile */
    }
  }
  return out;
}

/** A field of /proc/<pid>/status in KiB (0 when the process is gone). */
function statusKiB(pid, field) {
  try {
    const m = new RegExp(`${field}:\\s+(\\d+)\\s+kB`).exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

/** Resident memory of a process in KiB. */
export const rssKiB = (pid) => statusKiB(pid, 'VmRSS');

/** Peak resident memory of a process in KiB. */
export const peakRssKiB = (pid) => statusKiB(pid, 'VmHWM');

// /proc/<pid>/stat counts CPU time in USER_HZ ticks, 100 a second on Linux.
const TICK_MS = 10;

/** CPU time in ms (user, system, both) and context switches, summed over `pids` and their threads. */
export function cpuUsage(pids) {
  let userMs = 0;
  let sysMs = 0;
  let switches = 0;
  for (const pid of pids) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      userMs += Number(f[11]) * TICK_MS; // utime (field 14)
      sysMs += Number(f[12]) * TICK_MS; // stime (field 15)
      for (const t of fs.readdirSync(`/proc/${pid}/task`)) {
        const s = fs.readFileSync(`/proc/${pid}/task/${t}/status`, 'utf8');
        for (const m of s.matchAll(/^(?:non)?voluntary_ctxt_switches:\s+(\d+)/gm)) switches += Number(m[1]);
      }
    } catch {
      /* gone meanwhile */
    }
  }
  return { userMs, sysMs, cpuMs: userMs + sysMs, switches };
}

/** Threads of a process (0 when it is gone). */
export function threadCount(pid) {
  try {
    return fs.readdirSync(`/proc/${pid}/task`).length;
  } catch {
    return 0;
  }
}

/** Open descriptors of a process (-1 when it is gone). */
export function fdCount(pid) {
  try {
    return fs.readdirSync(`/proc/${pid}/fd`).length;
  } catch {
    return -1;
  }
}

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

/** Pids whose command line starts with `program` (a Windows program under Wine shows its path). */
export function pidsOf(program) {
  const out = [];
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      if (fs.readFileSync(`/proc/${d}/cmdline`, 'utf8').split('\0')[0] === program) out.push(Number(d));
    } catch {
      /* gone meanwhile */
    }
  }
  return out;
}

/** Pids whose environment holds `entry` (e.g. "WINEPREFIX=/tmp/x"). */
export function pidsWithEnv(entry) {
  const out = [];
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d) || Number(d) === process.pid) continue;
    try {
      if (fs.readFileSync(`/proc/${d}/environ`, 'utf8').split('\0').includes(entry)) out.push(Number(d));
    } catch {
      /* gone meanwhile, or not ours to read */
    }
  }
  return out;
}
