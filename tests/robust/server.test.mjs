// The native launcher's server under hostile and heavy input: malformed requests, paths that
// try to leave the embedded tree, slow senders, bursts and 500 concurrent connections.
// Runs a launcher build of its own on a test port (see launcher-variant.mjs).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { rawGet, startLauncher } from '../lib/launcher.mjs';
import { robustLauncher } from './launcher-variant.mjs';
import { PORTS } from '../lib/config.mjs';
import { rssKiB, sleep, until } from '../lib/procs.mjs';
import { flood } from '../lib/floods.mjs';
import net from 'node:net';
import { exchange, getRequest, parseAnswer, pseudoRandomBytes, readTree } from '../lib/raw-http.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { bin: BIN, port: PORT } = robustLauncher('robust-server', PORTS.robustServer);
const HOST = `Host: 127.0.0.1:${PORT}\r\n`;

let app;
let tree;
let treeDigests;
const digest = (b) => crypto.createHash('sha256').update(b).digest('hex');

before(async () => {
  tree = readTree(path.join(ROOT, 'build/site'));
  treeDigests = new Set([...tree.values()].map(digest));
  app = await startLauncher({ bin: BIN, port: PORT });
});
after(async () => {
  await app?.stop();
});

async function assertServing(context) {
  const r = await rawGet(PORT, '/__ver');
  assert.equal(r?.status, 200, `the server stopped answering after: ${context}`);
  assert.equal(app.proc.exitCode, null, `the launcher exited after: ${context}`);
}

/** A GET through node's client with a generous limit; resolves { status, body } or null. */
function fetchBytes(p, timeoutMs = 30000) {
  return new Promise((resolve) => {
    const req = http.get({ host: '127.0.0.1', port: PORT, path: p, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, body: Buffer.concat(chunks) }));
      res.on('error', () => resolve(null));
    });
    req.setTimeout(timeoutMs, () => req.destroy());
    req.on('error', () => resolve(null));
  });
}

/**
 * Runs `fn` while another client asks "/__ver" every 100 ms; fails when any of those
 * requests goes unanswered, so that "the server goes on answering" holds throughout.
 */
async function whileProbing(fn) {
  let stop = false;
  const missed = [];
  const probe = (async () => {
    for (let i = 0; !stop; i++) {
      const r = await rawGet(PORT, '/__ver');
      if (r?.status !== 200) missed.push(i);
      await sleep(100);
    }
  })();
  try {
    await fn();
  } finally {
    stop = true;
    await probe;
  }
  assert.deepEqual(missed, [], 'requests from another client went unanswered meanwhile');
}

const images = () => [...tree.keys()].filter((p) => p.startsWith('/img/')).sort();

