// Runs every benchmark and prints one table (also written as Markdown to --out): the launcher's
// start, memory and size (parts/start-size.mjs), asset serving against nginx under wrk
// (parts/serving.mjs), the page figures (parts/pages.mjs) and the engine's (parts/engine.mjs).
// A part that cannot run says so in its row; the run goes on.
//   node bench/run.mjs [--bin build/native-<port>/vexaro] [--bin1 <one-thread build>] [--port <port>]
//                      [--nginx-port <port>] [--exe build/windows/Vexaro.exe] [--out build/bench/report.md]
// (ports by default from tests/lib/config.mjs)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PORTS } from '../tests/lib/config.mjs';
import { readTree } from '../tests/lib/raw-http.mjs';
import { table } from './lib/report.mjs';
import { fmtBytes } from './lib/stats.mjs';
import { engine } from './parts/engine.mjs';
import { pages } from './parts/pages.mjs';
import { ServerEnded, serving } from './parts/serving.mjs';
import { sizes, startAndMemory } from './parts/start-size.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const argv = process.argv.slice(2);
const opt = (name, def) => {
  const i = argv.indexOf(`--${name}`);
  return i >= 0 ? argv[i + 1] : def;
};
const PORT = Number(opt('port', PORTS.bench));
const SITE = path.resolve(ROOT, opt('site', 'build/site'));
// The folder of the same site with the start in the build's other forms, site-plain and
// site-hint (make bench builds them).
const FORM_SITES = path.resolve(ROOT, opt('form-sites', 'build/bench'));
const rows = [];
const notes = [];

if (!fs.existsSync(path.join(SITE, 'index.html'))) {
  console.error('bench: build/site is missing: run make site');
  process.exit(1);
}
const tree = readTree(SITE);
const treeBytes = [...tree.values()].reduce((s, b) => s + b.length, 0);

// What every part reads: settings, the tree, and the row and note writers.
function pinning(cores) {
  if (cores >= 6) return { wrk: '0,1,4,5', wrkThreads: 4, server: '2,3' };
  if (cores >= 4) return { wrk: '0,1', wrkThreads: 2, server: '2,3' };
  return { wrk: '', wrkThreads: 2, server: '' };
}

const ctx = {
  ROOT,
  SITE,
  FORM_SITES,
  PORT,
  BIN: path.resolve(ROOT, opt('bin', `build/native-${PORT}/vexaro`)),
  // The same build with one serving thread, for the rate by thread count.
  BIN1: opt('bin1', '') ? path.resolve(ROOT, opt('bin1', '')) : '',
  NGINX_PORT: Number(opt('nginx-port', PORTS.benchNginx)),
  EXE: path.resolve(ROOT, opt('exe', 'build/windows/Vexaro.exe')),
  SERVING_THREADS: Number(opt('threads', 2)),
  // wrk and the servers on separate cores, both servers on the same two; wrk gets twice the
  // servers' cores where the machine has them, so that the client is not what sets the rate.
  PIN: pinning(os.cpus().length),
  WORKERS: 2,
  tree,
  treeBytes,
  treeRef: `embedded tree ${fmtBytes(treeBytes)} (${tree.size} files)`,
  rows,
  notes,
  row: (figure, value, reference, ratio, how) => rows.push({ figure, value, reference, ratio, how }),
  failed: (figure, why) => rows.push({ figure, value: `not measured: ${why}`, reference: '—', ratio: '—', how: '' }),
  log: (s) => process.stderr.write(`bench: ${s}\n`),
  which: (cmd) =>
    (process.env.PATH || '').split(':').some((d) => d && fs.existsSync(path.join(d, cmd))) ||
    fs.existsSync(`/usr/sbin/${cmd}`),
};

const only = opt('only', ''); // e.g. --only serving, for a part alone
const want = (part) => !only || only.split(',').includes(part);
const launcher = want('start') || want('serving') ? await startAndMemory(ctx) : null;
if (want('start')) sizes(ctx);
if (want('serving')) {
  try {
    await serving(ctx, launcher);
  } catch (e) {
    if (!(e instanceof ServerEnded)) throw e;
    // Figures of a server that was not there for the whole run would mislead: no table.
    console.error(`bench: FAILED: ${e.message}`);
    process.exit(1);
  }
}
else await launcher?.stop();
if (want('pages')) await pages(ctx);
if (want('engine')) await engine(ctx);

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
const OUT = path.resolve(ROOT, opt('out', 'build/bench/report.md'));
fs.mkdirSync(path.dirname(OUT), { recursive: true });
fs.writeFileSync(OUT, md);
console.log(md);
ctx.log(`report written to ${path.relative(ROOT, OUT)}`);
