// The Debian package: checked by lintian, desktop-file-validate and appstreamcli, and the
// program unpacked from it run for real (a build of its own port, with a stand-in browser).
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { PORTS, TOKEN } from '../lib/config.mjs';
import { rawGet, startLauncher } from '../lib/launcher.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const VERSION =
  process.env.VEXARO_VERSION ||
  fs.readFileSync(path.join(ROOT, 'Makefile'), 'utf8').match(/^VEXARO_VERSION \?= (\S+)/m)[1];
const DEB = path.join(ROOT, `build/deb/vexaro_${VERSION}_amd64.deb`);
const ID = 'vn.vexaro.Vexaro';
const PORT = PORTS.deb;
const TMP = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-deb-'));
const REAL = path.join(TMP, 'real');
const VARIANT = path.join(TMP, 'variant');

const run = (cmd, args, opts = {}) => spawnSync(cmd, args, { encoding: 'utf8', ...opts });

before(() => {
  if (!fs.existsSync(DEB)) execFileSync('make', ['-s', 'deb'], { cwd: ROOT, stdio: 'inherit' });
  // The same package for a test port, so that nothing here meets the app's own port.
  execFileSync(
    'make',
    ['-s', '--no-print-directory', 'deb-only', 'NATIVE_DIR=build/lt/deb', `VEXARO_PORT=${PORT}`,
      'DEB_DIR=build/lt/deb-pkg'],
    { cwd: ROOT, stdio: ['ignore', 'ignore', 'inherit'] },
  );
  execFileSync('dpkg-deb', ['-x', DEB, REAL]);
  execFileSync('dpkg-deb', ['-x', path.join(ROOT, `build/lt/deb-pkg/vexaro_${VERSION}_amd64.deb`), VARIANT]);
});

after(() => fs.rmSync(TMP, { recursive: true, force: true }));

test('lintian --pedantic --display-info reports no error, no warning and no hardening tag', { timeout: 240_000 }, () => {
  const r = run('lintian', ['--pedantic', '--display-info', '--fail-on', 'error,warning', '--no-tag-display-limit', DEB]);
  const lines = r.stdout.split('\n');
  assert.deepEqual(lines.filter((l) => /^[EW]: /.test(l)), []);
  assert.deepEqual(lines.filter((l) => /: hardening-/.test(l)), []);
  assert.equal(r.status, 0, r.stdout + r.stderr);
});

test('the binary carries the hardening: fortified calls, stack protector, full RELRO', () => {
  const bin = path.join(REAL, 'usr/bin/vexaro');
  const dyn = execFileSync('readelf', ['--dynamic', '--wide', bin], { encoding: 'utf8' });
  assert.match(dyn, /\(BIND_NOW\)|FLAGS.*\bNOW\b/);
  const heads = execFileSync('readelf', ['--program-headers', '--wide', bin], { encoding: 'utf8' });
  assert.match(heads, /GNU_RELRO/);
  const syms = execFileSync('readelf', ['--dyn-syms', '--wide', bin], { encoding: 'utf8' });
  assert.match(syms, /__stack_chk_fail/);
  assert.match(syms, /__\w+_chk@/);
});

test('the homepage and the screenshot come from VEXARO_PUBLIC_URL, and are absent without it', () => {
  const meta = (root) => fs.readFileSync(path.join(root, `usr/share/metainfo/${ID}.metainfo.xml`), 'utf8');
  const field = (deb, f) => run('dpkg-deb', ['-f', deb, f]).stdout.trim();
  assert.equal(field(DEB, 'Homepage'), '');
  assert.ok(!/<url |<screenshot/.test(meta(REAL)), 'no address in the metadata');
  assert.ok(!/public -->/.test(meta(REAL)));

  const out = path.join(TMP, 'public');
  const env = { ...process.env, VEXARO_VERSION: VERSION, VEXARO_PORT: String(PORT),
    VEXARO_AUTHOR: 'A', VEXARO_MAINTAINER: 'A <a@example.org>', VEXARO_PUBLIC_URL: 'https://on.example.org/vexaro' };
  execFileSync('bash', ['tools/mkdeb.sh', path.join(VARIANT, 'usr/bin/vexaro'), out], { cwd: ROOT, env, stdio: 'ignore' });
  const deb = path.join(out, `vexaro_${VERSION}_amd64.deb`);
  assert.equal(field(deb, 'Homepage'), 'https://on.example.org/vexaro/');
  const root = path.join(TMP, 'public-x');
  execFileSync('dpkg-deb', ['-x', deb, root]);
  assert.match(meta(root), /<url type="homepage">https:\/\/on\.example\.org\/vexaro\/<\/url>/);
  assert.match(meta(root), /<image>https:\/\/on\.example\.org\/vexaro\/screenshots\/exam\.png<\/image>/);
  const a = run('appstreamcli', ['validate', '--no-net', path.join(root, `usr/share/metainfo/${ID}.metainfo.xml`)]);
  assert.equal(a.status, 0, a.stdout + a.stderr);

  const bad = run('bash', ['tools/mkdeb.sh', path.join(VARIANT, 'usr/bin/vexaro'), out],
    { cwd: ROOT, env: { ...env, VEXARO_PUBLIC_URL: 'https://x.org/a|b' } });
  assert.notEqual(bad.status, 0);
  assert.match(bad.stderr, /VEXARO_PUBLIC_URL/);
});

