// Starts the native launcher for tests, with a stand-in browser so that it serves until stopped.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PORTS } from './config.mjs';
import { sleep } from './procs.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const LAUNCHER = path.join(ROOT, 'build/native/vexaro');
const FAKE = path.join(ROOT, 'tests/lib/fake-browser.sh');

/** The header the launcher's own handshake sends; the control routes refuse requests without it. */
export const CONTROL = { 'Vexaro-Control': '1' };

/**
 * One raw GET on 127.0.0.1:port, with the launcher's control header (a header given as null
 * is left out); resolves { status, headers, body } or null when nothing answered.
 */
export function rawGet(port, p, headers = {}, timeoutMs = 2000) {
  const sent = Object.fromEntries(Object.entries({ ...CONTROL, ...headers }).filter(([, v]) => v !== null));
  return new Promise((resolve) => {
    const req = http.get({ host: '127.0.0.1', port, path: p, headers: sent, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () =>
        resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }),
      );
      res.on('error', () => resolve(null));
    });
    req.setTimeout(timeoutMs, () => req.destroy());
    req.on('error', () => resolve(null));
  });
}

/** Makes sure nothing serves on `port`: asks a holder to quit and waits for the port to be free. */
export async function freePort(port) {
  if (!port) throw new Error('freePort needs a port');
  for (let i = 0; i < 50; i++) {
    const r = await rawGet(port, '/__ver', {}, 500);
    if (!r) return;
    await rawGet(port, '/__quit', {}, 500);
    await sleep(300);
  }
  throw new Error(`port ${port} stays taken`);
}

/**
 * Starts `bin` (default: the native launcher) with a stand-in browser on PATH and a private
 * profile home. Resolves { url, port, proc, home, browserLog, stderr, stop } once "/__ver"
 * answers or the process has ended; stderr() is what it wrote there so far.
 */
export async function startLauncher({ bin = LAUNCHER, port = PORTS.pages, env = {}, free = true } = {}) {
  if (!fs.existsSync(bin)) throw new Error(`${bin} is missing: run make native`);
  if (free) await freePort(port);
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-test-'));
  const fakebin = path.join(home, 'bin');
  fs.mkdirSync(fakebin);
  for (const n of ['microsoft-edge', 'google-chrome', 'chromium', 'chromium-browser']) {
    fs.symlinkSync(FAKE, path.join(fakebin, n));
  }
  const browserLog = path.join(home, 'browser-args.txt');
  const proc = spawn(bin, [], {
    cwd: home,
    detached: true,
    stdio: ['ignore', 'ignore', 'pipe'],
    env: {
      ...process.env,
      PATH: `${fakebin}:/usr/bin:/bin`,
      HOME: home,
      XDG_DATA_HOME: path.join(home, 'data'),
      // The stand-in browser needs no display, but the launcher asks for one.
      DISPLAY: process.env.DISPLAY || ':0',
      FAKE_BROWSER_LOG: browserLog,
      ...env,
    },
  });
  let exited = false;
  proc.on('exit', () => (exited = true));
  const errChunks = [];
  proc.stderr.on('data', (c) => errChunks.push(c));
  for (let i = 0; i < 100 && !exited; i++) {
    const r = await rawGet(port, '/__ver', {}, 500);
    if (r && r.status === 200) break;
    await sleep(50);
  }
  const stop = async () => {
    try {
      process.kill(-proc.pid, 'SIGKILL');
    } catch {
      /* already gone */
    }
    for (let i = 0; i < 40 && (await rawGet(port, '/__ver', {}, 300)); i++) await sleep(50);
    fs.rmSync(home, { recursive: true, force: true });
  };
  const stderr = () => Buffer.concat(errChunks).toString();
  return { url: `http://127.0.0.1:${port}/`, port, proc, home, browserLog, stderr, stop };
}

/**
 * The built site for page tests. By default a launcher build of its own port serves it
 * (build/lt/pages on PORTS.pages, relinked from the shared objects), so that a learner's running
 * app is never met; $VEXARO_TEST_LAUNCHER with $VEXARO_TEST_PORT names another build. With
 * VEXARO_TEST_STATIC=1 a plain static server on a free port serves build/site instead, with no
 * offline worker (its "/sw.js" is a 404).
 */
export async function startSite() {
  if (process.env.VEXARO_TEST_STATIC === '1') {
    const { serveStatic } = await import('./static-server.mjs');
    const s = await serveStatic(path.join(ROOT, 'build/site'), 0, { noWorker: true });
    return { url: s.url, port: s.port, stop: s.close };
  }
  if (process.env.VEXARO_TEST_LAUNCHER) {
    return startLauncher({
      bin: path.resolve(ROOT, process.env.VEXARO_TEST_LAUNCHER),
      port: Number(process.env.VEXARO_TEST_PORT || PORTS.pages),
    });
  }
  const { buildVariant } = await import('../launcher/variants.mjs');
  return startLauncher({ bin: buildVariant('pages', { port: PORTS.pages }), port: PORTS.pages });
}
