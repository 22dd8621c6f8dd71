// Two builds take the port over from each other; a second start of one build is a guest; a
// foreign program on the port is told to quit once at most and never shown in a window.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import { after, before, test } from 'node:test';
import { rawGet, startLauncher, freePort } from '../lib/launcher.mjs';
import { PORTS, TOKENS } from '../lib/config.mjs';
import { childPids, exited, until } from '../lib/procs.mjs';
import { buildVariant } from './variants.mjs';

const PORT = PORTS.handover;
const { a: A, b: B } = TOKENS;
let binA;
let binB;
const running = [];

before(() => {
  binA = buildVariant('handover-a', { port: PORT, token: A });
  binB = buildVariant('handover-b', { port: PORT, token: B });
});

after(async () => {
  for (const l of running) await l.stop();
  await freePort(PORT);
});

const ver = async () => (await rawGet(PORT, '/__ver'))?.body.toString();

async function start(bin) {
  const l = await startLauncher({ bin, port: PORT, free: false });
  running.push(l);
  return l;
}

test('builds with different tokens take the port over from each other', async () => {
  await freePort(PORT);
  const a = await start(binA);
  assert.equal(await ver(), A);
  const b = await start(binB);
  assert.notEqual(await exited(a.proc, 5000), null, 'the older build ends after /__quit');
  assert.ok(await until(async () => (await ver()) === B), 'the newer build serves');
  const a2 = await start(binA);
  assert.notEqual(await exited(b.proc, 5000), null);
  assert.ok(await until(async () => (await ver()) === A));
  assert.equal(a2.proc.exitCode, null);
  // Each new server opened its own window on its own app URL.
  const args = fs.readFileSync(a2.browserLog, 'utf8').split('\n');
  assert.equal(args[0], `--app=http://127.0.0.1:${PORT}/?v=${A}`);
});

test('a second start of the same build is a guest that ends with its browser', async () => {
  await freePort(PORT);
  const first = await start(binA);
  const guest = await start(binA);
  assert.ok(await until(() => fs.existsSync(guest.browserLog)), 'the guest opens a window');
  const args = fs.readFileSync(guest.browserLog, 'utf8').split('\n');
  assert.equal(args[0], `--app=http://127.0.0.1:${PORT}/?v=${A}`);
  assert.equal(first.proc.exitCode, null, 'the first keeps serving');
  assert.equal(await ver(), A);

  const browsers = childPids(guest.proc.pid);
  assert.equal(browsers.length, 1);
  process.kill(browsers[0], 'SIGTERM');
  assert.equal(await exited(guest.proc, 2500), 0, 'the guest ends as soon as its browser ends');
  assert.equal(first.proc.exitCode, null);
  assert.equal(await ver(), A);
});

// Other programs on the port: plain servers that answer every path (`page(path)` gives the
// status and body), and one that takes connections and never answers.
const page = (title) => `<html><head><title>${title}</title></head></html>`;
const FOREIGN = [
  { name: 'a web page', page: () => [200, page('Welcome to nginx!')], title: 'Welcome to nginx!' },
  { name: 'an empty answer', page: () => [200, ''], title: null },
  // Named by its own page, not by its error page for "/__ver".
  { name: 'a site with error pages', page: (p) => (p === '/' ? [200, page('Trang của tôi')] : [404, page('404 Not Found')]),
    title: 'Trang của tôi' },
  { name: 'a holder that never answers', silent: true, title: null },
];

/** Listens on PORT as `holderCase` says; `seen` gets the launcher's requests ({ path, headers, at }). */
async function foreignHolder(holderCase, seen) {
  let server;
  if (holderCase.silent) {
    const held = [];
    server = net.createServer((s) => {
      held.push(s);
      let head = '';
      s.on('data', (c) => {
        head += c.toString('latin1');
        const end = head.indexOf('\r\n\r\n');
        if (end < 0) return;
        const [line, ...fields] = head.slice(0, end).split('\r\n');
        const headers = Object.fromEntries(fields.map((f) => [f.slice(0, f.indexOf(':')).toLowerCase(), f.slice(f.indexOf(':') + 1).trim()]));
        if (headers['user-agent']) seen.push({ path: line.split(' ')[1], headers, at: Date.now() });
        head = head.slice(end + 4);
      });
      s.on('error', () => {});
    });
    const close = server.close.bind(server);
    server.close = (cb) => {
      held.forEach((s) => s.destroy());
      close(cb);
    };
  } else {
    server = http.createServer((req, res) => {
      // The test's own readiness poll sends no User-Agent; the launcher's requests do.
      if (req.headers['user-agent']) seen.push({ path: req.url, headers: req.headers, at: Date.now() });
      const [status, body] = holderCase.page(req.url);
      res.writeHead(status, { 'Content-Type': 'text/html; charset=utf-8' });
      res.end(body);
    });
  }
  await new Promise((resolve) => server.listen(PORT, '127.0.0.1', resolve));
  return server;
}

for (const holderCase of FOREIGN) {
  test(`a foreign holder (${holderCase.name}) is told once, never opened, and the user is told within 5 s`,
    async (t) => {
      await freePort(PORT);
      const seen = [];
      const holder = await foreignHolder(holderCase, seen);
      try {
        const l = await start(binA);
        assert.equal(await exited(l.proc, 15000), 3, 'exit status 3');
        const told = Date.now();
        // From the launcher's first request, not from its start, which a busy machine slows.
        const waited = told - seen[0].at;
        t.diagnostic(`told ${waited} ms after the first request`);
        assert.ok(waited < 5000, `the user was told ${waited} ms after the first request`);
        const paths = seen.map((r) => r.path);
        assert.ok(paths.filter((p) => p === '/__quit').length <= 1, paths.join(' '));
        assert.ok(paths.includes('/__ver'));
        for (const { headers } of seen) {
          assert.equal(headers.host, `127.0.0.1:${PORT}`);
          for (const h of ['origin', 'sec-fetch-site', 'sec-fetch-mode', 'cookie']) {
            assert.equal(headers[h], undefined, h);
          }
        }
        const err = l.stderr();
        assert.match(err, new RegExp(`cổng ${PORT}`));
        assert.match(err, /chương trình khác/);
        if (holderCase.title) assert.ok(err.includes(`“${holderCase.title}”`), err);
        else assert.ok(!err.includes('tiêu đề'), err);
        assert.ok(!err.includes('404 Not Found'), err);
        // Its page is asked for when it answers at all.
        assert.equal(paths.includes('/'), holderCase.title !== null, paths.join(' '));
        // The app window shows a local page with the same message, never the holder's page.
        assert.ok(await until(() => fs.existsSync(l.browserLog)), 'a window with the message');
        const args = fs.readFileSync(l.browserLog, 'utf8').split('\n');
        assert.ok(args[0].startsWith('--app=data:text/html;charset=utf-8,'), args[0]);
        assert.equal(args.some((a) => a.includes(`127.0.0.1:${PORT}/?`)), false);
        const page = decodeURIComponent(args[0].slice('--app=data:text/html;charset=utf-8,'.length));
        assert.ok(page.includes(`cổng ${PORT}`), page);
        assert.ok(page.includes('Hãy tắt chương trình đó'), page);
      } finally {
        await new Promise((resolve) => holder.close(resolve));
      }
    });
}
