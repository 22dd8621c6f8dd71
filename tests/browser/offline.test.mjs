// The offline worker in Chromium: hosted on a plain web server, under the launcher, and opened
// from disk; and the install metadata it ships with.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { launchPersistent, watchErrors } from '../lib/browser.mjs';
import { freePort, rawGet, startLauncher } from '../lib/launcher.mjs';
import { appPortProxy } from '../lib/app-ports.mjs';
import { serveStatic } from '../lib/static-server.mjs';
import { APP_PORTS, PORTS } from '../lib/config.mjs';
import { buildVariant } from '../launcher/variants.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = process.env.VEXARO_TEST_SITE || path.join(ROOT, 'build/site');
// The app's own ports (48610 of the launcher, 48600 of the development build) are never bound
// or asked: the page opens them, and every request to them is answered, by interception, from a
// server on a port of the test's own (see `proxyPort`).
const APP_LAUNCHER = APP_PORTS.launcher;
const APP_DEV = APP_PORTS.dev;
const appUrl = (port) => `http://127.0.0.1:${port}/`;
/** The launcher build these tests start: one of its own port, unless $VEXARO_TEST_LAUNCHER names one. */
const LAUNCHER_PORT = Number(
  process.env.VEXARO_TEST_LAUNCHER ? process.env.VEXARO_TEST_PORT || PORTS.offline : PORTS.offline,
);
let launcherBin = process.env.VEXARO_TEST_LAUNCHER
  ? path.resolve(ROOT, process.env.VEXARO_TEST_LAUNCHER)
  : null;
function LAUNCHER_BIN() {
  if (!launcherBin) launcherBin = buildVariant('offline', { port: PORTS.offline });
  return launcherBin;
}

// The proxy that stands for the app's own ports (see tests/lib/app-ports.mjs).
let proxy = null;
after(() => proxy?.close());
async function startProxy() {
  if (!proxy) proxy = await appPortProxy();
  return proxy;
}
const proxyPort = (appPort, realPort) => proxy.map(appPort, realPort);
const TOKEN = '20261218025943';
const LONG = { timeout: 90_000 };
// Page tests against a static server keep off the launcher's fixed port altogether.
const ON_LAUNCHER = {
  ...LONG,
  skip: process.env.VEXARO_TEST_STATIC === '1' && 'static test server: no launcher',
};

const temps = [];
after(() => {
  for (const d of temps) fs.rmSync(d, { recursive: true, force: true });
});
function tempDir(tag) {
  const d = fs.mkdtempSync(path.join(os.tmpdir(), `vexaro-${tag}-`));
  temps.push(d);
  return d;
}

