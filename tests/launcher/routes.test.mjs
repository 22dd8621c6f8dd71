// The route answers of a serving launcher over the real embedded tree.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import zlib from 'node:zlib';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { CONTROL, freePort, rawGet, startLauncher } from '../lib/launcher.mjs';
import { PORTS } from '../lib/config.mjs';
import { exited } from '../lib/procs.mjs';
import { SITE, TOKEN, buildVariant } from './variants.mjs';

const PORT = PORTS.routes;
let bin;
let launcher;

before(async () => {
  bin = buildVariant('routes', { port: PORT });
  launcher = await startLauncher({ bin, port: PORT });
});

after(async () => {
  await launcher?.stop();
  await freePort(PORT);
});

/** One request with any method and headers (and the control header); { status, headers, body } or null. */
function request(method, p, headers = {}, port = PORT) {
  const sent = Object.fromEntries(Object.entries({ ...CONTROL, ...headers }).filter(([, v]) => v !== null));
  return new Promise((resolve) => {
    const req = http.request({ host: '127.0.0.1', port, path: p, method, headers: sent, agent: false },
      (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () =>
          resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
      });
    req.setTimeout(3000, () => req.destroy());
    req.on('error', () => resolve(null));
    req.end();
  });
}

function siteFiles(dir = SITE, prefix = '') {
  const out = [];
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const rel = prefix + e.name;
    if (e.isDirectory()) out.push(...siteFiles(path.join(dir, e.name), rel + '/'));
    else out.push(rel);
  }
  return out;
}

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.webp': 'image/webp',
};

test('"/__ver" answers exactly the token to any method', async () => {
  for (const method of ['GET', 'HEAD', 'POST', 'PUT', 'DELETE', 'PATCH', 'OPTIONS']) {
    const r = await request(method, '/__ver');
    assert.equal(r.status, 200, method);
    if (method !== 'HEAD') assert.equal(r.body.toString('latin1'), TOKEN, method);
    assert.match(r.headers['content-type'], /^text\/plain/);
    assert.equal(r.headers['content-length'], '14');
  }
});

test('every file of the tree is served with its bytes, type and no-store', async () => {
  const files = siteFiles().filter((f) => f !== 'sw.js');
  assert.ok(files.length > 5);
  for (const f of files) {
    const r = await rawGet(PORT, '/' + f);
    assert.equal(r.status, 200, f);
    assert.ok(r.body.equals(fs.readFileSync(path.join(SITE, f))), f);
    assert.equal(r.headers['cache-control'], 'no-store', f);
    assert.equal(r.headers['last-modified'], undefined, f);
    assert.equal(r.headers.etag, undefined, f);
    const want = TYPES[path.extname(f)];
    if (want) assert.equal(r.headers['content-type'], want, f);
  }
});

test('text files go compressed to clients that accept it, with Vary; the rest get the plain bytes', async () => {
  const files = siteFiles().filter((f) => f !== 'sw.js');
  const text = files.filter((f) => /\.(html|js|css|json|webmanifest|svg)$/.test(f));
  assert.ok(text.includes('app.js') && text.includes('index.html'), 'no text files in the tree');
  const decode = { gzip: zlib.gunzipSync, br: zlib.brotliDecompressSync };
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(SITE, f));
    const isText = text.includes(f);
    for (const [accept, want] of [['gzip', 'gzip'], ['gzip, deflate, br', 'br'], ['br;q=0, gzip;q=0', undefined], ['identity', undefined]]) {
      const r = await rawGet(PORT, '/' + f, { 'Accept-Encoding': accept });
      assert.equal(r.status, 200, f);
      if (!isText) {
        assert.equal(r.headers['content-encoding'], undefined, `${f} ${accept}`);
        assert.equal(r.headers.vary, undefined, `${f} ${accept}`);
        assert.ok(r.body.equals(bytes), `${f} ${accept}`);
        continue;
      }
      assert.equal(r.headers.vary, 'Accept-Encoding', `${f} ${accept}`);
      const coding = r.headers['content-encoding'];
      // A form is kept only when it is smaller; gzip is there for every text file worth it.
      if (want === undefined) assert.equal(coding, undefined, `${f} ${accept}`);
      else if (bytes.length > 512) assert.equal(coding, want, `${f} ${accept}`);
      const body = coding ? decode[coding](r.body) : r.body;
      assert.ok(body.equals(bytes), `${f} ${accept}: the bytes differ once decoded`);
      if (coding) assert.ok(r.body.length < bytes.length, `${f}: the ${coding} form is not smaller`);
    }
  }
  // HEAD names the length of the form a GET would send.
  const get = await rawGet(PORT, '/app.js', { 'Accept-Encoding': 'gzip' });
  const head = await request('HEAD', '/app.js', { 'Accept-Encoding': 'gzip' });
  assert.equal(head.headers['content-length'], String(get.body.length));
  assert.equal(head.headers['content-encoding'], 'gzip');
});

test('the root, with any query, and "/index.html" give index.html', async () => {
  const index = fs.readFileSync(path.join(SITE, 'index.html'));
  for (const p of ['/', `/?v=${TOKEN}`, '/?v=', '/?anything=1&b', '/index.html']) {
    const r = await rawGet(PORT, p);
    if (r.status === 301 || r.status === 308) {
      assert.equal(r.headers.location, '/', p);
      assert.equal(r.headers['cache-control'], 'no-store', p);
      continue;
    }
    assert.equal(r.status, 200, p);
    assert.ok(r.body.equals(index), p);
    assert.equal(r.headers['content-type'], 'text/html; charset=utf-8', p);
    assert.equal(r.headers['cache-control'], 'no-store', p);
  }
});

