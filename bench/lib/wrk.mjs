// Runs wrk (from Debian) and reads its summary.
import { execFile } from 'node:child_process';

const UNIT = { us: 1e-3, ms: 1, s: 1000, m: 60000 };
const toMs = (v, u) => Number(v) * UNIT[u];

/** Reads wrk's --latency report: { rps, avgMs, p50Ms, p99Ms, requests, errors }. */
export function parseWrk(text) {
  const num = (re) => {
    const m = re.exec(text);
    return m ? m : null;
  };
  const rps = num(/Requests\/sec:\s+([\d.]+)/);
  const avg = num(/Latency\s+([\d.]+)(us|ms|s|m)\b/);
  const p50 = num(/^\s+50%\s+([\d.]+)(us|ms|s|m)\b/m);
  const p99 = num(/^\s+99%\s+([\d.]+)(us|ms|s|m)\b/m);
  const reqs = num(/(\d+) requests in/);
  const sock = num(/Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)/);
  const non2xx = num(/Non-2xx or 3xx responses: (\d+)/);
  const errors =
    (sock ? sock.slice(1).reduce((s, x) => s + Number(x), 0) : 0) + (non2xx ? Number(non2xx[1]) : 0);
  return {
    rps: rps ? Number(rps[1]) : NaN,
    avgMs: avg ? toMs(avg[1], avg[2]) : NaN,
    p50Ms: p50 ? toMs(p50[1], p50[2]) : NaN,
    p99Ms: p99 ? toMs(p99[1], p99[2]) : NaN,
    requests: reqs ? Number(reqs[1]) : 0,
    errors,
  };
}

/** One wrk run against `url`; `cpus` pins wrk's threads with taskset; `headers`: ["Name: value"]. */
export function runWrk(url, { threads = 2, conns = 16, seconds = 5, cpus = '', headers = [] } = {}) {
  const args = [`-t${threads}`, `-c${conns}`, `-d${seconds}s`, '--latency', ...headers.flatMap((h) => ['-H', h]), url];
  const [cmd, argv] = cpus ? ['taskset', ['-c', cpus, 'wrk', ...args]] : ['wrk', args];
  return new Promise((resolve, reject) => {
    execFile(cmd, argv, { timeout: (seconds + 30) * 1000 }, (err, stdout, stderr) => {
      if (err) reject(new Error(`wrk failed: ${err.message}\n${stderr}`));
      else resolve(parseWrk(stdout));
    });
  });
}
