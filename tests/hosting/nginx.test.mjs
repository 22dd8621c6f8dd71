// The hosting guide of the README, run as written against a copy of Debian's stock nginx
// configuration (/etc/nginx, default site enabled) on a loopback port of its own, over a folder
// that holds an older build's file; then its headers, and the app in Chromium online and
// offline. The system's /etc/nginx is only read.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { PORTS, TOKEN } from '../lib/config.mjs';
import { launchPersistent, watchErrors } from '../lib/browser.mjs';
import { rawGet } from '../lib/launcher.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = path.join(ROOT, 'build/site');
const PORT = PORTS.nginx;
const URL = `http://127.0.0.1:${PORT}/`;
const TMP = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-nginx-'));
const ETC = path.join(TMP, 'etc/nginx');
const SRV = path.join(TMP, 'srv/vexaro');
let nginx;
let guideOut = '';

/** The guide's shell lines, from the README's hosting section. */
function guideSteps() {
  const readme = fs.readFileSync(path.join(ROOT, 'README.md'), 'utf8');
  const section = readme.slice(readme.indexOf('## Hosting the web app'));
  const block = section.match(/```sh\n([\s\S]*?)```/)[1];
  return block.trim().split('\n');
}

/** Where this machine differs from the guide's: paths under TMP, the test port, no IPv6. */
function mapMachine() {
  const temps = ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi']
    .map((n) => `${n}_temp_path ${TMP}/${n};`)
    .join(' ');
  for (const f of fs.readdirSync(ETC, { recursive: true })) {
    const p = path.join(ETC, f);
    const st = fs.lstatSync(p);
    if (!st.isFile()) continue;
    assert.ok(fs.realpathSync(p).startsWith(TMP + path.sep), p);
    const text = fs.readFileSync(p, 'utf8');
    const mapped = text
      // Only paths not yet mapped (mapped ones carry TMP before them).
      .replace(/(?<![\w.-])\/etc\/nginx/g, ETC)
      .replace(/(?<![\w.-])\/srv\/vexaro/g, SRV)
      .replaceAll('/run/nginx.pid', `${TMP}/nginx.pid`)
      .replaceAll('/var/log/nginx', TMP)
      .replace(/^(\s*)listen 80\b/gm, `$1listen 127.0.0.1:${PORT}`)
      .replace(/^\s*listen \[::\]:80\b.*$/gm, '')
      .replace(/^worker_processes .*$/m, 'worker_processes 1;')
      // Started by root, nginx hands the work to an unprivileged user that may not reach a
      // checkout under a private folder; the test's workers stay the current user.
      .replace(/^user \S+;/m, process.getuid?.() === 0 ? 'user root;' : '')
      .replace(/^http \{(?!\n\tclient_body_temp_path)/m, `http {\n\t${temps}`);
    if (mapped !== text) fs.writeFileSync(p, mapped);
  }
}

before(async () => {
  // The stock configuration, links resolved, so that nothing written here reaches /etc/nginx.
  fs.mkdirSync(path.dirname(ETC), { recursive: true });
  execFileSync('cp', ['-rL', '/etc/nginx', ETC]);
  assert.ok(fs.existsSync(path.join(ETC, 'sites-enabled/default')), 'the default site is enabled');
  mapMachine();
  // An older build left a file the new one does not have.
  fs.mkdirSync(SRV, { recursive: true });
  fs.writeFileSync(path.join(SRV, 'old-chunk.js'), 'stale');
  const nginxArgs = ['-c', path.join(ETC, 'nginx.conf'), '-e', path.join(TMP, 'error.log')];
  for (const line of guideSteps()) {
    const cmd = line.replace(/\bsudo /g, '').replaceAll('/etc/nginx', ETC).replaceAll('/srv/vexaro', SRV);
    if (/^nginx -t && systemctl reload nginx$/.test(cmd)) {
      mapMachine();
      const t = spawnSync('/usr/sbin/nginx', ['-t', ...nginxArgs], { encoding: 'utf8' });
      assert.equal(t.status, 0, t.stderr);
      nginx = spawn('/usr/sbin/nginx', [...nginxArgs, '-g', 'daemon off;'], {
        stdio: ['ignore', 'ignore', 'pipe'],
      });
      continue;
    }
    assert.ok(!/nginx -t|systemctl/.test(cmd), `a step this test knows: ${line}`);
    const r = spawnSync('bash', ['-euo', 'pipefail', '-c', cmd], { cwd: ROOT, encoding: 'utf8' });
    guideOut += r.stdout + r.stderr;
    assert.equal(r.status, 0, `${line}\n${r.stdout}${r.stderr}`);
  }
  assert.ok(nginx, 'the guide starts nginx');
  for (let i = 0; i < 100 && !(await rawGet(PORT, '/', {}, 300)); i++) {
    await new Promise((r) => setTimeout(r, 50));
  }
});

after(() => {
  nginx?.kill('SIGTERM');
  fs.rmSync(TMP, { recursive: true, force: true });
});

test('the guide serves the app, not Debian\'s default page, under any name', async () => {
  for (const host of [`127.0.0.1:${PORT}`, 'vexaro.example.org', 'localhost']) {
    const r = await rawGet(PORT, '/', { Host: host });
    assert.equal(r?.status, 200, host);
    const body = r.body.toString();
    assert.doesNotMatch(body, /Welcome to nginx/, host);
    assert.match(body, /<title>Vexaro/, host);
  }
});

test('the served folder ends equal to the build', () => {
  const files = (dir) =>
    fs
      .readdirSync(dir, { recursive: true })
      .filter((f) => fs.statSync(path.join(dir, f)).isFile())
      .sort()
      .map((f) => [f, crypto.createHash('sha256').update(fs.readFileSync(path.join(dir, f))).digest('hex')]);
  assert.deepEqual(files(SRV), files(SITE));
});

test('nginx serves the tree with its types, caching and compression', async () => {
  const cases = [
    // path, type, cache-control, compressed
    ['/', 'text/html; charset=utf-8', 'no-cache', true],
    ['/index.html', 'text/html; charset=utf-8', 'no-cache', true],
    ['/app.js', 'text/javascript; charset=utf-8', 'no-cache', true],
    ['/style.css', 'text/css; charset=utf-8', 'no-cache', true],
    ['/data/questions.js', 'text/javascript; charset=utf-8', 'no-cache', true],
    ['/sw.js', 'text/javascript; charset=utf-8', 'no-cache', true],
    ['/manifest.webmanifest', 'application/manifest+json; charset=utf-8', 'no-cache', true],
    ['/icons/icon-192.png', 'image/png', 'no-cache', false],
    ['/img/q301.webp', 'image/webp', 'public, max-age=31536000', false],
  ];
  for (const [p, type, cache, gz] of cases) {
    const r = await rawGet(PORT, p, { 'Accept-Encoding': 'gzip' });
    assert.equal(r?.status, 200, p);
    assert.equal(r.headers['content-type'], type, p);
    assert.equal(r.headers['cache-control'], cache, p);
    assert.equal(r.headers['x-content-type-options'], 'nosniff', p);
    assert.equal(r.headers['content-encoding'], gz ? 'gzip' : undefined, p);
  }
  assert.equal((await rawGet(PORT, '/nothing-here'))?.status, 404);
});

test('the app loads from nginx, installs its worker and runs offline', { timeout: 120_000 }, async (t) => {
  const ctx = await launchPersistent(path.join(TMP, 'profile'));
  t.after(() => ctx.close());
  const page = ctx.pages()[0] || (await ctx.newPage());
  const errors = watchErrors(page);
  await page.goto(URL + '?v=' + TOKEN);
  await page.waitForSelector('#app > *');
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
    timeout: 30_000,
  });
  const entries = await page.waitForFunction(
    async () => {
      const names = await caches.keys();
      if (names.length !== 1) return 0;
      return (await (await caches.open(names[0])).keys()).length;
    },
    null,
    { timeout: 30_000 },
  );
  const precached = JSON.parse(
    fs.readFileSync(path.join(SITE, 'sw.js'), 'utf8').match(/const PRECACHE = (\[.*?\]);/s)[1],
  ).length;
  assert.equal(await entries.jsonValue(), precached);

  await ctx.setOffline(true);
  const r = await page.goto(URL + 'index.html?v=' + TOKEN + '#/review?set=all&q=301');
  assert.ok(r.fromServiceWorker());
  await page.waitForFunction(() => document.querySelector('#app .qimg')?.naturalWidth > 0);
  assert.match(await page.textContent('#app'), /Biển nào cấm/);
  errors.check();
});