test('the package holds the program, its menu entry, icons, metadata, manual and copyright', () => {
  const list = execFileSync('dpkg-deb', ['-c', DEB], { encoding: 'utf8' });
  const mode = (p) => list.match(new RegExp(`^(\\S+) .* \\./${p.replace(/[.+]/g, '\\$&')}$`, 'm'))?.[1];
  assert.equal(mode('usr/bin/vexaro'), '-rwxr-xr-x');
  const files = [
    `usr/share/applications/${ID}.desktop`,
    `usr/share/metainfo/${ID}.metainfo.xml`,
    'usr/share/man/man1/vexaro.1.gz',
    'usr/share/doc/vexaro/copyright',
    `usr/share/icons/hicolor/scalable/apps/${ID}.svg`,
  ];
  for (const s of [16, 32, 48, 64, 128, 256, 512]) {
    const p = `usr/share/icons/hicolor/${s}x${s}/apps/${ID}.png`;
    files.push(p);
    const png = fs.readFileSync(path.join(REAL, p));
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [s, s], p);
  }
  for (const f of files) assert.equal(mode(f), '-rw-r--r--', f);
  const field = (f) => execFileSync('dpkg-deb', ['-f', DEB, f], { encoding: 'utf8' }).trim();
  assert.equal(field('Package'), 'vexaro');
  assert.equal(field('Version'), VERSION);
  assert.equal(field('Architecture'), 'amd64');
  // What it starts: a browser for the app window, or xdg-open for the default browser.
  assert.match(
    field('Depends'),
    /(^|, )chromium \| google-chrome-stable \| microsoft-edge-stable \| xdg-utils$/,
  );
  assert.equal(field('Recommends'), 'fonts-liberation2, chromium-l10n');
  const svg = fs.readFileSync(path.join(REAL, `usr/share/icons/hicolor/scalable/apps/${ID}.svg`), 'utf8');
  assert.ok(!/href="(?!data:)/.test(svg), 'the scalable icon refers to no other file');
  const desktop = fs.readFileSync(path.join(REAL, `usr/share/applications/${ID}.desktop`), 'utf8');
  for (const line of ['Exec=vexaro', `Icon=${ID}`, 'Categories=Education;']) {
    assert.ok(desktop.split('\n').includes(line), line);
  }
  assert.match(desktop, /^Name\[vi\]=/m);
  assert.match(desktop, /^Comment\[vi\]=/m);
});

test('desktop-file-validate and appstreamcli accept the menu entry and the metadata', () => {
  const d = run('desktop-file-validate', [path.join(REAL, `usr/share/applications/${ID}.desktop`)]);
  assert.equal(d.status, 0, d.stdout + d.stderr);
  assert.equal(d.stdout + d.stderr, '');
  const a = run('appstreamcli', ['validate', '--no-net', path.join(REAL, `usr/share/metainfo/${ID}.metainfo.xml`)]);
  assert.equal(a.status, 0, a.stdout + a.stderr);
});

test('the unpacked program answers --version and --help, and says when there is no display', async () => {
  const bin = path.join(VARIANT, 'usr/bin/vexaro');
  const v = run(bin, ['--version']);
  assert.equal(v.status, 0);
  assert.equal(v.stdout, `vexaro ${VERSION} (${TOKEN})\n`);
  const h = run(bin, ['--help']);
  assert.equal(h.status, 0);
  assert.match(h.stdout, new RegExp(`http://127\\.0\\.0\\.1:${PORT}/`));
  assert.match(h.stdout, /--version/);

  const env = { ...process.env, HOME: TMP };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const n = run(bin, [], { env, timeout: 10_000 });
  assert.equal(n.status, 1);
  assert.equal(n.stdout, '');
  assert.match(n.stderr, /^vexaro: [^\n]*DISPLAY[^\n]*\n$/);
  assert.equal(await rawGet(PORT, '/__ver', {}, 500), null, 'it took no port');
});

test('the unpacked program serves the app and opens its window', async (t) => {
  const app = await startLauncher({ bin: path.join(VARIANT, 'usr/bin/vexaro'), port: PORT });
  t.after(app.stop);
  assert.equal((await rawGet(PORT, '/__ver'))?.body.toString(), TOKEN);
  const index = await rawGet(PORT, `/?v=${TOKEN}`);
  assert.equal(index?.status, 200);
  assert.match(index.body.toString(), /<title>Vexaro/);
  let args = '';
  for (let i = 0; i < 40 && !args.includes('--app='); i++) {
    await new Promise((r) => setTimeout(r, 50));
    args = fs.existsSync(app.browserLog) ? fs.readFileSync(app.browserLog, 'utf8') : '';
  }
  assert.ok(args.includes(`--app=http://127.0.0.1:${PORT}/?v=${TOKEN}`), args);
});
