// Asset serving against nginx under wrk: rates, latency (median and 99th percentile), CPU time
// per 1,000 requests, context switches and system calls per request, for "/", app.js, the
// largest text file and the largest illustration, the text files also as browsers ask them
// (compressed), with keep-alive at 16 and 256 connections, with "Connection: close", and one
// request at a time; then the floods (idle and slow connections, descriptors after short ones).
// nginx is tuned as its users tune it (sendfile, tcp_nopush, open_file_cache, gzip_static on the
// launcher's own gzip forms). A server that ends during a run fails the bench (ServerEnded).
import fs from 'node:fs';
import os from 'node:os';
import { countSyscalls, usage } from '../lib/cost.mjs';
import { gapNote } from '../lib/gap.mjs';
import { gzipTree } from '../lib/gzip-tree.mjs';
import { answersPerConnection } from '../lib/keepalive.mjs';
import { startNginx } from '../lib/nginx.mjs';
import { rssKiB, startLauncherTimed } from '../lib/procs.mjs';
import { fmtBytes, fmtMs, fmtRate, fmtRatio, median } from '../lib/stats.mjs';
import { runWrk } from '../lib/wrk.mjs';
import { fdCount, sleep, threadCount } from '../../tests/lib/procs.mjs';
import { flood, shortConnections } from '../../tests/lib/floods.mjs';
import { rawGet } from '../../tests/lib/launcher.mjs';
import { exchange, getRequest } from '../../tests/lib/raw-http.mjs';
import { fetchAll } from './start-size.mjs';

const RSS_RUNS = 5;
const WRK_ROUNDS = 3;
// The loads: keep-alive at 16 and 256 connections, a new connection per request, and one
// request at a time (a browser's serial fetches).
// `threads: 0` takes wrk's thread count from the pinning (one a core).
const LOADS = [
  ['c16', { threads: 0, conns: 16, seconds: 5 }, 'keep-alive, 16 connections'],
  ['c256', { threads: 0, conns: 256, seconds: 5 }, 'keep-alive, 256 connections'],
  ['close', { threads: 0, conns: 16, seconds: 5, headers: ['Connection: close'] }, '"Connection: close", 16 connections'],
  ['one', { threads: 1, conns: 1, seconds: 3 }, 'one connection'],
];
const STRACE_WRK = { threads: 0, conns: 16, seconds: 2 };
// What Chrome and Edge send.
const BROWSER = 'Accept-Encoding: gzip, deflate, br, zstd';

/** A server ended while the bench measured it: its figures would be of a server that was not there. */
export class ServerEnded extends Error {}

/** Throws ServerEnded when `server` (with ended(): how, or null) is no longer running. */
function mustRun(who, server, during) {
  const how = server.ended();
  if (how) throw new ServerEnded(`the ${who} had ended (${how}) by the end of ${during}; no figures are reported from this run`);
}

/** The median of the rounds' ratios of `k`: the i-th runs of the two servers were a pair. */
const roundsRatio = (L, N, k) => {
  const r = median(L.map((x, i) => x[k] / N[i]?.[k]).filter(Number.isFinite));
  return Number.isFinite(r) ? `×${r.toFixed(2)}` : '—';
};

/** The coding and size of one answer of `server` for `target` with `headers`. */
async function sent(port, target, headers) {
  const r = await exchange(port, getRequest(port, target, headers.map((h) => `${h}\r\n`).join('')), { timeoutMs: 5000 });
  if (!r.answer) return 'no answer';
  return `${r.answer.headers['content-encoding'] || 'plain'} ${fmtBytes(r.answer.body.length)}`;
}

