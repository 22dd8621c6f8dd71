// Runs every benchmark and prints one table (also written as Markdown to --out):
// the launcher's start, memory and size, asset serving against nginx under wrk, and the page
// figures of the bench/*.mjs scripts. A part that cannot run says so in its row; the run goes on.
//   node bench/run.mjs [--bin build/native-<port>/vexaro] [--port <port>] [--nginx-port <port>]
// (ports by default from tests/lib/config.mjs)
//                      [--exe build/windows/Vexaro.exe] [--out build/bench/report.md]
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PORTS } from '../tests/lib/config.mjs';
import { readTree } from '../tests/lib/raw-http.mjs';
import { countSyscalls, usage } from './lib/cost.mjs';
import { gapNote } from './lib/gap.mjs';
import { answersPerConnection } from './lib/keepalive.mjs';
import { startNginx } from './lib/nginx.mjs';
import { rssKiB, startLauncherTimed } from './lib/procs.mjs';
import { fdCount, sleep, threadCount } from '../tests/lib/procs.mjs';
import { flood, shortConnections } from '../tests/lib/floods.mjs';
import { rawGet } from '../tests/lib/launcher.mjs';
import { table } from './lib/report.mjs';
import { fmtBytes, fmtMs, fmtRate, fmtRatio, median } from './lib/stats.mjs';
import { runWrk } from './lib/wrk.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const argv = process.argv.slice(2);
const opt = (name, def) => {
  const i = argv.indexOf(`--${name}`);
  return i >= 0 ? argv[i + 1] : def;
};
const PORT = Number(opt('port', PORTS.bench));
const BIN = path.resolve(ROOT, opt('bin', `build/native-${PORT}/vexaro`));
const NGINX_PORT = Number(opt('nginx-port', PORTS.benchNginx));
const EXE = path.resolve(ROOT, opt('exe', 'build/windows/Vexaro.exe'));
// The same build with one serving thread, for the rate by thread count.
const BIN1 = opt('bin1', '') ? path.resolve(ROOT, opt('bin1', '')) : '';
const SERVING_THREADS = Number(opt('threads', 2));
const OUT = path.resolve(ROOT, opt('out', 'build/bench/report.md'));
const SITE = path.resolve(ROOT, opt('site', 'build/site'));

const STARTS = 20;
const RSS_RUNS = 5;
const WRK = { threads: 2, conns: 16, seconds: 5 };
const ONE = { threads: 1, conns: 1, seconds: 3 };
const STRACE_WRK = { threads: 2, conns: 16, seconds: 2 };
const WRK_ROUNDS = 3;
// wrk and the servers on separate cores, both servers on the same two.
const PIN = os.cpus().length >= 4 ? { wrk: '0,1', server: '2,3' } : { wrk: '', server: '' };
const WORKERS = 2;

const rows = [];
const notes = [];
const row = (figure, value, reference, ratio, how) => rows.push({ figure, value, reference, ratio, how });
const failed = (figure, why) => row(figure, `not measured: ${why}`, '—', '—', '');
const log = (s) => process.stderr.write(`bench: ${s}\n`);

// ---------------------------------------------------------------- the served tree
if (!fs.existsSync(path.join(SITE, 'index.html'))) {
  console.error('bench: build/site is missing: run make site');
  process.exit(1);
}
const tree = readTree(SITE);
const treeBytes = [...tree.values()].reduce((s, b) => s + b.length, 0);
const imgs = [...tree.keys()].filter((p) => p.startsWith('/img/')).sort((a, b) => tree.get(a).length - tree.get(b).length);
const IMG = imgs.length ? imgs[imgs.length >> 1] : null; // the illustration of median size
const SMALL = '/';
const smallBytes = tree.get('/index.html').length;
const treeRef = `embedded tree ${fmtBytes(treeBytes)} (${tree.size} files)`;

/** Fetches every file of the tree once over one keep-alive connection. */
async function fetchAll(port) {
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  let ok = 0;
  for (const p of ['/', ...tree.keys()]) {
    ok += await new Promise((resolve) => {
      http
        .get({ host: '127.0.0.1', port, path: p, agent }, (res) => {
          res.resume();
          res.on('end', () => resolve(res.statusCode < 400 ? 1 : 0));
        })
        .on('error', () => resolve(0));
    });
  }
  agent.destroy();
  return ok;
}

