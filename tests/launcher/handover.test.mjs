// Two builds take the port over from each other; a second start of one build is a guest; a
// foreign program on the port is told to quit once at most and never shown in a window.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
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

// A plain server that answers 200 to everything, as another program on the port would.
const FOREIGN = [
  { name: 'a web page', body: '<html><head><title>Welcome to nginx!</title></head></html>',
    title: 'Welcome to nginx!' },
  { name: 'an empty answer', body: '', title: null },
];

for (const holderCase of FOREIGN) {
  test(`a foreign holder (${holderCase.name}) is told once, never opened, and the user is told`,
    async () => {
      await freePort(PORT);
      const seen = [];
      const holder = http.createServer((req, res) => {
        // The test's own readiness poll sends no User-Agent; the launcher's requests do.
        if (req.headers['user-agent']) seen.push({ path: req.url, headers: req.headers });
        res.end(holderCase.body);
      });
      await new Promise((resolve) => holder.listen(PORT, '127.0.0.1', resolve));
      try {
        const l = await start(binA);
        assert.equal(await exited(l.proc, 15000), 3, 'exit status 3');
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