/** The cache name and precache list written into a tree's sw.js. */
function builtWorker(root = SITE) {
  const text = fs.readFileSync(path.join(root, 'sw.js'), 'utf8');
  const name = text.match(/['"](vexaro-[0-9a-f]{10})['"]/)?.[1];
  const listText = text.match(/const PRECACHE = (\[[^\]]*\])/)?.[1];
  return { text, name, list: listText ? JSON.parse(listText) : null };
}

/** The cache name of a tree's asset set: MD5 over the listed files, "./" left out. */
function digestName(root, list) {
  const h = crypto.createHash('md5');
  for (const u of list.slice(1)) {
    const f = path.join(root, u);
    if (fs.existsSync(f)) h.update(fs.readFileSync(f));
  }
  return 'vexaro-' + h.digest('hex').slice(0, 10);
}

function treeFiles(root, rel = '') {
  const out = [];
  for (const e of fs.readdirSync(path.join(root, rel), { withFileTypes: true })) {
    const r = rel ? `${rel}/${e.name}` : e.name;
    if (e.isDirectory()) out.push(...treeFiles(root, r));
    else out.push(r);
  }
  return out;
}

/** A copy of `root` as the next build would make it: one changed file, a new cache name. */
function nextBuild(root, change) {
  const dir = tempDir('build');
  fs.cpSync(root, dir, { recursive: true });
  const { text, name, list } = builtWorker(dir);
  change(dir);
  const next = digestName(dir, list);
  fs.writeFileSync(path.join(dir, 'sw.js'), text.split(name).join(next));
  return { dir, name: next };
}

/**
 * Registrations and caches of the page's origin, with the entry count of each cache unless
 * `sizes` is false. Counting opens a cache, and `caches.open` of one that a worker deletes at
 * that moment creates it again, empty: a state polled while workers change counts nothing.
 */
function originState(page, { sizes = true } = {}) {
  return page.evaluate(async (count) => {
    const regs = await navigator.serviceWorker.getRegistrations();
    const names = await caches.keys();
    const sizes = {};
    if (count) for (const n of names) sizes[n] = (await (await caches.open(n)).keys()).length;
    return {
      regs: regs.map((r) => ({
        scope: r.scope,
        active: r.active ? r.active.scriptURL : null,
        installing: Boolean(r.installing || r.waiting),
      })),
      names,
      sizes,
    };
  }, sizes);
}

async function until(page, ok, what, ms = 20_000) {
  const end = Date.now() + ms;
  let s;
  while (Date.now() < end) {
    s = await originState(page, { sizes: false });
    if (ok(s)) return s;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
}

async function profile(tag, { proxied = false } = {}) {
  const opts = proxied
    ? { proxy: (await startProxy()).browserProxy }
    : {};
  const ctx = await launchPersistent(tempDir(tag), opts);
  const page = ctx.pages()[0] || (await ctx.newPage());
  return { ctx, page };
}

/** Loads the app from `url` and waits until this build's worker is active and controls it. */
async function installWorker(page, url, name) {
  await page.goto(url + '?v=' + TOKEN);
  return controlled(page, name);
}

/**
 * Registers the tree's worker at a launcher port, where the app itself registers none: from a
 * page of the origin that runs no script, as an earlier hosting of the same origin would have.
 */
async function installWorkerByHand(page, url, name, script = 'sw.js') {
  await page.goto(url + 'style.css');
  await page.evaluate((u) => navigator.serviceWorker.register(u), script);
  return controlled(page, name);
}

async function controlled(page, name) {
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
    timeout: 20_000,
  });
  await until(page, (s) => s.names.length === 1 && s.names[0] === name, `cache ${name}`);
  return originState(page);
}

const fetchIn = (page, url, init) =>
  page.evaluate(
    async ([u, i]) => {
      try {
        const r = await fetch(u, i);
        return { status: r.status, bytes: (await r.arrayBuffer()).byteLength };
      } catch (e) {
        return { failed: e.name };
      }
    },
    [url, init],
  );

/** Entries of the worker's list: "./" and every file of the tree but the worker itself. */
const entries = () => treeFiles(SITE).length;

test('the built worker precaches every file of the tree under the digest name', () => {
  const { name, list, text } = builtWorker();
  assert.ok(!text.includes('__VEXARO_'), 'both placeholders are filled in');
  assert.equal(list[0], './');
  const files = treeFiles(SITE)
    .filter((f) => f !== 'sw.js')
    .sort((a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b)));
  assert.deepEqual(list.slice(1), files);
  assert.equal(name, digestName(SITE, list));
});

