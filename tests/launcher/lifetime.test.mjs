// The window step on Linux with a stand-in browser: switches, profile, lock and lifetime.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { freePort, rawGet, startLauncher } from '../lib/launcher.mjs';
import { PORTS, TOKEN, profileName } from '../lib/config.mjs';
import { childPids, exited, until } from '../lib/procs.mjs';
import { buildVariant } from './variants.mjs';

const PORT = PORTS.lifetime;
let bin;
const running = [];

before(() => {
  bin = buildVariant('lifetime', { port: PORT });
});

after(async () => {
  for (const l of running) await l.stop();
  await freePort(PORT);
});

async function start(opts = {}) {
  const l = await startLauncher({ bin, port: PORT, ...opts });
  running.push(l);
  return l;
}

test('the browser gets the app switches and the profile folder', async () => {
  const l = await start();
  assert.ok(await until(() => fs.existsSync(l.browserLog)));
  const args = fs.readFileSync(l.browserLog, 'utf8').trimEnd().split('\n');
  const want = [
    `--app=http://127.0.0.1:${PORT}/?v=${TOKEN}`,
    `--user-data-dir=${path.join(l.home, 'data', profileName(PORT))}`,
    '--window-size=1280,880',
    '--no-first-run',
    '--no-default-browser-check',
    '--lang=vi',
  ];
  if (os.userInfo().uid === 0) want.push('--no-sandbox');
  assert.deepEqual(args, want);
  // The launcher ignores broken pipes; the browser it starts gets the default back.
  const ignored = (pid) => {
    const mask = /^SigIgn:\s*([0-9a-f]+)$/m.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1];
    return (BigInt(`0x${mask}`) >> BigInt(os.constants.signals.SIGPIPE - 1)) & 1n ? true : false;
  };
  const [browser] = childPids(l.proc.pid);
  assert.equal(ignored(l.proc.pid), true, 'the launcher ignores SIGPIPE');
  assert.equal(ignored(browser), false, 'the browser inherits the ignored SIGPIPE');
  await l.stop();
});

test('a serving launcher ends about 3 s after its browser, and clears the lock', async () => {
  const l = await start();
  const lock = path.join(l.home, 'data', profileName(PORT), 'SingletonLock');
  assert.ok(await until(() => isLink(lock)));
  const [browser] = childPids(l.proc.pid);
  assert.ok(browser);
  assert.equal(fs.readlinkSync(lock), `${os.hostname()}-${browser}`);
  process.kill(browser, 'SIGTERM');
  const t0 = Date.now();
  assert.equal(await exited(l.proc, 15000), 0);
  const waited = Date.now() - t0;
  assert.ok(waited >= 2900, `ended after ${waited} ms`);
  assert.equal(fs.existsSync(lock) || isLink(lock), false, 'the stale lock is gone');
  assert.equal(await rawGet(PORT, '/__ver', {}, 500), null);
});

test('while another browser process holds the profile the launcher keeps serving', async () => {
  const l = await start();
  const profile = path.join(l.home, 'data', profileName(PORT));
  assert.ok(await until(() => isLink(path.join(profile, 'SingletonLock'))));
  const [browser] = childPids(l.proc.pid);
  // The running browser of the profile is now this process (the test runner itself).
  fs.rmSync(path.join(profile, 'SingletonLock'));
  fs.symlinkSync(`${os.hostname()}-${process.pid}`, path.join(profile, 'SingletonLock'));
  process.kill(browser, 'SIGTERM');
  assert.equal(await exited(l.proc, 9000), null, 'still watching after two checks');
  assert.equal((await rawGet(PORT, '/__ver')).status, 200);
  fs.rmSync(path.join(profile, 'SingletonLock'));
  assert.equal(await exited(l.proc, 8000), 0, 'ends once the lock is released');
});

test('without a browser the default browser gets the URL and the server stays', async () => {
  const l = await start({ env: { PATH: '' } });
  // No candidate on an empty PATH, and no xdg-open: the fallback fails, the server holds.
  assert.equal(await exited(l.proc, 1500), null);
  assert.equal((await rawGet(PORT, '/__ver')).status, 200);
  await l.stop();

  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-open-'));
  const log = path.join(home, 'opened.txt');
  fs.writeFileSync(path.join(home, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$@" > ${log}\n`, {
    mode: 0o755,
  });
  // Only xdg-open on PATH (no real browser may start), so the fallback runs.
  const l2 = await start({ env: { PATH: home } });
  assert.ok(await until(() => fs.existsSync(log)), 'xdg-open was started');
  assert.equal(fs.readFileSync(log, 'utf8'), `http://127.0.0.1:${PORT}/?v=${TOKEN}\n`);
  assert.equal(await exited(l2.proc, 1000), null, 'the fallback hold keeps serving');
  await l2.stop();
  fs.rmSync(home, { recursive: true, force: true });
});

function isLink(p) {
  try {
    return fs.lstatSync(p).isSymbolicLink();
  } catch {
    return false;
  }
}