test('malformed requests are refused or dropped, and the server goes on answering', async (t) => {
  const many = Array.from({ length: 1000 }, (_, i) => `X-Filler-${i}: ${'v'.repeat(20)}\r\n`).join('');
  // A head of exactly `n` bytes: the limit is 16 KiB, the blank line included.
  const sized = (n) => {
    const start = `GET / HTTP/1.1\r\n${HOST}X-Pad: `;
    return start + 'p'.repeat(n - start.length - 4) + '\r\n\r\n';
  };
  // `refused`: an error status, or a close within 1 s. `served`: 2xx. `any`: whatever answer,
  // as long as it serves on.
  const cases = [
    ['64 KiB of random bytes', pseudoRandomBytes(64 * 1024), 'refused'],
    ['random bytes after a request line', Buffer.concat([Buffer.from('GET / HTTP/1.1\r\n'), pseudoRandomBytes(8192, 7)]), 'refused'],
    ['a request line of 100 KB', `GET /${'a'.repeat(100 * 1024)} HTTP/1.1\r\n${HOST}\r\n`, 'refused'],
    ['a header line of 100 KB', `GET / HTTP/1.1\r\n${HOST}X-Big: ${'b'.repeat(100 * 1024)}\r\n\r\n`, 'refused'],
    ['1,000 headers', `GET / HTTP/1.1\r\n${HOST}${many}Connection: close\r\n\r\n`, 'any'],
    ['an unknown method', `BREW / HTTP/1.1\r\n${HOST}Connection: close\r\n\r\n`, 'any'],
    ['a method with control bytes', `G\x00\x01T / HTTP/1.1\r\n${HOST}\r\n`, 'refused'],
    ['an empty method', ` / HTTP/1.1\r\n${HOST}\r\n`, 'refused'],
    ['no version', `GET /\r\n${HOST}\r\n`, 'refused'],
    ['version HTTP/9.9', `GET / HTTP/9.9\r\n${HOST}\r\n`, 'refused'],
    ['version HTTP/1.x', `GET / HTTP/1.x\r\n${HOST}\r\n`, 'refused'],
    ['a version that is not HTTP', `GET / XTTP/1.1\r\n${HOST}\r\n`, 'refused'],
    ['a NUL byte in the path', `GET /index.html\x00 HTTP/1.1\r\n${HOST}\r\n`, 'refused'],
    ['%00 in the path', getRequest(PORT, '/index.html%00'), 'refused'],
    ['%00 before an extension', getRequest(PORT, '/img/q036.webp%00.html'), 'refused'],
    ['a negative Content-Length', `POST / HTTP/1.1\r\n${HOST}Content-Length: -1\r\nConnection: close\r\n\r\n`, 'any'],
    ['a huge Content-Length and no body', `POST / HTTP/1.1\r\n${HOST}Content-Length: 99999999999999999999\r\n\r\n`, 'any'],
    ['a broken chunked body', `POST / HTTP/1.1\r\n${HOST}Transfer-Encoding: chunked\r\n\r\nzz\r\n`, 'any'],
    ['bare line feeds', `GET / HTTP/1.1\n${HOST.trim()}\nConnection: close\n\n`, 'any'],
    ['only blank lines', '\r\n\r\n\r\n\r\n', 'refused'],
    ['a head of 16,383 bytes', sized(16383), 'served'],
    ['a head of 16,384 bytes', sized(16384), 'served'],
    ['a head of 16,385 bytes', sized(16385), 'refused'],
    ['a trailing percent sign', getRequest(PORT, '/index.html%'), 'refused'],
    ['a trailing half escape', getRequest(PORT, '/index.html%2'), 'refused'],
    ['a path of only a percent sign', getRequest(PORT, '/%'), 'refused'],
  ];
  await whileProbing(async () => {
    for (const [name, data, expect] of cases) {
      const t0 = Date.now();
      const r = await exchange(PORT, data, { timeoutMs: 2500 });
      const ms = Date.now() - t0;
      t.diagnostic(`${name}: ${r.answer ? r.answer.status : r.timedOut ? 'no answer (held open)' : `closed after ${ms} ms`}`);
      if (expect === 'refused') {
        if (r.answer) assert.ok(r.answer.status >= 400, `${name}: answered ${r.answer.status}`);
        else assert.ok(r.closed && ms <= 1000, `${name}: neither refused nor closed within 1 s`);
      } else if (expect === 'served') {
        assert.equal(r.answer?.status, 200, name);
      }
      await assertServing(name);
    }
  });
});