test('hosted: one cache of every entry, and the app runs from it offline', LONG, async (t) => {
  const { name } = builtWorker();
  const site = await serveStatic(SITE, 0);
  const { ctx, page } = await profile('hosted');
  t.after(async () => {
    await ctx.close();
    await site.close();
  });
  const errors = watchErrors(page);

  const s = await installWorker(page, site.url, name);
  assert.deepEqual(s.sizes, { [name]: entries() });
  assert.deepEqual(s.regs, [{ scope: site.url, active: site.url + 'sw.js', installing: false }]);
  errors.check();

  await ctx.setOffline(true);
  const index = fs.readFileSync(path.join(SITE, 'index.html'));
  for (const p of ['?v=' + crypto.randomUUID(), '?v=', 'index.html', 'index.html?v=1']) {
    const r = await page.goto(site.url + p);
    assert.ok(r.ok() && r.fromServiceWorker(), p);
    assert.deepEqual(await r.body(), index, p);
    assert.notEqual(await page.$eval('#app', (e) => e.innerHTML), '', `${p}: the app started`);
  }
  const img = fs.statSync(path.join(SITE, 'img/q036.webp')).size;
  assert.deepEqual(await fetchIn(page, 'img/q036.webp'), { status: 200, bytes: img });
  assert.deepEqual(await fetchIn(page, 'img/q036.webp?x=2'), { status: 200, bytes: img });
  await page.evaluate(() => (location.hash = '#/review?set=all&q=36'));
  await page.waitForFunction(() => document.querySelector('#app .qimg')?.naturalWidth > 0);
  // Misses go to the network, which is gone; a POST is never answered from the cache.
  assert.deepEqual(await fetchIn(page, 'img/q001.webp'), { failed: 'TypeError' });
  const post = { method: 'POST', body: 'x' };
  assert.deepEqual(await fetchIn(page, './', post), { failed: 'TypeError' });
  assert.deepEqual(await fetchIn(page, 'index.html', { method: 'POST' }), { failed: 'TypeError' });
});

test('hosted: a new build replaces the cache, a failed one keeps it', LONG, async (t) => {
  const { name } = builtWorker();
  let site = await serveStatic(SITE, 0);
  const port = site.port;
  const { ctx, page } = await profile('update');
  t.after(async () => {
    await ctx.close();
    await site.close();
  });
  await installWorker(page, site.url, name);
  // An update check: resolves with the state the new worker ends in ('redundant' when its
  // install failed, 'activated'). Repeated when the browser found no new script in time.
  const update = async () => {
    for (let i = 0; i < 3; i++) {
      const end = await page.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        const done = new Promise((resolve) => {
          reg.addEventListener('updatefound', () => {
            const w = reg.installing;
            w.addEventListener('statechange', () => {
              if (w.state === 'redundant' || w.state === 'activated') resolve(w.state);
            });
          });
          setTimeout(() => resolve('none'), 10_000);
        });
        reg.update().catch(() => {});
        return done;
      });
      if (end !== 'none') return end;
    }
    return 'none';
  };
  const serve = async (dir) => {
    await site.close();
    site = await serveStatic(dir, port);
  };

  // A build one of whose files cannot be fetched: its install fails, nothing changes.
  const broken = nextBuild(SITE, (dir) => fs.rmSync(path.join(dir, 'img/q600.webp')));
  await serve(broken.dir);
  assert.equal(await update(), 'redundant');
  const s1 = await originState(page);
  assert.equal(s1.regs[0].active, site.url + 'sw.js');
  assert.deepEqual(s1.sizes, { [name]: entries() }, 'nothing of the failed build is kept');

  // A build with one changed file: the new worker takes over and only its cache is left.
  const mark = '/* next build */';
  const next = nextBuild(SITE, (dir) => fs.appendFileSync(path.join(dir, 'style.css'), mark));
  assert.notEqual(next.name, name);
  await serve(next.dir);
  assert.equal(await update(), 'activated');
  const s2 = await originState(page);
  assert.deepEqual(s2.sizes, { [next.name]: entries() });
  assert.equal(s2.regs.length, 1);
  await ctx.setOffline(true);
  const css = await page.evaluate(() => fetch('style.css').then((r) => r.text()));
  assert.ok(css.endsWith(mark), 'the page is served by the new build');
});

/** A host that sends "/index.html" on to "/" with a permanent redirect, as many hosts do. */
function serveRedirecting(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const server = http.createServer((req, res) => {
    const p = new URL(req.url, 'http://x').pathname;
    if (p === '/index.html') return res.writeHead(301, { Location: '/' }).end();
    const file = path.join(root, p.endsWith('/') ? p + 'index.html' : p);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file)) return res.writeHead(404).end();
    const type = types[path.extname(file)] || 'application/octet-stream';
    res.writeHead(200, { 'Content-Type': type }).end(fs.readFileSync(file));
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((r) => server.close(() => r())),
      }),
    ),
  );
}