const haveBin = fs.existsSync(BIN);
const which = (cmd) =>
  (process.env.PATH || '').split(':').some((d) => d && fs.existsSync(path.join(d, cmd))) ||
  fs.existsSync(`/usr/sbin/${cmd}`);

// ---------------------------------------------------------------- launcher start and memory
let launcher = null;
let nginx = null;
if (!haveBin) {
  for (const f of ['launcher start → first "/__ver" answer', 'launcher resident memory while serving']) {
    failed(f, `${path.relative(ROOT, BIN)} is missing (make native failed?)`);
  }
} else {
  try {
    log(`launcher: ${STARTS} timed starts on port ${PORT}`);
    const starts = [];
    for (let i = 0; i <= STARTS; i++) {
      const l = await startLauncherTimed(BIN, PORT);
      if (i > 0) starts.push(l.ms); // the first start warms the page cache
      await l.stop();
    }
    let ref = NaN;
    let refText = 'nginx: not measured';
    if (which('nginx')) {
      const ns = [];
      for (let i = 0; i <= STARTS; i++) {
        const n = await startNginx({ root: SITE, port: NGINX_PORT, workers: WORKERS });
        if (i > 0) ns.push(n.ms);
        await n.stop();
      }
      ref = median(ns);
      refText = `nginx start → first answer of "/": ${fmtMs(ref)}`;
    }
    row(
      'launcher start → first "/__ver" answer (native)',
      fmtMs(median(starts)),
      refText,
      fmtRatio(median(starts), ref),
      `median of ${STARTS} starts after one warm-up; clock from just before spawn to the first complete 200 answer, polling with new connections; stand-in browser on PATH; min ${fmtMs(Math.min(...starts))}, max ${fmtMs(Math.max(...starts))}`,
    );
  } catch (e) {
    failed('launcher start → first "/__ver" answer (native)', e.message);
  }
  try {
    // Fresh starts, each fetching the whole tree once; the last one stays for the wrk rounds.
    const rss = [];
    const idle = [];
    let ok = 0;
    for (let i = 0; i < RSS_RUNS; i++) {
      await launcher?.stop();
      launcher = null;
      launcher = await startLauncherTimed(BIN, PORT, { cpus: PIN.server });
      idle.push(rssKiB(launcher.pid) * 1024);
      ok = await fetchAll(PORT);
      await new Promise((r) => setTimeout(r, 200));
      rss.push(rssKiB(launcher.pid) * 1024);
    }
    row(
      'launcher resident memory while serving (VmRSS)',
      fmtBytes(median(rss)),
      treeRef,
      fmtRatio(median(rss), treeBytes),
      `/proc/<pid>/status after fetching all ${ok} files once over keep-alive; median of ${RSS_RUNS} fresh starts (${fmtBytes(median(idle))} just after start)`,
    );
  } catch (e) {
    failed('launcher resident memory while serving (VmRSS)', e.message);
  }
}

// ---------------------------------------------------------------- sizes
for (const [name, file] of [
  ['executable size, native (Linux x86-64)', BIN],
  ['executable size, Windows (Vexaro.exe)', EXE],
]) {
  if (!fs.existsSync(file)) {
    failed(name, `${path.relative(ROOT, file)} is missing`);
    continue;
  }
  const size = fs.statSync(file).size;
  row(name, fmtBytes(size), treeRef, fmtRatio(size, treeBytes), `file size of ${path.relative(ROOT, file)}; over the tree: ${fmtBytes(size - treeBytes)}`);
}