test('nothing outside the embedded tree is ever served', async (t) => {
  // Files in the running process's folder and beside its executable, and files that exist on
  // this disk.
  const secret = 'not-part-of-the-tree-' + crypto.randomBytes(8).toString('hex');
  fs.writeFileSync(path.join(app.home, 'secret.txt'), secret);
  const besideBin = path.join(path.dirname(BIN), 'secret-beside.txt');
  fs.writeFileSync(besideBin, secret);
  t.after(() => fs.rmSync(besideBin, { force: true }));
  const readme = path.join(ROOT, 'README.md');
  const disk = [
    fs.readFileSync(readme),
    fs.readFileSync('/etc/passwd'),
    Buffer.from(secret),
  ];
  if (fs.existsSync('/etc/hostname')) {
    const h = fs.readFileSync('/etc/hostname');
    if (h.length >= 4) disk.push(h);
  }

  const abs = readme.split(path.sep).join('/');
  const enc = (s) => s.split('/').map(encodeURIComponent).join('%2F');
  const up = '../'.repeat(8);
  const targets = [
    '/../../../../etc/passwd',
    `/${up}etc/passwd`,
    '/%2e%2e/%2e%2e/etc/hostname',
    '/%2e%2e/%2e%2e/%2e%2e/%2e%2e/%2e%2e/%2e%2e/etc/passwd',
    '/%2E%2E%2F%2E%2E%2F%2E%2E%2F%2E%2E%2Fetc%2Fpasswd',
    '/..%2f..%2f..%2f..%2f..%2fetc%2fpasswd',
    '/.%2e/.%2e/.%2e/.%2e/etc/passwd',
    '/%252e%252e/%252e%252e/%252e%252e/etc/passwd',
    '/%c0%ae%c0%ae/%c0%ae%c0%ae/%c0%ae%c0%ae/etc/passwd',
    '/....//....//....//etc/passwd',
    '/img/../../../../../../etc/passwd',
    '/img/%2e%2e/%2e%2e/%2e%2e/%2e%2e/%2e%2e/etc/hostname',
    '/..\\..\\..\\..\\..\\etc\\passwd',
    '/%5c..%5c..%5c..%5c..%5cetc%5cpasswd',
    '/img\\..\\..\\..\\..\\etc\\hostname',
    '/etc/passwd',
    '//etc/passwd',
    '/index.html%00/../../../../etc/passwd',
    '/%00/../../../../etc/passwd',
    '/secret.txt',
    '/./secret.txt',
    '/../secret.txt',
    '/secret-beside.txt',
    '/../secret-beside.txt',
    '/%2e%2e/secret-beside.txt',
    '/..\\secret-beside.txt',
    abs,
    '/' + abs,
    '/' + enc(abs.slice(1)),
    '/%2F' + enc(abs.slice(1)),
    `/${up}${abs.slice(1)}`,
    '/%2e%2e/%2e%2e/%2e%2e/%2e%2e/%2e%2e/%2e%2e' + abs,
    '/' + abs.slice(1).split('/').join('\\'),
    '/..\\..\\..\\..\\..\\..' + abs.split('/').join('\\'),
    '/README.md',
    '/../README.md',
    '/C:/Windows/win.ini',
    '/C:%5cWindows%5cwin.ini',
    '/\\\\localhost\\c$\\Windows\\win.ini',
    'file:///etc/passwd',
    `http://127.0.0.1:${PORT}/../../../../etc/passwd`,
    `http://127.0.0.1:${PORT}/%2e%2e/%2e%2e/%2e%2e/etc/passwd`,
  ];
  for (const t of targets) {
    const r = await exchange(PORT, `GET ${t} HTTP/1.1\r\n${HOST}Connection: close\r\n\r\n`, { timeoutMs: 2500 });
    const a = r.answer;
    if (!a) continue;
    for (const d of disk) assert.ok(!a.body.includes(d), `${t}: the answer holds a file from the disk`);
    if (a.status >= 200 && a.status < 300) {
      assert.ok(treeDigests.has(digest(a.body)), `${t}: answered ${a.status} with bytes that are no file of the tree`);
    }
  }
  await assertServing('the traversal attempts');
});

test('a request sent one byte a second neither blocks others nor is lost', async () => {
  const req = getRequest(PORT, '/');
  // Twelve slow senders hold connections open while other requests come and go.
  const slow = Array.from({ length: 12 }, () =>
    exchange(PORT, req, { timeoutMs: 4000, trickleMs: 1000 }),
  );
  const finishing = exchange(PORT, req, { timeoutMs: 10000, trickleMs: 1000, trickleBytes: 4 });
  const t0 = Date.now();
  let answered = 0;
  while (Date.now() - t0 < 3500) {
    const [v, img] = await Promise.all([rawGet(PORT, '/__ver'), rawGet(PORT, '/img/q036.webp')]);
    assert.equal(v?.status, 200, 'a request while slow senders are connected went unanswered');
    assert.equal(img?.status, 200);
    assert.ok(img.body.equals(tree.get('/img/q036.webp')));
    answered++;
    await sleep(200);
  }
  assert.ok(answered >= 5);
  await Promise.all(slow);
  const done = await finishing;
  assert.equal(done.answer?.status, 200, 'the slow request, once complete, got no answer');
  assert.ok(done.answer.body.equals(tree.get('/index.html')), 'the answer is not build/site/index.html (is the launcher built from the current tree?)');
});

