// The Windows executable under Wine, in a private prefix: it serves, hands over between two
// builds, a second start is a guest, it ends about 3 s after the browser it started, and
// without a browser it hands the URL to the system's rundll32; a foreign holder of the port
// gets one /__quit and a message box, never a window.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { freePort, rawGet } from '../lib/launcher.mjs';
import { PORTS, TOKENS, profileName } from '../lib/config.mjs';
import { exited, until } from '../lib/procs.mjs';
import { FAKE_EXE, make, winePrefix } from '../lib/wine.mjs';
import { ROOT } from './variants.mjs';

const PORT = PORTS.wine;
const { a: A, b: B } = TOKENS;
let wine;
let prefix;
let env;
let exeA;
let exeB;
let edge;
let profile;

before(async () => {
  make('windows-only', 'WINDOWS_DIR=build/lt/wine-a', `VEXARO_PORT=${PORT}`, `VEXARO_TOKEN=${A}`);
  make('windows-only', 'WINDOWS_DIR=build/lt/wine-b', `VEXARO_PORT=${PORT}`, `VEXARO_TOKEN=${B}`);
  exeA = path.join(ROOT, 'build/lt/wine-a/Vexaro.exe');
  exeB = path.join(ROOT, 'build/lt/wine-b/Vexaro.exe');
  wine = winePrefix(PORT);
  ({ prefix, env, edge, profile } = wine);
  await freePort(PORT);
});

after(() => {
  wine?.close();
});

const run = (exe, extraEnv = {}) => wine.run(exe, extraEnv);

const ver = async () => (await rawGet(PORT, '/__ver', {}, 1000))?.body.toString();
const args = () => fs.readFileSync(path.join(profile, 'args.txt'), 'utf8').trimEnd().split('\n');

function resetProfile() {
  fs.rmSync(profile, { recursive: true, force: true });
}

test('serves, opens the app window and ends about 3 s after the browser', async () => {
  resetProfile();
  const p = run(exeA);
  assert.ok(await until(async () => (await ver()) === A, 30000), 'answers /__ver');
  const index = await rawGet(PORT, '/?v=x');
  assert.equal(index.status, 200);
  assert.ok(index.body.equals(fs.readFileSync(path.join(ROOT, 'build/site/index.html'))));
  assert.equal(index.headers['cache-control'], 'no-store');
  assert.equal((await rawGet(PORT, '/__ver', { Origin: 'http://x' })).status, 403);

  assert.ok(await until(() => fs.existsSync(path.join(profile, 'args.txt')), 10000));
  assert.deepEqual(args(), [
    `--app=http://127.0.0.1:${PORT}/?v=${A}`,
    `--user-data-dir=C:\\users\\${os.userInfo().username}\\AppData\\Local\\${profileName(PORT)}`,
    '--window-size=1280,880',
    '--no-first-run',
    '--no-default-browser-check',
    '--lang=vi',
  ]);
  // The held lock file keeps the watch going; the browser ends, the lock is released.
  assert.equal(await exited(p, 500), null);
  fs.writeFileSync(path.join(profile, 'stop'), '');
  const t0 = Date.now();
  assert.equal(await exited(p, 20000), 0);
  const waited = Date.now() - t0;
  assert.ok(waited >= 2900, `ended after ${waited} ms`);
  assert.equal(fs.existsSync(path.join(profile, 'lockfile')), false, 'the lock file is deleted');
});

test('a newer build takes the port over, and the older one takes it back', async () => {
  resetProfile();
  const a = run(exeA);
  assert.ok(await until(async () => (await ver()) === A, 30000));
  const b = run(exeB);
  assert.notEqual(await exited(a, 20000), null, 'the older build quits');
  assert.ok(await until(async () => (await ver()) === B, 20000), 'the newer build serves');
  const a2 = run(exeA);
  assert.notEqual(await exited(b, 20000), null);
  assert.ok(await until(async () => (await ver()) === A, 20000));
  fs.writeFileSync(path.join(profile, 'stop'), '');
  assert.equal(await exited(a2, 20000), 0);
});