// ---------------------------------------------------------------- asset serving under wrk
if (!which('nginx') || !which('wrk')) {
  failed('asset serving against nginx', 'nginx or wrk is not installed (tools/setup.sh)');
} else {
  try {
    const rss = [];
    for (let i = 0; i < RSS_RUNS; i++) {
      await nginx?.stop();
      nginx = null;
      nginx = await startNginx({ root: SITE, port: NGINX_PORT, workers: WORKERS, cpus: PIN.server });
      await fetchAll(NGINX_PORT);
      await new Promise((r) => setTimeout(r, 200));
      rss.push(nginx.rssKiB() * 1024);
    }
    row(
      'nginx resident memory while serving (master + workers)',
      fmtBytes(median(rss)),
      treeRef,
      fmtRatio(median(rss), treeBytes),
      `same measure as the launcher's, median of ${RSS_RUNS} fresh starts; ${WORKERS} workers, files read from disk (page cache not counted)`,
    );
  } catch (e) {
    failed('nginx', e.message);
    nginx = null;
  }
  const targets = [
    ['index.html at "/"', SMALL, smallBytes],
    [`illustration ${IMG ? IMG.slice(1) : ''}`, IMG, IMG ? tree.get(IMG).length : 0],
  ];
  if (launcher && nginx && IMG) {
    const servers = [
      ['launcher', PORT, () => [launcher.pid]],
      ['nginx', NGINX_PORT, () => nginx.pids()],
    ];
    // Each run under full load (WRK) and with one connection at a time (ONE, a browser's
    // serial fetch), the server's CPU time and context switches read around it.
    const res = {};
    for (let round = 0; round < WRK_ROUNDS; round++) {
      for (const [name, p] of targets) {
        for (const [who, port, pids] of servers) {
          for (const [load, cfg] of [
            ['full', WRK],
            ['one', ONE],
          ]) {
            log(`wrk round ${round + 1}/${WRK_ROUNDS}: ${who} ${p} (${cfg.conns} connection${cfg.conns > 1 ? 's' : ''})`);
            const before = usage(pids());
            const r = await runWrk(`http://127.0.0.1:${port}${p}`, { ...cfg, cpus: PIN.wrk });
            const after = usage(pids());
            r.cpuUs = ((after.cpuMs - before.cpuMs) * 1000) / r.requests;
            r.userUs = ((after.userMs - before.userMs) * 1000) / r.requests;
            r.sysUs = ((after.sysMs - before.sysMs) * 1000) / r.requests;
            r.cores = (after.cpuMs - before.cpuMs) / (cfg.seconds * 1000);
            r.switches = (after.switches - before.switches) / r.requests;
            (((res[name] ??= {})[who] ??= {})[load] ??= []).push(r);
          }
        }
      }
    }
    const threads = fs.readdirSync(`/proc/${launcher.pid}/task`).length;
    // System calls per request: a separate short run under strace, which slows the server, so
    // only the counts are used.
    const sys = {};
    if (which('strace')) {
      for (const [name, p] of targets) {
        for (const [who, port, pids] of servers) {
          log(`strace: ${who} ${p}`);
          try {
            const url = `http://127.0.0.1:${port}${p}`;
            const c = await countSyscalls(pids(), () => runWrk(url, { ...STRACE_WRK, cpus: PIN.wrk }));
            const per = (k) => k / c.result.requests;
            const top = c.calls.map(([n, k]) => [n, per(k)]).filter(([, k]) => k >= 0.5);
            (sys[name] ??= {})[who] = { perReq: per(c.total), top };
          } catch (e) {
            notes.push(`strace on ${who} ${p} failed: ${e.message}`);
          }
        }
      }
    } else {
      notes.push('strace is not installed: no system-call counts.');
    }

    const pinText = PIN.wrk ? `wrk on cores ${PIN.wrk}, each server pinned to cores ${PIN.server}` : 'no core pinning (fewer than 4 cores)';
    const how = `wrk -t${WRK.threads} -c${WRK.conns} -d${WRK.seconds}s --latency, keep-alive, median of ${WRK_ROUNDS} interleaved rounds; ${pinText}; nginx ${WORKERS} workers, sendfile`;
    const per = (xs, k) => median(xs.map((x) => x[k]));
    const us = (x) => fmtMs(x / 1000);
    const topText = (t) => t.map(([n, k]) => `${n} ${k.toFixed(1)}`).join(', ');
    for (const [name, p, bytes] of targets) {
      const L = res[name].launcher.full;
      const N = res[name].nginx.full;
      const L1 = res[name].launcher.one;
      const N1 = res[name].nginx.one;
      const errs = (xs) => xs.reduce((s, x) => s + x.errors, 0);
      const label = `${name} (${fmtBytes(bytes)})`;
      row(`${label}: requests per second`, fmtRate(per(L, 'rps')), `nginx ${fmtRate(per(N, 'rps'))}`, fmtRatio(per(L, 'rps'), per(N, 'rps')), how);
      row(`${label}: latency median`, fmtMs(per(L, 'p50Ms')), `nginx ${fmtMs(per(N, 'p50Ms'))}`, fmtRatio(per(L, 'p50Ms'), per(N, 'p50Ms')), 'same runs, wrk --latency 50%');
      row(`${label}: latency 99th percentile`, fmtMs(per(L, 'p99Ms')), `nginx ${fmtMs(per(N, 'p99Ms'))}`, fmtRatio(per(L, 'p99Ms'), per(N, 'p99Ms')), 'same runs, wrk --latency 99%');
      row(
        `${label}: latency median, one connection`,
        fmtMs(per(L1, 'p50Ms')),
        `nginx ${fmtMs(per(N1, 'p50Ms'))}`,
        fmtRatio(per(L1, 'p50Ms'), per(N1, 'p50Ms')),
        `wrk -t${ONE.threads} -c${ONE.conns} -d${ONE.seconds}s --latency (one request at a time, as a browser's serial fetches), median of ${WRK_ROUNDS} rounds interleaved with the above`,
      );
      row(
        `${label}: server CPU time per request`,
        us(per(L, 'cpuUs')),
        `nginx ${us(per(N, 'cpuUs'))}`,
        fmtRatio(per(L, 'cpuUs'), per(N, 'cpuUs')),
        `the full-load runs: user + system time of the server (every thread; nginx master and workers) from /proc/<pid>/stat over each run ÷ the requests wrk counted; the server kept ${per(L, 'cores').toFixed(2)} cores busy, nginx ${per(N, 'cores').toFixed(2)}`,
      );
      row(
        `${label}: server CPU time per request, user / system`,
        `${us(per(L, 'userUs'))} / ${us(per(L, 'sysUs'))}`,
        `nginx ${us(per(N, 'userUs'))} / ${us(per(N, 'sysUs'))}`,
        `${fmtRatio(per(L, 'userUs'), per(N, 'userUs'))} / ${fmtRatio(per(L, 'sysUs'), per(N, 'sysUs'))}`,
        'the same times split into user space (the server code) and the kernel (system calls, switches, TCP)',
      );
      row(
        `${label}: context switches per 1,000 requests`,
        (per(L, 'switches') * 1000).toFixed(1),
        `nginx ${(per(N, 'switches') * 1000).toFixed(1)}`,
        fmtRatio(per(L, 'switches'), per(N, 'switches')),
        `the full-load runs: voluntary + involuntary switches of every server thread (/proc/<pid>/task/*/status) ÷ requests`,
      );
      const sL = sys[name]?.launcher;
      const sN = sys[name]?.nginx;
      if (sL && sN) {
        row(
          `${label}: system calls per request`,
          sL.perReq.toFixed(1),
          `nginx ${sN.perReq.toFixed(1)}`,
          fmtRatio(sL.perReq, sN.perReq),
          `strace -f -c over a separate ${STRACE_WRK.seconds} s run at -c${STRACE_WRK.conns}, ÷ requests; calls made at least every other request: launcher ${topText(sL.top)}; nginx ${topText(sN.top)}`,
        );
      }
      if (errs(L) || errs(N)) notes.push(`wrk counted errors on ${p}: launcher ${errs(L)}, nginx ${errs(N)} (socket errors and non-2xx/3xx answers).`);
    }
    const kaL = await answersPerConnection(PORT, SMALL);
    const kaN = await answersPerConnection(NGINX_PORT, SMALL);
    notes.push(`Requests answered on one keep-alive connection before the server closed it (of 20 tried): launcher ${kaL}, nginx ${kaN}.`);
    const cores = PIN.server ? PIN.server.split(',').length : os.cpus().length;
    notes.push(gapNote(targets, res, sys, { serving: SERVING_THREADS, total: threads }, cores));

    // Floods: a fresh request beside 1,000 idle and 300 slow connections, what 1,000 idle
    // connections cost, and the descriptors after 10,000 short connections.
    const pidsOf = { launcher: () => [launcher.pid], nginx: () => nginx.pids() };
    const portOf = { launcher: PORT, nginx: NGINX_PORT };
    const sum = (who, f) => pidsOf[who]().reduce((a, p) => a + f(p), 0);
    const fl = {};
    for (const who of ['launcher', 'nginx']) {
      log(`floods: ${who}`);
      const port = portOf[who];
      const rss0 = sum(who, rssKiB);
      const thr0 = sum(who, threadCount);
      const idle = await flood(port, { idle: 1000 });
      await sleep(500);
      const rss1 = sum(who, rssKiB);
      const thr1 = sum(who, threadCount);
      await idle.close();
      const f = await flood(port, { idle: 1000, slow: 300 });
      await sleep(3000);
      const times = [];
      for (let i = 0; i < 5; i++) {
        const t0 = process.hrtime.bigint();
        const r = await rawGet(port, '/', {}, 10000);
        times.push(r ? Number(process.hrtime.bigint() - t0) / 1e6 : NaN);
      }
      await f.close();
      await sleep(500);
      const fd0 = sum(who, fdCount);
      const failedShort = await shortConnections(port, 10000, '/');
      await sleep(1000);
      fl[who] = { rss0, rss1, thr0, thr1, fresh: median(times), fd0, fd1: sum(who, fdCount), failedShort };
    }
    const L = fl.launcher;
    const N = fl.nginx;
    row(
      'fresh request beside 1,000 idle + 300 slow connections',
      fmtMs(L.fresh),
      `nginx ${fmtMs(N.fresh)}; goal 50 ms`,
      fmtRatio(L.fresh, N.fresh),
      'median of 5 new connections asking "/" after 1,000 keep-alive connections that had one answer and 300 that drip a request a byte a second for 3 s; the launcher holds at most 1,024 and closes the longest waiting',
    );
    row(
      'threads and resident memory with 1,000 idle connections',
      `${L.thr0} → ${L.thr1} threads, ${fmtBytes(L.rss0 * 1024)} → ${fmtBytes(L.rss1 * 1024)}`,
      `nginx ${N.thr0} → ${N.thr1} threads, ${fmtBytes(N.rss0 * 1024)} → ${fmtBytes(N.rss1 * 1024)}`,
      fmtRatio(L.rss1 - L.rss0, N.rss1 - N.rss0),
      `VmRSS and /proc/<pid>/task before and 0.5 s after opening them; ${fmtBytes(Math.round(((L.rss1 - L.rss0) * 1024) / 1000))} a connection for the launcher, ${fmtBytes(Math.round(((N.rss1 - N.rss0) * 1024) / 1000))} for nginx (master + workers); the ratio is of the growth`,
    );
    row(
      'descriptors after 10,000 short connections',
      `${L.fd0} → ${L.fd1}`,
      `nginx ${N.fd0} → ${N.fd1}`,
      '—',
      `/proc/<pid>/fd before and 1 s after 10,000 connections of one "Connection: close" request of "/" each, 100 at a time (${L.failedShort} launcher and ${N.failedShort} nginx requests unanswered)`,
    );
  } else if (!launcher || !nginx) {
    failed('asset serving: requests per second', launcher ? 'nginx did not start' : 'the launcher did not start');
  }
}
// The rate with one serving thread: the same build with VEXARO_SERVE_THREADS=1, against nginx
// again, on the same cores.
if (BIN1 && fs.existsSync(BIN1) && nginx && IMG) {
  try {
    await launcher?.stop();
    launcher = await startLauncherTimed(BIN1, PORT, { cpus: PIN.server });
    const t = [
      ['index.html at "/"', SMALL],
      [`illustration ${IMG.slice(1)}`, IMG],
    ];
    for (const [name, p] of t) {
      const l = [];
      const n = [];
      for (let round = 0; round < WRK_ROUNDS; round++) {
        log(`one thread, round ${round + 1}/${WRK_ROUNDS}: ${p}`);
        l.push((await runWrk(`http://127.0.0.1:${PORT}${p}`, { ...WRK, cpus: PIN.wrk })).rps);
        n.push((await runWrk(`http://127.0.0.1:${NGINX_PORT}${p}`, { ...WRK, cpus: PIN.wrk })).rps);
      }
      row(
        `${name}: requests per second, one serving thread`,
        fmtRate(median(l)),
        `nginx ${fmtRate(median(n))}`,
        fmtRatio(median(l), median(n)),
        `as the rows above, the same build with VEXARO_SERVE_THREADS=1 (the default build runs ${SERVING_THREADS})`,
      );
    }
  } catch (e) {
    failed('requests per second, one serving thread', e.message);
  }
}
await launcher?.stop();
await nginx?.stop();

