// The Windows executable under Wine during a connection flood: how long fresh GET / requests
// wait while the flood arrives and after it, how long the listener's queue of unaccepted
// connections grows, and the CPU time of the executable and of wineserver.
// Usage: node bench/wine-flood.mjs [--idle N] [--slow N] [--rounds N] [--exe path] [--queue]
// (builds the executable with `make windows-only` unless --exe is given; --queue prints the
// queue's length every 50 ms). Export VEXARO_TEST_PORT_BASE as for the tests.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { parseArgs, promisify } from 'node:util';
import { Worker, isMainThread, parentPort, workerData } from 'node:worker_threads';
import { PORTS } from '../tests/lib/config.mjs';
import { flood } from '../tests/lib/floods.mjs';
import { rawGet } from '../tests/lib/launcher.mjs';
import { parseAnswer } from '../tests/lib/raw-http.mjs';
import { cpuUsage, pidsOf, pidsWithEnv, sleep, until } from '../tests/lib/procs.mjs';
import { make, winePrefix } from '../tests/lib/wine.mjs';
import { ROOT } from '../tests/launcher/variants.mjs';

const port = PORTS.wineLimits;
const execFileAsync = promisify(execFile);

function startFlood(sizes) {
  const w = new Worker(new URL(import.meta.url), { workerData: { port, sizes } });
  return {
    opened: new Promise((resolve) => w.once('message', resolve)),
    close: () =>
      new Promise((resolve) => {
        w.once('exit', resolve);
        w.postMessage('close');
      }),
  };
}

// One fresh GET / on a connection of its own: resolves { connectMs, totalMs } (Infinity when
// it was not answered).
function probe() {
  return new Promise((resolve) => {
    const t0 = performance.now();
    let connectMs = Infinity;
    let buf = Buffer.alloc(0);
    const s = net.connect(port, '127.0.0.1', () => {
      connectMs = performance.now() - t0;
      s.write(`GET / HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: close\r\n\r\n`);
    });
    const end = (ok) => {
      s.destroy();
      resolve({ connectMs, totalMs: ok ? performance.now() - t0 : Infinity });
    };
    s.setTimeout(20000, () => end(false));
    s.on('data', (d) => {
      buf = Buffer.concat([buf, d]);
      const a = parseAnswer(buf);
      if (a) end(a.status === 200);
    });
    s.on('error', () => end(false));
    s.on('end', () => end(parseAnswer(buf, true)?.status === 200));
  });
}

// Runs `step` every `ms` until stopped; stop() resolves what the steps returned.
function every(ms, step) {
  const out = [];
  let on = true;
  const done = (async () => {
    while (on) {
      out.push(await step());
      await sleep(ms);
    }
  })();
  return {
    async stop() {
      on = false;
      await done;
      return out;
    },
  };
}

// The listener's queue of connections not yet accepted.
async function queued() {
  const { stdout } = await execFileAsync('ss', ['-Hltn', `sport = :${port}`]);
  return Number(stdout.trim().split(/\s+/)[1]) || 0;
}

const fmt = (xs) => {
  if (!xs.length) return '—';
  const s = [...xs].sort((a, b) => a - b);
  return `median ${s[s.length >> 1].toFixed(1)} ms, max ${s[s.length - 1].toFixed(1)} ms (${s.length})`;
};
const show = (ps) => `${fmt(ps.map((p) => p.totalMs))}; connect ${fmt(ps.map((p) => p.connectMs))}`;

async function main() {
  const { values: opt } = parseArgs({
    options: {
      idle: { type: 'string', default: '5000' },
      slow: { type: 'string', default: '0' },
      rounds: { type: 'string', default: '3' },
      exe: { type: 'string' },
      queue: { type: 'boolean', default: false },
    },
  });
  let exe = opt.exe && path.resolve(opt.exe);
  if (!exe) {
    const dir = 'build/bench/wine-flood';
    make('windows-only', `WINDOWS_DIR=${dir}`, `VEXARO_PORT=${port}`);
    exe = path.join(ROOT, dir, 'Vexaro.exe');
  }
  const wine = winePrefix(port);
  try {
    wine.run(exe);
    if (!(await until(async () => (await rawGet(port, '/__ver', {}, 1000))?.status === 200, 60000))) {
      throw new Error('the executable did not start serving');
    }
    const [pid] = pidsOf(exe);
    const wineserver = pidsWithEnv(`WINEPREFIX=${wine.prefix}`).filter((p) => {
      try {
        return fs.readFileSync(`/proc/${p}/comm`, 'utf8').startsWith('wineserver');
      } catch {
        return false;
      }
    });
    if (!pid || !wineserver.length) throw new Error('cannot find the executable or wineserver');
    const cpu = () => ({ exe: cpuUsage([pid]).cpuMs, ws: cpuUsage(wineserver).cpuMs });
    for (let round = 1; round <= Number(opt.rounds); round++) {
      await sleep(1000);
      const quiet = every(20, probe);
      await sleep(500);
      const quietTimes = await quiet.stop();
      const cpu0 = cpu();
      const queue = every(50, queued);
      const during = every(20, probe);
      const t0 = performance.now();
      const f = startFlood({ idle: Number(opt.idle), slow: Number(opt.slow) });
      const count = await f.opened;
      const opened = performance.now() - t0;
      const duringTimes = await during.stop();
      const after = every(20, probe);
      await sleep(3000);
      const afterTimes = await after.stop();
      const lengths = await queue.stop();
      const cpu1 = cpu();
      await f.close();
      if (opt.queue) console.log(`  queue every 50 ms: ${lengths.join(' ')}`);
      console.log(
        `round ${round}: ${count} connections opened in ${opened.toFixed(0)} ms\n` +
          `  fresh GET / quiet:        ${show(quietTimes)}\n` +
          `  fresh GET / during flood: ${show(duringTimes)}\n` +
          `  fresh GET / 0-3 s after:  ${show(afterTimes)}; first ${afterTimes[0]?.totalMs.toFixed(1)} ms\n` +
          `  listener queue: at most ${Math.max(...lengths)} waiting; empty from ` +
          `${(lengths.findLastIndex((n) => n > 0) + 1) * 50} ms on\n` +
          `  CPU over flood + 3 s: executable ${cpu1.exe - cpu0.exe} ms, wineserver ${cpu1.ws - cpu0.ws} ms`,
      );
    }
  } finally {
    wine.close();
  }
}

// The flood runs on a thread of its own, so that its work never delays the timed requests.
if (isMainThread) {
  await main();
} else {
  const f = await flood(workerData.port, workerData.sizes);
  parentPort.postMessage(f.sockets.length);
  parentPort.once('message', async () => {
    await f.close();
    process.exit(0);
  });
}