test('hosted behind a redirect of index.html: the start address opens offline', LONG, async (t) => {
  const { name } = builtWorker();
  const site = await serveRedirecting(SITE);
  const { ctx, page } = await profile('redirect');
  t.after(async () => {
    await ctx.close();
    await site.close();
  });
  await installWorker(page, site.url, name);
  await ctx.setOffline(true);
  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  const r = await page.goto(new URL(manifest.start_url, site.url).href);
  assert.ok(r.ok() && r.fromServiceWorker());
  assert.deepEqual(await r.body(), fs.readFileSync(path.join(SITE, 'index.html')));
  await page.waitForSelector('#app > *');
});

test('launcher: no worker; an old registration goes at the next load', ON_LAUNCHER, async (t) => {
  const { name } = builtWorker();
  await freePort(LAUNCHER_PORT);
  const { ctx, page } = await profile('launcher', { proxied: true });
  proxyPort(APP_LAUNCHER, LAUNCHER_PORT);
  let launcher = null;
  t.after(async () => {
    await ctx.close();
    if (launcher) await launcher.stop();
  });

  // The same origin hosted by a plain server first, with the offline worker registered under
  // an address the launcher does not serve: the browser's own update checks then fail and
  // leave the registration in place, so only the page can remove it.
  const tree = tempDir('probe');
  fs.cpSync(SITE, tree, { recursive: true });
  fs.copyFileSync(path.join(SITE, 'sw.js'), path.join(tree, 'probe-sw.js'));
  const site = await serveStatic(tree, LAUNCHER_PORT);
  t.after(() => site.close());
  await installWorkerByHand(page, appUrl(APP_LAUNCHER), name, 'probe-sw.js');
  await page.goto('about:blank');
  await site.close();

  launcher = await startLauncher({ bin: LAUNCHER_BIN(), port: LAUNCHER_PORT });
  const errors = watchErrors(page);
  await page.goto(appUrl(APP_LAUNCHER) + '?v=' + TOKEN);
  await until(page, (s) => s.regs.length === 0, 'the registration to be removed');
  const r = await page.goto(appUrl(APP_LAUNCHER) + '?v=' + TOKEN);
  assert.equal(r.fromServiceWorker(), false);
  assert.equal(r.headers()['cache-control'], 'no-store');
  await page.waitForTimeout(1000);
  const s = await originState(page);
  assert.deepEqual(s.regs, [], 'nothing registered again');
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller), null);
  errors.check();

  // A profile that never had a worker here gets none either.
  const fresh = await profile('launcher-fresh', { proxied: true });
  t.after(() => fresh.ctx.close());
  await fresh.page.goto(appUrl(APP_LAUNCHER) + '?v=' + TOKEN);
  await fresh.page.waitForTimeout(1000);
  assert.deepEqual(await originState(fresh.page), { regs: [], names: [], sizes: {} });
});

test('launcher: the retiring worker empties the origin at its update', ON_LAUNCHER, async (t) => {
  const { name } = builtWorker();
  await freePort(LAUNCHER_PORT);
  const { ctx, page } = await profile('retire', { proxied: true });
  proxyPort(APP_LAUNCHER, LAUNCHER_PORT);
  let launcher = null;
  t.after(async () => {
    await ctx.close();
    if (launcher) await launcher.stop();
  });
  const site = await serveStatic(SITE, LAUNCHER_PORT);
  t.after(() => site.close());
  await installWorkerByHand(page, appUrl(APP_LAUNCHER), name);
  await page.goto('about:blank');
  await site.close();

  launcher = await startLauncher({ bin: LAUNCHER_BIN(), port: LAUNCHER_PORT });
  const retiring = await rawGet(LAUNCHER_PORT, '/sw.js');
  assert.notEqual(String(retiring.body), builtWorker().text, 'the launcher sends its own worker');
  // A page of the origin that does not run the app (so the policy does not unregister first):
  // the browser's update check fetches "/sw.js" and installs the retiring worker.
  await page.goto(appUrl(APP_LAUNCHER) + '__ver');
  assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true);
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await until(page, (s) => s.regs.length === 0 && s.names.length === 0, 'an empty origin');
  const r = await page.goto(appUrl(APP_LAUNCHER) + '?v=' + TOKEN);
  assert.equal(r.fromServiceWorker(), false);
  await page.waitForTimeout(500);
  assert.deepEqual(await originState(page), { regs: [], names: [], sizes: {} });
});