test('a second start of the same build is a guest that ends with its browser', async () => {
  resetProfile();
  const a = run(exeA);
  assert.ok(await until(async () => (await ver()) === A, 30000));
  const log = path.join(profile, 'args.txt');
  assert.ok(await until(() => fs.existsSync(log), 10000));
  fs.rmSync(log);
  const guest = run(exeA);
  assert.ok(await until(() => fs.existsSync(log), 30000), 'the guest opens a window');
  assert.equal(args()[0], `--app=http://127.0.0.1:${PORT}/?v=${A}`);
  assert.equal(a.exitCode, null, 'the first keeps serving');
  assert.equal(await ver(), A);
  // Both stand-in browsers end together: the guest ends at once, the server after its pause.
  fs.writeFileSync(path.join(profile, 'stop'), '');
  assert.equal(await exited(guest, 20000), 0);
  assert.equal(a.exitCode, null, 'the serving instance is still in its first pause');
  assert.equal(await exited(a, 20000), 0);
});

test('without a browser the system rundll32 opens the URL, not one beside the exe', async () => {
  resetProfile();
  fs.rmSync(edge, { recursive: true, force: true });
  const dl = path.join(prefix, 'drive_c/dl');
  fs.mkdirSync(dl, { recursive: true });
  const exe = path.join(dl, 'Vexaro.exe');
  fs.copyFileSync(exeA, exe);
  const planted = path.join(dl, 'rundll32.exe');
  fs.copyFileSync(FAKE_EXE, planted);
  // The planted program leaves a trace when it is run.
  spawnSync('wine', [planted, 'url.dll,FileProtocolHandler', 'x'], { env, stdio: 'ignore' });
  assert.ok(fs.existsSync(`${planted}.ran`));
  fs.rmSync(`${planted}.ran`);
  // The system rundll32 goes through Wine's browser hand-off, which runs xdg-open.
  const bin = path.join(prefix, 'fakebin');
  const opened = path.join(prefix, 'opened.txt');
  fs.mkdirSync(bin, { recursive: true });
  fs.writeFileSync(path.join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$@" > ${opened}\n`, {
    mode: 0o755,
  });
  const p = run(exe, { PATH: `${bin}:${process.env.PATH}` });
  assert.ok(await until(() => fs.existsSync(opened), 40000), 'the default browser was asked');
  assert.equal(fs.readFileSync(opened, 'utf8'), `http://127.0.0.1:${PORT}/?v=${A}\n`);
  assert.equal(fs.existsSync(`${planted}.ran`), false, 'the planted rundll32 never ran');
  assert.equal(await exited(p, 1000), null, 'the fallback hold keeps serving');
  assert.equal(await ver(), A);
});

test('a foreign holder of the port is told once and the user gets a message box', async () => {
  resetProfile();
  // The stand-in browser is back, so that a window on the port would show.
  fs.mkdirSync(edge, { recursive: true });
  fs.copyFileSync(FAKE_EXE, path.join(edge, 'msedge.exe'));
  await freePort(PORT);
  const seen = [];
  const holder = http.createServer((req, res) => {
    if (req.headers['user-agent']) seen.push(req.url);
    res.end('<html><title>Welcome to nginx!</title></html>');
  });
  await new Promise((resolve) => holder.listen(PORT, '127.0.0.1', resolve));
  try {
    // Wine's relay trace of MessageBoxW shows the text the box is given.
    execFileSync('wine', ['reg', 'add', 'HKCU\\Software\\Wine\\Debug', '/v', 'RelayInclude',
      '/t', 'REG_SZ', '/d', 'user32.MessageBoxW', '/f'], { env, stdio: 'ignore' });
    const p = spawn('wine', [exeA], {
      env: { ...env, WINEDEBUG: '+relay' }, cwd: prefix, detached: true,
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let err = '';
    p.stderr.on('data', (c) => (err += c));
    // Without a display the box cannot open and returns at once; with one it waits for OK.
    const code = await exited(p, 30000);
    if (code === null) process.kill(-p.pid, 'SIGKILL');
    else assert.equal(code, 3);
    const call = err.split('\n').find((l) => l.includes('Call user32.MessageBoxW('));
    assert.ok(call, 'a message box');
    const text = call.replace(/\\([0-9a-f]{4})/g, (_, h) => String.fromCharCode(parseInt(h, 16)));
    assert.ok(text.includes(`cổng ${PORT}`), text);
    assert.ok(text.includes('“Welcome to nginx!”'), text);
    assert.ok(seen.filter((u) => u === '/__quit').length <= 1, seen.join(' '));
    assert.equal(fs.existsSync(path.join(profile, 'args.txt')), false, 'no browser window');
  } finally {
    await new Promise((resolve) => holder.close(resolve));
  }
});
