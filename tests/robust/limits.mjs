// The server's limits under hostile loads, one script for every build that serves: the native
// launcher and the Windows executable under Wine. A target starts build "a" or the newer
// build "b" on its port and names the serving process:
//   { name, port, tokens: { a, b }, prepare(), start(which) → { proc, pid, stop() }, close() }
import assert from 'node:assert/strict';
import net from 'node:net';
import { after, before, test } from 'node:test';
import { rawGet } from '../lib/launcher.mjs';
import { fdCount, peakRssKiB, sleep, threadCount, until, exited } from '../lib/procs.mjs';
import { flood, shortConnections } from '../lib/floods.mjs';
import { exchange, parseAnswer } from '../lib/raw-http.mjs';

const METHODS = ['GET', 'HEAD', 'POST', 'PUT', 'PATCH', 'DELETE', 'OPTIONS', 'BREW', 'get', 'post'];
const BODIES = [
  ['no body', '\r\n'],
  ['a Content-Length body', 'Content-Length: 5\r\n\r\nhello'],
  ['a chunked body', 'Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n'],
];
const MiB = 1 << 20;

/** Sends `data` on one connection and collects `count` answers in order ({ status, body }). */
function pipeline(port, data, heads, timeoutMs = 5000) {
  return new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1');
    let buf = Buffer.alloc(0);
    const answers = [];
    const done = () => {
      clearTimeout(timer);
      s.destroy();
      resolve(answers);
    };
    const timer = setTimeout(done, timeoutMs);
    s.on('connect', () => s.write(data));
    s.on('data', (c) => {
      buf = Buffer.concat([buf, c]);
      for (let a; answers.length < heads.length && (a = parseAnswer(buf, false, { head: heads[answers.length] })); ) {
        answers.push(a);
        buf = buf.subarray(a.length);
      }
      if (answers.length === heads.length) done();
    });
    s.on('close', done);
    s.on('error', () => {});
  });
}

/**
 * Writes `head`, then `count` times `chunk` as fast as the peer reads, until it answers or
 * closes. Resolves { status (or null), sent }.
 */
function stream(port, head, chunk, count, tail = '') {
  return new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1');
    let buf = Buffer.alloc(0);
    let sent = 0;
    let over = false;
    const done = () => {
      if (over) return;
      over = true;
      s.destroy();
      const a = parseAnswer(buf, true);
      resolve({ status: a ? a.status : null, sent });
    };
    s.on('data', (c) => {
      buf = Buffer.concat([buf, c]);
      if (parseAnswer(buf)) done();
    });
    s.on('close', done);
    s.on('error', done);
    s.on('connect', async () => {
      s.write(head);
      for (let i = 0; i < count && !over; i++) {
        sent += chunk.length;
        if (!s.write(chunk)) await new Promise((r) => s.once('drain', r).once('close', r));
      }
      if (!over && tail) s.write(tail);
    });
  });
}