test('500 concurrent connections fetching illustrations are all answered, bytes intact', async () => {
  const imgs = images();
  assert.ok(imgs.length > 0, 'no illustrations in build/site/img');
  const paths = Array.from({ length: 500 }, (_, i) => imgs[i % imgs.length]);
  let answers;
  await whileProbing(async () => {
    answers = await Promise.all(paths.map((p) => fetchBytes(p)));
  });
  let bad = 0;
  answers.forEach((a, i) => {
    if (!a || a.status !== 200 || !a.body.equals(tree.get(paths[i]))) bad++;
  });
  assert.equal(bad, 0, `${bad} of 500 concurrent fetches failed or came back altered`);
  await assertServing('500 concurrent connections');
});

test('a flood past the connection cap closes the longest waiting, not one answered a moment ago', async () => {
  const sock = net.connect(PORT, '127.0.0.1');
  sock.on('error', () => {});
  let buf = Buffer.alloc(0);
  sock.on('data', (c) => (buf = Buffer.concat([buf, c])));
  let closed = false;
  sock.on('close', () => (closed = true));
  await new Promise((r) => sock.once('connect', r));
  const ask = async () => {
    buf = Buffer.alloc(0);
    sock.write(`GET /__ver HTTP/1.1\r\n${HOST}Vexaro-Control: 1\r\n\r\n`);
    assert.ok(await until(() => parseAnswer(buf) !== null || closed, 3000), 'no answer');
    return parseAnswer(buf)?.status;
  };
  const first = await flood(PORT, { idle: 900 });
  let evicted = 0;
  for (const s of first.sockets) {
    s.on('close', () => evicted++);
    s.resume();
  }
  assert.equal(await ask(), 200);
  // Answered after the first 900: 300 more must close the oldest of those, not it.
  const second = await flood(PORT, { idle: 300 });
  try {
    await until(() => evicted > 0, 3000);
    assert.ok(evicted > 0, 'nothing was evicted: the flood did not pass the cap');
    assert.equal(closed, false, 'the connection answered a moment ago was closed');
    assert.equal(await ask(), 200, 'it is still answered');
  } finally {
    sock.destroy();
    await first.close();
    await second.close();
  }
  await assertServing('the flood past the cap');
});

test('resident memory stays bounded over repeated bursts of bad and heavy requests', async (t) => {
  const imgs = images();
  const bad = [
    pseudoRandomBytes(16 * 1024, 3),
    `GET /${'x'.repeat(64 * 1024)} HTTP/1.1\r\n${HOST}\r\n`,
    `GET / HTTP/1.1\r\n${HOST}X-Big: ${'y'.repeat(64 * 1024)}\r\n\r\n`,
    getRequest(PORT, '/../../../../etc/passwd'),
    getRequest(PORT, '/nothing-here'),
  ];
  const burst = async () => {
    for (let round = 0; round < 4; round++) {
      const jobs = [];
      for (let i = 0; i < 60; i++) jobs.push(exchange(PORT, bad[i % bad.length], { timeoutMs: 3000 }));
      for (let i = 0; i < 80; i++) jobs.push(fetchBytes(imgs[(round * 80 + i) % imgs.length]));
      await Promise.all(jobs);
    }
  };
  const pid = app.proc.pid;
  await burst();
  await sleep(300);
  const first = rssKiB(pid);
  assert.ok(first > 0, 'cannot read the launcher\'s VmRSS');
  for (let i = 0; i < 3; i++) await burst();
  await sleep(300);
  const last = rssKiB(pid);
  const growthMiB = (last - first) / 1024;
  t.diagnostic(`VmRSS after the first burst ${first} KiB, after three more ${last} KiB`);
  assert.ok(growthMiB < 16, `VmRSS grew by ${growthMiB.toFixed(1)} MiB over three more bursts (${first} → ${last} KiB)`);
  await assertServing('the bursts');
});
