// The sample nginx configuration (deploy/nginx.conf), run by Debian's nginx on a loopback port
// of its own over the built tree: its headers, then the app in Chromium online and offline.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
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
let nginx;

before(async () => {
  const site = fs
    .readFileSync(path.join(ROOT, 'deploy/nginx.conf'), 'utf8')
    .replace(/^(\s*)listen 80;/m, `$1listen 127.0.0.1:${PORT};`)
    .replace(/^(\s*)root \/srv\/vexaro;/m, `$1root ${SITE};`);
  assert.ok(site.includes(`127.0.0.1:${PORT}`) && site.includes(SITE), 'listen and root replaced');
  fs.writeFileSync(path.join(TMP, 'site.conf'), site);
  const temps = ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi']
    .map((n) => `${n}_temp_path ${TMP}/${n};`)
    .join(' ');
  // Started by root, nginx hands the work to an unprivileged user that may not reach a checkout
  // under a private folder; the test's workers stay the current user.
  const user = process.getuid?.() === 0 ? 'user root; ' : '';
  fs.writeFileSync(
    path.join(TMP, 'nginx.conf'),
    `${user}daemon off; pid ${TMP}/nginx.pid; error_log ${TMP}/error.log warn; worker_processes 1;\n` +
      `events {}\nhttp { access_log off; ${temps} include ${TMP}/site.conf; }\n`,
  );
  nginx = spawn('/usr/sbin/nginx', ['-c', path.join(TMP, 'nginx.conf'), '-p', TMP], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  for (let i = 0; i < 100 && !(await rawGet(PORT, '/', {}, 300)); i++) {
    await new Promise((r) => setTimeout(r, 50));
  }
});

after(() => {
  nginx?.kill('SIGTERM');
  fs.rmSync(TMP, { recursive: true, force: true });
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