// ---------------------------------------------------------------- page and engine figures
const BUDGET = [
  [/today set/i, 2, 'budget 2 ms'],
  [/buildExam|finishExam/i, 1, 'budget 1 ms'],
  [/search|keystroke/i, 8, 'budget 8 ms (half a frame)'],
  [/exam.*redraw|redraw.*exam/i, 8, 'budget 8 ms (half a frame)'],
  [/study|re-?render|"all"/i, 16, 'budget 16 ms (one frame at 60 Hz)'],
  [/home dashboard/i, 16, 'budget 16 ms (one frame at 60 Hz)'],
];
const SCRIPTS = ['page-ready.mjs', 'page-study.mjs', 'page-search.mjs', 'page-exam.mjs', 'engine.mjs'];
const pageEnv = { ...process.env };
let served = `launcher ${path.relative(ROOT, BIN)} on ${PORT}`;
if (process.env.VEXARO_TEST_STATIC === '1' || !haveBin) {
  pageEnv.VEXARO_TEST_STATIC = '1';
  served = 'static test server (no launcher build)';
} else {
  pageEnv.VEXARO_TEST_LAUNCHER = BIN;
  pageEnv.VEXARO_TEST_PORT = String(PORT);
}

function runScript(file) {
  return new Promise((resolve) => {
    execFile(
      process.execPath,
      [file],
      { cwd: ROOT, env: pageEnv, timeout: 300000, maxBuffer: 16 << 20 },
      (err, stdout, stderr) => {
        const lines = [];
        for (const l of stdout.split('\n')) {
          try {
            const j = JSON.parse(l);
            if (j && typeof j.figure === 'string') lines.push(j);
          } catch {
            /* not a figure */
          }
        }
        const last = stderr.trim().split('\n').filter(Boolean).pop() || (err && err.message) || '';
        resolve({ err, lines, last });
      },
    );
  });
}