export function defineLimitTests(target) {
  const { port, tokens } = target;
  const HOST = `Host: 127.0.0.1:${port}\r\n`;
  let srv;

  const ver = async () => (await rawGet(port, '/__ver', {}, 2000))?.body.toString();
  const serving = async (what) => {
    assert.equal(await ver(), tokens.a, `the server stopped answering after ${what}`);
    assert.equal(srv.proc.exitCode, null, `the process ended after ${what}`);
  };
  const restart = async () => {
    await srv?.stop();
    srv = await target.start('a');
  };

  before(async () => {
    await target.prepare();
    srv = await target.start('a');
  });
  after(async () => {
    await srv?.stop();
    await target.close?.();
  });

  test(`${target.name}: every method, with and without a body, reaches "/__ver"`, async () => {
    for (const m of METHODS) {
      for (const [what, rest] of BODIES) {
        const head = m === 'HEAD';
        const r = await exchange(port, `${m} /__ver HTTP/1.1\r\n${HOST}${rest}`, { head });
        assert.equal(r.answer?.status, 200, `${m} with ${what}`);
        assert.equal(r.answer.headers['content-length'], '14', `${m} with ${what}`);
        assert.equal(r.answer.body.toString(), head ? '' : tokens.a, `${m} with ${what}`);
      }
    }
  });

  test(`${target.name}: every method, with and without a body, on "/__quit" ends the process`, async () => {
    for (const [i, m] of METHODS.entries()) {
      const [what, rest] = BODIES[i % BODIES.length];
      await restart();
      const head = m === 'HEAD';
      const r = await exchange(port, `${m} /__quit HTTP/1.1\r\n${HOST}${rest}`, { head });
      assert.equal(r.answer?.status, 200, `${m} with ${what}`);
      assert.equal(r.answer.body.toString(), head ? '' : 'bye', `${m} with ${what}`);
      assert.equal(await exited(srv.proc, 10000), 0, `${m} with ${what}: the process ends`);
      assert.ok(await until(async () => !(await ver()), 5000), `${m}: the port is freed`);
    }
    await restart();
  });

  test(`${target.name}: pipelined requests are answered in order`, async () => {
    const reqs = [
      [`GET /__ver HTTP/1.1\r\n${HOST}\r\n`, false],
      [`HEAD /sw.js HTTP/1.1\r\n${HOST}\r\n`, true],
      [`POST /__ver HTTP/1.1\r\n${HOST}Content-Length: 4\r\n\r\nabcd`, false],
      [`GET /nothing-here HTTP/1.1\r\n${HOST}\r\n`, false],
      [`get /sw.js HTTP/1.0\r\n${HOST}\r\n`, false],
    ];
    const answers = await pipeline(port, reqs.map(([r]) => r).join(''), reqs.map(([, h]) => h));
    assert.deepEqual(answers.map((a) => a.status), [200, 200, 200, 404, 200]);
    assert.equal(answers[0].body.toString(), tokens.a);
    assert.equal(answers[1].headers['content-type'], 'application/javascript');
    assert.equal(answers[2].body.toString(), tokens.a);
    assert.match(answers[4].body.toString(), /unregister/);
    assert.equal(answers[4].headers.connection, 'close', 'HTTP/1.0 without keep-alive closes');
  });

  test(`${target.name}: 300 long paths at once, then "/__ver" answers and a newer build takes over`, async () => {
    const jobs = Array.from({ length: 300 }, (_, i) => {
      const n = i % 2 ? 60000 : 6000;
      const req = `GET /${'p'.repeat(n)} HTTP/1.1\r\n${HOST}Connection: close\r\n\r\n`;
      return exchange(port, req, { timeoutMs: 20000 }).then((r) => [n, r]);
    });
    const results = await Promise.all(jobs);
    for (const [n, r] of results) {
      if (n === 6000) assert.equal(r.answer?.status, 404, 'a 6,000-character path is looked up');
      else if (r.answer) assert.ok([400, 431].includes(r.answer.status), `60,000 characters: ${r.answer.status}`);
      else assert.ok(r.closed, 'a 60,000-character path is refused or closed, never held');
    }
    await serving('the long paths');
    const newer = await target.start('b');
    try {
      assert.notEqual(await exited(srv.proc, 20000), null, 'the older build quits');
      assert.ok(await until(async () => (await ver()) === tokens.b, 20000), 'the newer build serves');
    } finally {
      await newer.stop();
    }
    await restart();
  });

  test(`${target.name}: a 64 MB header line and 256 MB bodies leave the peak memory bounded`, async (t) => {
    await serving('the start');
    await sleep(200);
    const peak0 = peakRssKiB(srv.pid);
    assert.ok(peak0 > 0, 'cannot read the peak resident size');
    const chunk = Buffer.alloc(MiB, 'a');
    const line = await stream(port, `GET / HTTP/1.1\r\n${HOST}X-Big: `, chunk, 64, '\r\n\r\n');
    const sized = await stream(port, `POST / HTTP/1.1\r\n${HOST}Content-Length: ${256 * MiB}\r\n\r\n`, chunk, 256);
    const chunkHead = Buffer.from(`${MiB.toString(16)}\r\n`);
    const chunked = Buffer.concat([chunkHead, chunk, Buffer.from('\r\n')]);
    const piece = await stream(port, `PUT / HTTP/1.1\r\n${HOST}Transfer-Encoding: chunked\r\n\r\n`, chunked, 256);
    t.diagnostic(`header line ${line.status}, body ${sized.status}, chunked body ${piece.status}`);
    for (const [what, r, want] of [['the header line', line, [431, 400]], ['the body', sized, [413]], ['the chunked body', piece, [413]]]) {
      // A refusal, or a reset that overtook it while the client was still sending.
      assert.ok(r.status === null || want.includes(r.status), `${what}: answered ${r.status}`);
      assert.ok(r.sent < 256 * MiB || what === 'the header line', `${what}: the server read it all`);
    }
    await serving('the floods of bytes');
    const grown = (peakRssKiB(srv.pid) - peak0) / 1024;
    t.diagnostic(`peak resident size ${peak0} KiB before, grown by ${grown.toFixed(1)} MiB`);
    assert.ok(grown < 32, `the peak resident size grew by ${grown.toFixed(1)} MiB`);
  });

  test(`${target.name}: 1,000 idle and 300 slow connections lock nobody out`, async (t) => {
    await serving('the start');
    const threads0 = threadCount(srv.pid);
    const f = await flood(port, { idle: 1000, slow: 300 });
    try {
      await sleep(3000);
      const t0 = Date.now();
      const fresh = await rawGet(port, '/__ver', {}, 10000);
      t.diagnostic(`fresh request answered in ${Date.now() - t0} ms beside ${f.sockets.length} flood connections`);
      assert.equal(fresh?.body.toString(), tokens.a, 'a fresh request is answered during the flood');
      assert.equal(threadCount(srv.pid), threads0, 'the thread count does not change');
    } finally {
      await f.close();
    }
    await serving('the flood');
  });

  test(`${target.name}: 10,000 short connections leave the descriptor count where it was`, async (t) => {
    await serving('the start');
    await sleep(500);
    const fds0 = fdCount(srv.pid);
    assert.ok(fds0 > 0, 'cannot read the descriptors');
    const failed = await shortConnections(port, 10000);
    assert.equal(failed, 0, `${failed} of 10,000 short connections were not answered`);
    const back = await until(() => fdCount(srv.pid) <= fds0, 10000);
    t.diagnostic(`descriptors ${fds0} before, ${fdCount(srv.pid)} after`);
    assert.ok(back, `descriptors ${fds0} before, ${fdCount(srv.pid)} after`);
    await serving('the short connections');
  });
}
