// The server's limits under hostile loads, one script for every build that serves: the native
// launcher and the Windows executable under Wine. A target starts build "a" or the newer
// build "b" on its port and names the serving process:
//   { name, port, tokens: { a, b }, prepare(), start(which) → { proc, pid, stop() }, close() }
import assert from 'node:assert/strict';
import net from 'node:net';
import { after, before, test } from 'node:test';
import { rawGet } from '../lib/launcher.mjs';
import { cpuUsage, fdCount, peakRssKiB, sleep, threadCount, until, exited } from '../lib/procs.mjs';
import { abortedDownloads, flood, shortConnections } from '../lib/floods.mjs';
import { exchange, parseAnswer } from '../lib/raw-http.mjs';

const METHODS = ['GET', 'HEAD', 'POST', 'PUT', 'PATCH', 'DELETE', 'OPTIONS', 'BREW', 'get', 'post'];
const BODIES = [
  ['no body', '\r\n'],
  ['a Content-Length body', 'Content-Length: 5\r\n\r\nhello'],
  ['a chunked body', 'Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n'],
];
const MiB = 1 << 20;

/**
 * Sends `data` on one connection (an array: its pieces 100 ms apart) and collects one answer
 * for each of `heads` in order ({ status, headers, body }), until the peer closes.
 */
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
    s.on('connect', async () => {
      for (const [i, piece] of [data].flat().entries()) {
        if (i > 0) await sleep(100);
        if (!s.destroyed) s.write(piece, 'latin1');
      }
    });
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
  // The control routes answer only requests that carry the launcher's own header.
  const CTL = `${HOST}Vexaro-Control: 1\r\n`;
  let srv;

  const ver = async () => (await rawGet(port, '/__ver', {}, 2000))?.body.toString();
  const serving = async (what) => {
    assert.equal(await ver(), tokens.a, `the server stopped answering after ${what}`);
    assert.equal(srv.proc.exitCode, null, `the process ended after ${what}`);
    assert.equal(srv.proc.signalCode, null, `the process was killed by a signal after ${what}`);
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
        const r = await exchange(port, `${m} /__ver HTTP/1.1\r\n${CTL}${rest}`, { head });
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
      const r = await exchange(port, `${m} /__quit HTTP/1.1\r\n${CTL}${rest}`, { head });
      assert.equal(r.answer?.status, 200, `${m} with ${what}`);
      assert.equal(r.answer.body.toString(), head ? '' : 'bye', `${m} with ${what}`);
      assert.equal(await exited(srv.proc, 10000), 0, `${m} with ${what}: the process ends`);
      assert.ok(await until(async () => !(await ver()), 5000), `${m}: the port is freed`);
    }
    await restart();
  });

  test(`${target.name}: pipelined requests are answered in order`, async () => {
    const reqs = [
      [`GET /__ver HTTP/1.1\r\n${CTL}\r\n`, false],
      [`HEAD /sw.js HTTP/1.1\r\n${HOST}\r\n`, true],
      [`POST /__ver HTTP/1.1\r\n${CTL}Content-Length: 4\r\n\r\nabcd`, false],
      [`GET /nothing-here HTTP/1.1\r\n${HOST}\r\n`, false],
      [`DELETE /sw.js HTTP/1.1\r\n${HOST}Content-Length: 2\r\n\r\nab`, false],
      [`GET /sw.js HTTP/1.0\r\n${HOST}\r\n`, false],
    ];
    const answers = await pipeline(port, reqs.map(([r]) => r).join(''), reqs.map(([, h]) => h));
    assert.deepEqual(answers.map((a) => a.status), [200, 200, 200, 404, 405, 200]);
    assert.equal(answers[0].body.toString(), tokens.a);
    assert.equal(answers[1].headers['content-type'], 'application/javascript');
    assert.equal(answers[2].body.toString(), tokens.a);
    assert.match(answers[5].body.toString(), /unregister/);
    assert.equal(answers[5].headers.connection, 'close', 'HTTP/1.0 without keep-alive closes');
  });

  test(`${target.name}: a body line past the limit gets 400, and the process idles after it`, async (t) => {
    const chunked = `POST / HTTP/1.1\r\n${HOST}Transfer-Encoding: chunked\r\n\r\n`;
    const cases = [
      ['a chunk extension of 20,000 bytes', `${chunked}3;${'e'.repeat(20000)}`],
      ['a chunk size of 20,000 zeros', `${chunked}${'0'.repeat(20000)}`],
      ['a trailer of 20 KB', `${chunked}0\r\nX-Trailer: ${'t'.repeat(20000)}`],
    ];
    for (const [what, data] of cases) {
      const r = await exchange(port, data, { timeoutMs: 2000 });
      assert.equal(r.answer?.status, 400, what);
      // The same bytes from a client that closes at once, unanswered.
      const s = net.connect(port, '127.0.0.1', () => s.end(data));
      s.on('error', () => {});
      s.resume();
      await new Promise((done) => s.on('close', done));
    }
    await sleep(300);
    const before = cpuUsage([srv.pid]).cpuMs;
    await sleep(2000);
    const used = cpuUsage([srv.pid]).cpuMs - before;
    t.diagnostic(`CPU time over the 2 s after them: ${used} ms`);
    assert.ok(used < 300, `the server used ${used} ms of CPU time in 2 s of quiet`);
    await serving('the long body lines');
  });

  test(`${target.name}: Transfer-Encoding other than a single chunked gets 400, and what follows is never answered`, async () => {
    for (const te of ['xchunked', 'chunked, identity', 'identity', 'gzip', 'chunked, chunked', 'chunked, gzip, chunked', 'gzip, chunked']) {
      const hidden = `GET /nothing-here HTTP/1.1\r\n${HOST}\r\n`;
      const data = `POST / HTTP/1.1\r\n${HOST}Transfer-Encoding: ${te}\r\n\r\n${hidden}`;
      const answers = await pipeline(port, data, [false, false], 2000);
      assert.deepEqual(answers.map((a) => a.status), [400], te);
      assert.equal(answers[0].headers.connection, 'close', te);
    }
  });

  test(`${target.name}: only a request's head decides its fate, however TCP splits the bytes`, async () => {
    const next = `GET /sw.js HTTP/1.1\r\n${HOST}\r\n`;
    const post = `POST / HTTP/1.1\r\n${HOST}`;
    // [what, the first request, the answers to it and `next`]: a refusal closes the connection.
    const cases = [
      ['a body of control bytes', `${post}Content-Length: 3\r\n\r\n\x00\x01\x02`, [405, 200]],
      ['a chunked body of control bytes', `${post}Transfer-Encoding: chunked\r\n\r\n2\r\n\x00\x7f\r\n0\r\n\r\n`, [405, 200]],
      ['Transfer-Encoding: chunked, chunked', `${post}Transfer-Encoding: chunked, chunked\r\n\r\n${next}`, [400]],
      ['a folded header line', `GET / HTTP/1.1\r\n${HOST}X-A: a\r\n b\r\n\r\n`, [400]],
      ['a folded Transfer-Encoding', `${post}Transfer-Encoding:\r\n chunked\r\n\r\n0\r\n\r\n`, [400]],
      ['Expect: foo', `GET / HTTP/1.1\r\n${HOST}Expect: foo\r\n\r\n`, [417]],
      ['HTTP/1.1 without Host', 'GET / HTTP/1.1\r\n\r\n', [400]],
      ['HTTP/1.0 without Host', 'GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n', [403, 200]],
    ];
    for (const [what, first, want] of cases) {
      const cut = first.indexOf('\r\n\r\n') + 4;
      const ways = [
        ['in one write', first + next],
        ['the head first', [first.slice(0, cut), first.slice(cut) + next]],
        ['a byte short of the head first', [first.slice(0, cut - 1), first.slice(cut - 1) + next]],
      ];
      for (const [how, data] of ways) {
        const answers = await pipeline(port, data, [false, false], 3000);
        assert.deepEqual(answers.map((a) => a.status), want, `${what}, ${how}`);
        if (want[0] >= 400 && want.length === 1) assert.equal(answers[0].headers.connection, 'close', `${what}, ${how}`);
      }
    }
  });

  test(`${target.name}: methods: GET and HEAD served, 405 for the other registered ones, 501 for the rest`, async () => {
    const cases = [
      ['GET /', 200, undefined],
      ['HEAD /', 200, undefined],
      ['POST /', 405, 'GET, HEAD'],
      ['PUT /app.js', 405, 'GET, HEAD'],
      ['DELETE /', 405, 'GET, HEAD'],
      ['TRACE /', 405, 'GET, HEAD'],
      ['OPTIONS /', 405, 'GET, HEAD'],
      ['DELETE /sw.js', 405, 'GET, HEAD'],
      ['FOO /', 501, undefined],
      ['get /', 501, undefined],
      ['OPTIONS *', 200, 'GET, HEAD'],
    ];
    for (const [line, status, allow] of cases) {
      const head = line.startsWith('HEAD');
      const r = await exchange(port, `${line} HTTP/1.1\r\n${HOST}Connection: close\r\n\r\n`, { head });
      assert.equal(r.answer?.status, status, line);
      assert.equal(r.answer.headers.allow, allow, line);
      if (status >= 400) assert.ok(!r.answer.body.includes('<!doctype'), `${line}: the file was sent`);
    }
  });

  test(`${target.name}: "Expect: 100-continue" gets 100 Continue when the body will be read, the final status at once when not`, async () => {
    const ask = (head, body) =>
      new Promise((resolve) => {
        const s = net.connect(port, '127.0.0.1');
        let buf = Buffer.alloc(0);
        const seen = [];
        const timer = setTimeout(() => s.destroy(), 3000);
        s.on('connect', () => s.write(head));
        s.on('data', (c) => {
          buf = Buffer.concat([buf, c]);
          for (let a; (a = parseAnswer(buf)); ) {
            seen.push(a.status);
            buf = buf.subarray(a.length);
            if (a.status === 100) s.write(body);
            else return s.destroy();
          }
        });
        s.on('close', () => {
          clearTimeout(timer);
          resolve(seen);
        });
        s.on('error', () => {});
      });
    const expect = 'Expect: 100-continue\r\n';
    assert.deepEqual(await ask(`POST /__ver HTTP/1.1\r\n${CTL}Content-Length: 5\r\n${expect}\r\n`, 'hello'), [100, 200]);
    assert.deepEqual(await ask(`PUT / HTTP/1.1\r\n${HOST}Transfer-Encoding: chunked\r\n${expect}\r\n`, '5\r\nhello\r\n0\r\n\r\n'), [100, 405]);
    assert.deepEqual(await ask(`POST / HTTP/1.1\r\n${HOST}Content-Length: 100000\r\n${expect}\r\n`, 'x'), [413]);
  });

  test(`${target.name}: every answer carries Date, the server's clock`, async () => {
    const cases = [
      [`GET / HTTP/1.1\r\n${HOST}\r\n`, 200],
      [`GET /__ver HTTP/1.1\r\n${HOST}\r\n`, 403],
      [`GET /nothing-here HTTP/1.1\r\n${HOST}\r\n`, 404],
      [`DELETE / HTTP/1.1\r\n${HOST}\r\n`, 405],
      [`FOO / HTTP/1.1\r\n${HOST}\r\n`, 501],
      [`GET / HTTP/1.1\r\n${HOST}${HOST}\r\n`, 400],
      [`GET / HTTP/1.1\r\n${HOST}Expect: nothing-else\r\n\r\n`, 417],
      [`POST / HTTP/1.1\r\n${HOST}Content-Length: 100000\r\n\r\n`, 413],
      [`GET /${'u'.repeat(20000)} HTTP/1.1\r\n${HOST}\r\n`, 414],
      [`GET / HTTP/1.1\r\n${HOST}X-Big: ${'h'.repeat(20000)}\r\n\r\n`, 431],
      [`GET / HTTP/2.0\r\n${HOST}\r\n`, 505],
      [`GET / HTTP/1.2\r\n${HOST}\r\n`, 200],
    ];
    for (const [data, status] of cases) {
      const r = await exchange(port, data, { timeoutMs: 3000 });
      const what = `${data.slice(0, 20)}…: ${status}`;
      assert.equal(r.answer?.status, status, what);
      const date = Date.parse(r.answer.headers.date);
      assert.match(r.answer.headers.date ?? '', /^(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d \w{3} \d{4} \d\d:\d\d:\d\d GMT$/, what);
      assert.ok(Math.abs(date - Date.now()) < 5000, `${what}: Date ${r.answer.headers.date}`);
    }
  });

  test(`${target.name}: the control routes want the launcher's header, with the value 1`, async () => {
    for (const p of ['/__ver', '/__quit']) {
      for (const value of [null, '', '0', '11', 'true', '1, 1']) {
        const r = await rawGet(port, p, { 'Vexaro-Control': value });
        assert.equal(r?.status, 403, `${p} with ${value}`);
      }
    }
    await sleep(500);
    await serving('"/__quit" without the header');
  });

  test(`${target.name}: a head dripped a byte a second is cut off by the head deadline`, async (t) => {
    const t0 = Date.now();
    const drip = `GET / HTTP/1.1\r\n${HOST}X-Slow: ${'s'.repeat(100)}`;
    const r = await exchange(port, drip, { timeoutMs: 20000, trickleMs: 1000 });
    const ms = Date.now() - t0;
    t.diagnostic(`closed after ${ms} ms with ${r.answer?.status ?? 'no answer'}`);
    assert.ok(!r.timedOut, 'the dripping connection was still open after 20 s');
    assert.equal(r.answer?.status, 408);
    assert.ok(ms > 5000, `closed after ${ms} ms: sooner than a head deadline`);
    await serving('the dripping head');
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
      else if (r.answer) assert.equal(r.answer.status, 414, '60,000 characters');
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

  test(`${target.name}: clients that walk away from the largest file mid-answer never end the process`, async () => {
    // The largest text file, in every form it is sent in: plain (from a file on Linux), gzip and
    // Brotli; one connection of each kind, then 10 rounds of 300 at once.
    const encodings = ['', 'gzip', 'gzip, deflate, br, zstd'];
    await abortedDownloads(port, '/data/explain.js', { encodings, each: 1 });
    await serving('one aborted download of each kind');
    for (let round = 0; round < 10; round++) {
      await abortedDownloads(port, '/data/explain.js', { encodings, each: 20 });
      await serving(`round ${round + 1} of aborted downloads`);
    }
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