/** The serving rows; `launcher` is a running launcher (or null). Stops it and nginx at the end. */
export async function serving(ctx, launcher) {
  const { PORT, NGINX_PORT, SITE, PIN, WORKERS, tree, treeRef, treeBytes, row, failed, notes, log, which } = ctx;
  if (!which('nginx') || !which('wrk')) {
    failed('asset serving against nginx', 'nginx or wrk is not installed (tools/setup.sh)');
    await launcher?.stop();
    return;
  }
  for (const [, cfg] of LOADS) cfg.threads ||= PIN.wrkThreads;
  STRACE_WRK.threads ||= PIN.wrkThreads;
  let nginx = null;
  let root = null;
  try {
    if (!launcher) throw new Error('the launcher did not start');
    // nginx serves the same gzip forms as the launcher, precompressed beside each file.
    root = await gzipTree(SITE, PORT, [...tree.keys()]);
    const rss = [];
    for (let i = 0; i < RSS_RUNS; i++) {
      await nginx?.stop();
      nginx = null;
      nginx = await startNginx({ root: root.root, port: NGINX_PORT, workers: WORKERS, cpus: PIN.server });
      await fetchAll(NGINX_PORT, tree);
      await sleep(200);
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
    await nginx?.stop();
    nginx = null;
  }
  const imgs = [...tree.keys()].filter((p) => p.startsWith('/img/')).sort((a, b) => tree.get(a).length - tree.get(b).length);
  const IMG = imgs.at(-1); // the largest illustration
  const texts = [...tree.keys()].filter((p) => /\.(html|js|css)$/.test(p) && p !== '/sw.js').sort((a, b) => tree.get(a).length - tree.get(b).length);
  const TEXT = texts.at(-1); // the largest text file
  if (!launcher || !nginx || !IMG || !TEXT) {
    await launcher?.stop();
    failed('asset serving: requests per second', !IMG || !TEXT ? 'no illustrations or text files' : launcher ? 'nginx did not start' : 'the launcher did not start');
    await nginx?.stop();
    root?.close();
    return;
  }
  const plain = [
    ['index.html at "/"', '/', tree.get('/index.html').length],
    ['app.js', '/app.js', tree.get('/app.js')?.length ?? 0],
    [`largest text file ${TEXT.slice(1)}`, TEXT, tree.get(TEXT).length],
    [`largest illustration ${IMG.slice(1)}`, IMG, tree.get(IMG).length],
  ].filter(([, , bytes]) => bytes > 0);
  const targets = [];
  for (const [name, p, bytes] of plain) targets.push({ name, path: p, label: `${name} (${fmtBytes(bytes)})`, headers: [], browser: false });
  for (const [name, p] of plain.filter(([, p]) => p !== IMG)) {
    const what = `launcher ${await sent(PORT, p, [BROWSER])}, nginx ${await sent(NGINX_PORT, p, [BROWSER])}`;
    targets.push({ name: `${name}, as browsers ask`, path: p, label: `${name} as browsers ask (${what})`, headers: [BROWSER], browser: true });
  }
  try {
    await measure(ctx, launcher, nginx, root, targets, IMG);
  } catch (e) {
    // The other server is stopped too; the error ends the bench.
    await launcher.stop().catch(() => {});
    await nginx.stop().catch(() => {});
    root.close();
    throw e;
  }
  await oneThread(ctx, nginx, targets.filter((t) => !t.browser));
  await nginx.stop();
  root.close();
}

/** The wrk rounds, the strace runs, their rows and the floods; stops the launcher at the end. */
async function measure(ctx, launcher, nginx, root, targets, IMG) {
  const { PORT, NGINX_PORT, PIN, WORKERS, row, notes, log, which } = ctx;
  const servers = [
    ['launcher', PORT, () => [launcher.pid], launcher],
    ['nginx', NGINX_PORT, () => nginx.pids(), nginx],
  ];
  // Interleaved rounds; the server's CPU time and context switches read around each run.
  const res = {};
  for (let round = 0; round < WRK_ROUNDS; round++) {
    for (const t of targets) {
      for (const [who, port, pids, server] of servers) {
        for (const [load, cfg] of LOADS) {
          const during = `wrk round ${round + 1}/${WRK_ROUNDS}: ${who} ${t.path}${t.browser ? ' (as browsers ask)' : ''} (${load})`;
          log(during);
          const before = usage(pids());
          const r = await runWrk(`http://127.0.0.1:${port}${t.path}`, { ...cfg, headers: [...t.headers, ...(cfg.headers ?? [])], cpus: PIN.wrk });
          const after = usage(pids());
          mustRun('launcher', launcher, during);
          mustRun('nginx', nginx, during);
          r.cpuUs = ((after.cpuMs - before.cpuMs) * 1000) / r.requests;
          r.userUs = ((after.userMs - before.userMs) * 1000) / r.requests;
          r.sysUs = ((after.sysMs - before.sysMs) * 1000) / r.requests;
          r.cores = (after.cpuMs - before.cpuMs) / (cfg.seconds * 1000);
          r.switches = (after.switches - before.switches) / r.requests;
          (((res[t.name] ??= {})[who] ??= {})[load] ??= []).push(r);
        }
      }
    }
  }
  const threads = threadCount(launcher.pid);
  // System calls per request: a separate short run under strace, which slows the server, so
  // only the counts are used.
  const sys = {};
  if (which('strace')) {
    for (const t of targets) {
      for (const [who, port, pids, server] of servers) {
        log(`strace: ${who} ${t.path}${t.browser ? ' (as browsers ask)' : ''}`);
        try {
          const url = `http://127.0.0.1:${port}${t.path}`;
          const c = await countSyscalls(pids(), () => runWrk(url, { ...STRACE_WRK, headers: t.headers, cpus: PIN.wrk }));
          const per = (k) => k / c.result.requests;
          const top = c.calls.map(([n, k]) => [n, per(k)]).filter(([, k]) => k >= 0.5);
          (sys[t.name] ??= {})[who] = { perReq: per(c.total), top };
        } catch (e) {
          notes.push(`strace on ${who} ${t.path} failed: ${e.message}`);
        }
        mustRun(who, server, `the strace run of ${t.path}`);
      }
    }
  } else {
    notes.push('strace is not installed: no system-call counts.');
  }

  const pinText = PIN.wrk ? `wrk on cores ${PIN.wrk}, each server pinned to cores ${PIN.server}` : 'no core pinning (fewer than 4 cores)';
  const wrkText = (cfg, t) => `wrk -t${cfg.threads} -c${cfg.conns} -d${cfg.seconds}s --latency${[...t.headers, ...(cfg.headers ?? [])].map((h) => ` -H '${h}'`).join('')}`;
  const nginxText = `nginx ${WORKERS} workers, sendfile, tcp_nopush, open_file_cache, gzip_static on the launcher's gzip forms (${root.gz} .gz files)`;
  const how = (load, t) => {
    const [, cfg, text] = LOADS.find(([l]) => l === load);
    const coding = t.browser ? 'what each server sends for that Accept-Encoding' : 'no Accept-Encoding (plain bytes from both)';
    return `${wrkText(cfg, t)} (${text}); values: medians of ${WRK_ROUNDS} interleaved rounds, ratio: the median of the rounds' ratios; ${pinText}; ${nginxText}; ${coding}`;
  };
  const per = (xs, k) => median(xs.map((x) => x[k]));
  const us = (x) => fmtMs(x / 1000);
  // CPU time per 1,000 requests, in ms: numerically the µs per request.
  const perK = (x) => fmtMs(x);
  const topText = (tp) => tp.map(([n, k]) => `${n} ${k.toFixed(1)}`).join(', ');
  const errs = (xs) => xs.reduce((s, x) => s + x.errors, 0);
  // The rounds are interleaved, so the i-th run of each server is a pair.
  const rounds = (L, N, k) => `the rounds' ratios ${L.map((x, i) => fmtRatio(x[k], N[i]?.[k])).join(', ')}`;
  for (const t of targets) {
    const { label } = t;
    const R = (who, load) => res[t.name][who][load];
    for (const [load, what] of [['c16', ''], ['c256', ', 256 connections'], ['close', ', Connection: close'], ['one', ', one connection']]) {
      const L = R('launcher', load);
      const N = R('nginx', load);
      if (load === 'one') {
        row(`${label}: latency median${what}`, fmtMs(per(L, 'p50Ms')), `nginx ${fmtMs(per(N, 'p50Ms'))}`, roundsRatio(L, N, 'p50Ms'), `${how(load, t)}; ${rounds(L, N, 'p50Ms')}`);
      } else {
        row(`${label}: requests per second${what}`, fmtRate(per(L, 'rps')), `nginx ${fmtRate(per(N, 'rps'))}`, roundsRatio(L, N, 'rps'), `${how(load, t)}; ${rounds(L, N, 'rps')}`);
        if (load === 'c16') {
          row(`${label}: latency median`, fmtMs(per(L, 'p50Ms')), `nginx ${fmtMs(per(N, 'p50Ms'))}`, roundsRatio(L, N, 'p50Ms'), 'same runs, wrk --latency 50%');
        }
        row(`${label}: latency 99th percentile${what}`, fmtMs(per(L, 'p99Ms')), `nginx ${fmtMs(per(N, 'p99Ms'))}`, roundsRatio(L, N, 'p99Ms'), `same runs, wrk --latency 99%; ${rounds(L, N, 'p99Ms')}`);
        row(
          `${label}: context switches per 1,000 requests${what}`,
          (per(L, 'switches') * 1000).toFixed(1),
          `nginx ${(per(N, 'switches') * 1000).toFixed(1)}`,
          roundsRatio(L, N, 'switches'),
          'same runs: voluntary + involuntary switches of every server thread (/proc/<pid>/task/*/status) ÷ requests',
        );
      }
      row(
        `${label}: CPU time per 1,000 requests${what}`,
        perK(per(L, 'cpuUs')),
        `nginx ${perK(per(N, 'cpuUs'))}`,
        roundsRatio(L, N, 'cpuUs'),
        `same runs: user + system time of the server (every thread; nginx master and workers) from /proc/<pid>/stat over each run ÷ the requests wrk counted × 1,000 (user ${perK(per(L, 'userUs'))}, nginx ${perK(per(N, 'userUs'))}); the server kept ${per(L, 'cores').toFixed(2)} cores busy, nginx ${per(N, 'cores').toFixed(2)}; ${rounds(L, N, 'cpuUs')}`,
      );
      if (errs(L) || errs(N)) notes.push(`wrk counted errors on ${t.path}${t.browser ? ' as browsers ask' : ''} (${load}): launcher ${errs(L)}, nginx ${errs(N)} (socket errors and non-2xx/3xx answers).`);
    }
    const L = R('launcher', 'c16');
    const N = R('nginx', 'c16');
    row(
      `${label}: CPU time per 1,000 requests, user / system`,
      `${perK(per(L, 'userUs'))} / ${perK(per(L, 'sysUs'))}`,
      `nginx ${perK(per(N, 'userUs'))} / ${perK(per(N, 'sysUs'))}`,
      `${roundsRatio(L, N, 'userUs')} / ${roundsRatio(L, N, 'sysUs')}`,
      'the 16-connection times split into user space (the server code) and the kernel (system calls, switches, TCP)',
    );
    const sL = sys[t.name]?.launcher;
    const sN = sys[t.name]?.nginx;
    if (sL && sN) {
      row(
        `${label}: system calls per request`,
        sL.perReq.toFixed(1),
        `nginx ${sN.perReq.toFixed(1)}`,
        fmtRatio(sL.perReq, sN.perReq),
        `strace -f -c over a separate ${STRACE_WRK.seconds} s run at -c${STRACE_WRK.conns}, ÷ requests; calls made at least every other request: launcher ${topText(sL.top)}; nginx ${topText(sN.top)}`,
      );
    }
  }
  const kaL = await answersPerConnection(PORT, '/');
  const kaN = await answersPerConnection(NGINX_PORT, '/');
  mustRun('launcher', launcher, 'the keep-alive count');
  notes.push(`Requests answered on one keep-alive connection before the server closed it (of 20 tried): launcher ${kaL}, nginx ${kaN}.`);
  const cores = PIN.server ? PIN.server.split(',').length : os.cpus().length;
  const full = Object.fromEntries(Object.entries(res).map(([n, w]) => [n, Object.fromEntries(Object.entries(w).map(([k, v]) => [k, { full: v.c16, one: v.one }]))]));
  notes.push(gapNote([[targets[0].name], [targets.find((t) => t.path === IMG).name]], full, sys, { serving: ctx.SERVING_THREADS, total: threads }, cores));

  await floods(ctx, launcher, nginx);
  await launcher.stop();
}

// A fresh request beside 1,000 idle and 300 slow connections, what 1,000 idle connections
// cost, and the descriptors after 10,000 short connections.
async function floods(ctx, launcher, nginx) {
  const { PORT, NGINX_PORT, row, log } = ctx;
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
    mustRun(who, who === 'launcher' ? launcher : nginx, 'the floods');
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
}

// The rate with one serving thread: the same build with VEXARO_SERVE_THREADS=1, against nginx
// again, on the same cores.
async function oneThread(ctx, nginx, targets) {
  const { BIN1, PORT, NGINX_PORT, PIN, SERVING_THREADS, row, failed, log } = ctx;
  if (!BIN1 || !fs.existsSync(BIN1)) return;
  let launcher = null;
  try {
    launcher = await startLauncherTimed(BIN1, PORT, { cpus: PIN.server });
    const [, cfg] = LOADS[0];
    for (const { name, path: p } of targets) {
      const l = [];
      const n = [];
      for (let round = 0; round < WRK_ROUNDS; round++) {
        const during = `one thread, round ${round + 1}/${WRK_ROUNDS}: ${p}`;
        log(during);
        l.push(await runWrk(`http://127.0.0.1:${PORT}${p}`, { ...cfg, cpus: PIN.wrk }));
        n.push(await runWrk(`http://127.0.0.1:${NGINX_PORT}${p}`, { ...cfg, cpus: PIN.wrk }));
        mustRun('one-thread launcher', launcher, during);
        mustRun('nginx', nginx, during);
      }
      row(
        `${name}: requests per second, one serving thread`,
        fmtRate(median(l.map((x) => x.rps))),
        `nginx ${fmtRate(median(n.map((x) => x.rps)))}`,
        roundsRatio(l, n, 'rps'),
        `as the 16-connection rows, the same build with VEXARO_SERVE_THREADS=1 (the default build runs ${SERVING_THREADS}); ratio: the median of the rounds' ratios`,
      );
    }
  } catch (e) {
    if (e instanceof ServerEnded) {
      await launcher?.stop();
      throw e;
    }
    failed('requests per second, one serving thread', e.message);
  }
  await launcher?.stop();
}