test('"/sw.js" is the retiring worker, not the tree\'s offline worker', async () => {
  const r = await rawGet(PORT, '/sw.js');
  assert.equal(r.status, 200);
  assert.equal(r.headers['content-type'], 'application/javascript');
  assert.equal(r.headers['cache-control'], 'no-store');
  const body = r.body.toString();
  assert.equal(body.trimEnd().split('\n').length, 1);
  assert.match(body, /skipWaiting/);
  assert.match(body, /caches\.delete/);
  assert.match(body, /unregister\(\)/);
  assert.doesNotMatch(body, /fetch/);
  const tree = path.join(SITE, 'sw.js');
  if (fs.existsSync(tree)) assert.ok(!r.body.equals(fs.readFileSync(tree)));
});

test('identical illustrations are each served in full', async () => {
  const a = await rawGet(PORT, '/img/q322.webp');
  const b = await rawGet(PORT, '/img/q323.webp');
  assert.equal(a.status, 200);
  assert.ok(a.body.length > 0 && a.body.equals(b.body));
});

test('paths that name nothing answer 404 in plain text without no-store', async () => {
  for (const p of ['/img/q001.webp', '/__ver/', '/__VER', '/__quit/', '/img/', '/img', '/data',
    '/nope.html', '/../index.html', '/%2e%2e/index.html']) {
    const r = await rawGet(PORT, p);
    assert.equal(r.status, 404, p);
    assert.match(r.headers['content-type'], /^text\/plain/, p);
    assert.equal(r.headers['cache-control'], undefined, p);
    assert.ok(r.body.length > 0 && r.body.length < 100, p);
  }
});

/** Whether a TCP connection to host:port is accepted (false when refused or after 1 s). */
function connects(host, port = PORT) {
  return new Promise((resolve) => {
    const s = net.connect({ host, port, timeout: 1000 });
    s.on('connect', () => {
      s.destroy();
      resolve(true);
    });
    s.on('timeout', () => {
      s.destroy();
      resolve(false);
    });
    s.on('error', () => resolve(false));
  });
}

test('only the IPv4 loopback address is bound', async () => {
  assert.equal(await connects('127.0.0.1'), true);
  const others = ['127.0.0.2', '::1'];
  for (const addrs of Object.values(os.networkInterfaces())) {
    for (const a of addrs) {
      if (!a.internal && !a.address.startsWith('fe80')) others.push(a.address);
    }
  }
  for (const host of others) assert.equal(await connects(host), false, host);
});

test('requests addressed by any other host name are refused', async () => {
  for (const host of ['evil.example', `evil.example:${PORT}`, `127.0.0.1:${PORT + 1}`, '127.0.0.1',
    `[::1]:${PORT}`]) {
    for (const p of ['/', '/__ver', '/__quit', '/sw.js']) {
      const r = await rawGet(PORT, p, { Host: host });
      assert.equal(r.status, 403, `${host} ${p}`);
    }
  }
  for (const host of [`localhost:${PORT}`, `LocalHost:${PORT}`, `127.0.0.1:${PORT}`]) {
    assert.equal((await rawGet(PORT, '/__ver', { Host: host })).status, 200, host);
  }
  assert.equal(launcher.proc.exitCode, null);
});

test('the control routes refuse what a web page can send, and do not exit', async () => {
  const pageHeaders = [
    { Origin: 'https://evil.example' },
    { Origin: 'null' },
    { 'Sec-Fetch-Site': 'cross-site' },
    { 'Sec-Fetch-Mode': 'no-cors' },
    { 'Sec-Fetch-Site': 'same-origin', 'Sec-Fetch-Mode': 'navigate' },
  ];
  for (const h of pageHeaders) {
    for (const method of ['GET', 'POST']) {
      assert.equal((await request(method, '/__quit', h)).status, 403, JSON.stringify(h));
      assert.equal((await request(method, '/__ver', h)).status, 403, JSON.stringify(h));
    }
  }
  // The page's own requests carry these headers and are served.
  const page = await rawGet(PORT, '/', pageHeaders[4]);
  assert.equal(page.status, 200);
  // Without the launcher's own header, as an <img> of any page would ask.
  for (const method of ['GET', 'POST']) {
    assert.equal((await request(method, '/__quit', { 'Vexaro-Control': null })).status, 403, method);
  }
  assert.equal(await exited(launcher.proc, 500), null, 'still running');
  assert.equal((await rawGet(PORT, '/__ver')).body.toString(), TOKEN);
});

test('range requests are answered with the whole file', async () => {
  const index = fs.readFileSync(path.join(SITE, 'index.html'));
  const n = index.length;
  const ranges = ['bytes=0-9', `bytes=${n - 4}-${n + 996}`, `bytes=${n + 1000}-${n + 2000}`,
    'bytes=-10', 'bytes=5-', 'bytes=0-1,5-6'];
  for (const range of ranges) {
    const r = await rawGet(PORT, '/index.html', { Range: range });
    assert.ok(r, `${range}: answered`);
    assert.equal(r.status, 200, range);
    assert.equal(r.headers['content-range'], undefined, range);
    assert.ok(r.body.equals(index), range);
  }
  const head = await request('HEAD', '/index.html');
  assert.notEqual(head.headers['accept-ranges'], 'bytes');
});

test('POST "/__quit" answers "bye" and the process ends shortly after', async () => {
  const r = await request('POST', '/__quit', { 'Content-Type': 'text/plain' });
  const t0 = Date.now();
  assert.equal(r.status, 200);
  assert.equal(r.body.toString(), 'bye');
  assert.equal(await exited(launcher.proc, 5000), 0);
  const waited = Date.now() - t0;
  assert.ok(waited >= 100, `ended after ${waited} ms`);
  assert.equal(await rawGet(PORT, '/__ver', {}, 500), null);
});