test('port 48600: no worker; an earlier registration goes at the next load', LONG, async (t) => {
  const { name } = builtWorker();
  // A plain server that does serve the tree's sw.js: whatever the page registered would stay.
  const site = await serveStatic(SITE, 0);
  const { ctx, page } = await profile('port-48600', { proxied: true });
  proxyPort(APP_DEV, site.port);
  t.after(async () => {
    await ctx.close();
    await site.close();
  });
  await installWorkerByHand(page, appUrl(APP_DEV), name);
  const errors = watchErrors(page);
  const first = await page.goto(appUrl(APP_DEV) + '?v=' + TOKEN);
  assert.equal(first.fromServiceWorker(), true, 'the old worker still answers this load');
  await until(page, (s) => s.regs.length === 0, 'the registration to be removed');
  const r = await page.goto(appUrl(APP_DEV) + '?v=' + TOKEN);
  assert.equal(r.fromServiceWorker(), false);
  await page.waitForTimeout(1000);
  const s = await originState(page);
  assert.deepEqual(s.regs, [], 'nothing registered again');
  // Only the registration goes; its cache stays behind, read by no worker.
  assert.deepEqual(s.sizes, { [name]: entries() });
  errors.check();
});

test('opened from disk: the registry and the cache storage are left alone', LONG, async (t) => {
  const { ctx, page } = await profile('disk');
  t.after(() => ctx.close());
  // Count every use of the registry and of the caches; the page must make none.
  await ctx.addInitScript(() => {
    const calls = (window.__swCalls = []);
    const real = navigator.serviceWorker;
    const spy = {};
    for (const m of ['register', 'getRegistrations', 'getRegistration']) {
      spy[m] = (...a) => {
        calls.push(m);
        return real ? real[m](...a) : Promise.reject(new Error('none'));
      };
    }
    Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => spy });
    if (typeof CacheStorage === 'function') {
      for (const m of ['open', 'keys', 'has', 'delete', 'match']) {
        const real = CacheStorage.prototype[m];
        CacheStorage.prototype[m] = function (...a) {
          calls.push('caches.' + m);
          return real.apply(this, a);
        };
      }
    }
  });
  // Only script failures count: a page from disk cannot fetch its manifest, which Chromium logs.
  const failures = [];
  page.on('pageerror', (e) => failures.push(String(e)));
  await page.goto(pathToFileURL(path.join(SITE, 'index.html')).href);
  await page.waitForFunction(() => document.getElementById('app').innerHTML !== '');
  await page.waitForTimeout(500);
  assert.deepEqual(await page.evaluate(() => window.__swCalls), []);
  assert.deepEqual(ctx.serviceWorkers(), []);
  assert.deepEqual(failures, []);
});

/** Width, height and whether a PNG carries alpha (an alpha colour type or a tRNS chunk). */
function pngInfo(buf) {
  assert.deepEqual([...buf.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10], 'PNG signature');
  assert.equal(buf.toString('latin1', 12, 16), 'IHDR');
  const colourType = buf[25];
  let trns = false;
  for (let o = 8; o + 8 <= buf.length; ) {
    const len = buf.readUInt32BE(o);
    if (buf.toString('latin1', o + 4, o + 8) === 'tRNS') trns = true;
    o += 12 + len;
  }
  return {
    width: buf.readUInt32BE(16),
    height: buf.readUInt32BE(20),
    alpha: colourType === 4 || colourType === 6 || trns,
  };
}

