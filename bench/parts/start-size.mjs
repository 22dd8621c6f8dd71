// The launcher's start, its resident memory while serving, and the executables' sizes.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { startNginx } from '../lib/nginx.mjs';
import { rssKiB, startLauncherTimed } from '../lib/procs.mjs';
import { fmtBytes, fmtMs, fmtRatio, median } from '../lib/stats.mjs';

const STARTS = 20;
const RSS_RUNS = 5;

/** Fetches every file of the tree once over one keep-alive connection; resolves the count served. */
export async function fetchAll(port, tree) {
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

/**
 * The start and memory rows; leaves the last started launcher running for the serving part
 * and resolves it (null when it could not start).
 */
export async function startAndMemory(ctx) {
  const { BIN, PORT, NGINX_PORT, SITE, PIN, WORKERS, ROOT, tree, treeRef, treeBytes, row, failed, log, which } = ctx;
  if (!fs.existsSync(BIN)) {
    for (const f of ['launcher start → first "/__ver" answer', 'launcher resident memory while serving']) {
      failed(f, `${path.relative(ROOT, BIN)} is missing (make native failed?)`);
    }
    return null;
  }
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
  let launcher = null;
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
      ok = await fetchAll(PORT, tree);
      await new Promise((r) => setTimeout(r, 200));
      rss.push(rssKiB(launcher.pid) * 1024);
    }
    row(
      'launcher resident memory while serving (VmRSS)',
      fmtBytes(median(rss)),
      treeRef,
      fmtRatio(median(rss), treeBytes),
      `/proc/<pid>/status after fetching all ${ok} files once over keep-alive (plain bytes: the text files are inflated once from their gzip form); median of ${RSS_RUNS} fresh starts (${fmtBytes(median(idle))} just after start)`,
    );
  } catch (e) {
    failed('launcher resident memory while serving (VmRSS)', e.message);
  }
  return launcher;
}

/** The executables' sizes against the tree they carry. */
export function sizes(ctx) {
  const { BIN, EXE, ROOT, treeRef, treeBytes, row, failed } = ctx;
  for (const [name, file] of [
    ['executable size, native (Linux x86-64)', BIN],
    ['executable size, Windows (Vexaro.exe)', EXE],
  ]) {
    if (!fs.existsSync(file)) {
      failed(name, `${path.relative(ROOT, file)} is missing`);
      continue;
    }
    const size = fs.statSync(file).size;
    row(
      name,
      fmtBytes(size),
      treeRef,
      fmtRatio(size, treeBytes),
      `file size of ${path.relative(ROOT, file)}; ${size >= treeBytes ? `over the tree: ${fmtBytes(size - treeBytes)}` : `under the tree: ${fmtBytes(treeBytes - size)}`} (text files stored as gzip and Brotli only)`,
    );
  }
}