for (const s of SCRIPTS) {
  const file = path.join(ROOT, 'bench', s);
  const name = `bench/${s}`;
  if (!fs.existsSync(file)) {
    failed(name, 'the script is missing');
    continue;
  }
  log(`running ${name}`);
  const { err, lines, last } = await runScript(file);
  if (!lines.length) {
    failed(name, err ? `it failed: ${last.slice(0, 200)}` : 'it printed no figure');
    continue;
  }
  const how = (j) => `${name}, median of ${j.runs} runs, headless Chromium on the ${served}`;
  if (s === 'page-ready.mjs') {
    const ready = lines.find((j) => j.id === 'ready');
    const floor = lines.find((j) => j.id === 'floor');
    if (ready) {
      row(
        ready.figure,
        fmtMs(ready.median_ms),
        floor ? `${floor.figure}: ${fmtMs(floor.median_ms)}` : '—',
        fmtRatio(ready.median_ms, floor?.median_ms),
        `${how(ready)}; the floor is a bare page from a plain node server whose one script is data/questions.js from the same app server`,
      );
    }
    continue;
  }
  for (const j of lines) {
    const b = BUDGET.find(([re]) => re.test(j.figure)) || [null, NaN, '—'];
    const h = s === 'engine.mjs' ? `${name}, median of ${j.runs} runs in node` : how(j);
    row(j.figure, fmtMs(j.median_ms), b[2], fmtRatio(j.median_ms, b[1]), h);
  }
  if (err) notes.push(`${name} ended with an error after printing its figures: ${last.slice(0, 200)}`);
}

// ---------------------------------------------------------------- the report
const when = new Date().toISOString().replace(/\.\d+Z$/, 'Z');
const md = [
  `# Vexaro benchmarks`,
  '',
  `${when}, ${os.cpus().length} cores (${os.cpus()[0]?.model?.trim() || 'unknown CPU'}), node ${process.version}. ` +
    `A ratio is value ÷ reference: for times and sizes below 1 is better, for requests per second above 1.`,
  '',
  table(rows),
  '',
  ...(notes.length ? ['Notes:', '', ...notes.map((n) => `- ${n}`), ''] : []),
].join('\n');
fs.mkdirSync(path.dirname(OUT), { recursive: true });
fs.writeFileSync(OUT, md);
console.log(md);
log(`report written to ${path.relative(ROOT, OUT)}`);