test('the served manifest and icons make the app installable', LONG, async (t) => {
  const site = await serveStatic(SITE, 0, { noWorker: true });
  const { ctx, page } = await profile('manifest');
  t.after(async () => {
    await ctx.close();
    await site.close();
  });
  const res = await rawGet(site.port, '/manifest.webmanifest');
  assert.equal(res.status, 200);
  const m = JSON.parse(String(res.body));
  await page.goto(site.url);
  const head = await page.evaluate(() => ({
    title: document.title,
    theme: document.querySelector('meta[name="theme-color"]')?.content,
  }));
  assert.match(m.name, /^Vexaro – \S/);
  assert.equal(m.name, head.title);
  assert.deepEqual(
    { ...m, name: undefined },
    {
      name: undefined,
      short_name: 'Vexaro',
      description: 'Ôn tập 600 câu hỏi sát hạch lý thuyết lái xe và thi thử 20 đề các hạng.',
      start_url: './index.html',
      scope: './',
      display: 'standalone',
      background_color: '#f3f6fa',
      theme_color: '#0b5cab',
      lang: 'vi',
      icons: [192, 512].map((n) => ({
        src: `icons/icon-${n}.png`,
        sizes: `${n}x${n}`,
        type: 'image/png',
        purpose: 'any maskable',
      })),
    },
  );
  assert.equal(head.theme, m.theme_color);
  for (const n of [192, 512]) {
    const icon = await rawGet(site.port, `/icons/icon-${n}.png`);
    assert.equal(icon.status, 200);
    assert.deepEqual(pngInfo(icon.body), { width: n, height: n, alpha: true }, `icon ${n}`);
  }
  // Chromium's own reading of the linked manifest.
  const cdp = await ctx.newCDPSession(page);
  const got = await cdp.send('Page.getAppManifest');
  assert.equal(got.url, site.url + 'manifest.webmanifest');
  assert.deepEqual(got.errors, []);
});

test('hosted: Chromium offers to install; the offer waits for the guide page', LONG, async (t) => {
  const { name } = builtWorker();
  const site = await serveStatic(SITE, 0);
  const { ctx, page } = await profile('install');
  t.after(async () => {
    await ctx.close();
    await site.close();
  });
  // Count the browser's own install offers, whether the page held them back, whether a page
  // was already drawn when the offer came, and prompts.
  await ctx.addInitScript(() => {
    window.__offers = [];
    window.__drawnAtOffer = [];
    addEventListener('beforeinstallprompt', (e) => {
      window.__drawnAtOffer.push(!!document.querySelector('#app h1'));
      setTimeout(() => window.__offers.push(e.defaultPrevented));
    });
    window.__prompts = 0;
    const prompt = BeforeInstallPromptEvent.prototype.prompt;
    BeforeInstallPromptEvent.prototype.prompt = function () {
      window.__prompts++;
      return prompt.call(this);
    };
  });
  const errors = watchErrors(page);
  const offers = (n) => page.waitForFunction((k) => window.__offers.length >= k, n);
  const button = () => page.locator('#app #install').count();
  const go = async (hash) => {
    await page.evaluate((h) => (location.hash = h), hash);
    await page.waitForSelector('#app > *');
  };

  await installWorker(page, site.url, name);
  const cdp = await ctx.newCDPSession(page);
  assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);

  // Opened on the guide page. The offer and the page's first drawing come in either order: a
  // page drawn before the offer shows no button until it is drawn again, one drawn after it
  // shows the button at once.
  await page.goto('about:blank');
  await page.goto(site.url + '?v=' + TOKEN + '#/about');
  await offers(1);
  await page.waitForSelector('#app h1');
  assert.deepEqual(await page.evaluate(() => window.__offers), [true], 'the offer is held back');
  const [drawnFirst] = await page.evaluate(() => window.__drawnAtOffer);
  assert.equal(await button(), drawnFirst ? 0 : 1, drawnFirst ? 'drawn before the offer' : 'drawn after the offer');
  await go('#/home');
  await go('#/about');
  assert.equal(await page.locator('#app #install').innerText(), 'Cài ứng dụng ngay');
  await page.click('#app #install');
  assert.equal(await page.evaluate(() => window.__prompts), 1);
  await go('#/home');
  await go('#/about');
  assert.equal(await button(), 0, 'the offer is used up');
  errors.check();
});
