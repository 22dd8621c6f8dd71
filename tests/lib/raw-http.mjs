// Raw HTTP/1.1 over a TCP socket, for requests that an HTTP client refuses to send
// (bad request lines, NUL bytes, backslashes, bytes trickled one at a time).
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

import { sleep } from './procs.mjs';

/**
 * Parses the first HTTP answer in `buf`. Returns { status, headers, body, length } once it is
 * complete, null while more bytes are needed; `ended` means the peer has closed, so a body
 * without Content-Length runs to the end; `head` means the answer to a HEAD request (no body).
 */
export function parseAnswer(buf, ended = false, { head = false } = {}) {
  const end = buf.indexOf('\r\n\r\n');
  if (end < 0) return null;
  const lines = buf.subarray(0, end).toString('latin1').split('\r\n');
  const m = /^HTTP\/\d\.\d (\d{3})/.exec(lines[0]);
  if (!m) return { status: NaN, headers: {}, body: Buffer.alloc(0), length: buf.length };
  const headers = {};
  for (const l of lines.slice(1)) {
    const i = l.indexOf(':');
    if (i > 0) headers[l.slice(0, i).trim().toLowerCase()] = l.slice(i + 1).trim();
  }
  const start = end + 4;
  const status = Number(m[1]);
  if (head) return { status, headers, body: Buffer.alloc(0), length: start };
  if (headers['content-length'] !== undefined) {
    const n = Number(headers['content-length']);
    if (buf.length < start + n) return null;
    return { status, headers, body: buf.subarray(start, start + n), length: start + n };
  }
  if (status === 204 || status === 304 || (status >= 100 && status < 200)) {
    return { status, headers, body: Buffer.alloc(0), length: start };
  }
  if (!ended) return null;
  return { status, headers, body: buf.subarray(start), length: buf.length };
}

/**
 * Writes `data` to 127.0.0.1:port and waits for the first complete answer, the peer closing,
 * or `timeoutMs`. Resolves { answer, closed, timedOut, raw }; `answer` is null when none came.
 * With `trickleMs`, the first `trickleBytes` bytes (default all) are sent one at a time with that
 * pause after each, and the rest at once. `head`: the request is a HEAD, its answer has no body.
 */
export function exchange(port, data, { timeoutMs = 3000, trickleMs = 0, trickleBytes = Infinity, head = false } = {}) {
  const bytes = Buffer.isBuffer(data) ? data : Buffer.from(data, 'latin1');
  return new Promise((resolve) => {
    const chunks = [];
    let done = false;
    let timer = null;
    const sock = net.connect(port, '127.0.0.1');
    const finish = (how) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      sock.destroy();
      const raw = Buffer.concat(chunks);
      resolve({ answer: parseAnswer(raw, how !== 'timeout', { head }), closed: how === 'closed', timedOut: how === 'timeout', raw });
    };
    timer = setTimeout(() => finish('timeout'), timeoutMs);
    sock.on('data', (c) => {
      chunks.push(c);
      if (parseAnswer(Buffer.concat(chunks), false, { head })) finish('answered');
    });
    sock.on('end', () => finish('closed'));
    sock.on('close', () => finish('closed'));
    sock.on('error', () => finish('closed'));
    sock.on('connect', async () => {
      if (!trickleMs) {
        sock.write(bytes, () => {});
        return;
      }
      const slow = Math.min(trickleBytes, bytes.length);
      for (let i = 0; i < slow && !done; i++) {
        sock.write(bytes.subarray(i, i + 1));
        await sleep(trickleMs);
      }
      if (!done && slow < bytes.length) sock.write(bytes.subarray(slow));
    });
  });
}

/** A GET request for `target` with the endpoint's own Host header, closing after the answer. */
export function getRequest(port, target, extra = '') {
  return `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n${extra}Connection: close\r\n\r\n`;
}

/** Every file of the built tree under `root`, as a map from its URL path ("/img/q036.webp") to its bytes. */
export function readTree(root) {
  const files = new Map();
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else files.set('/' + path.relative(root, p).split(path.sep).join('/'), fs.readFileSync(p));
    }
  };
  walk(root);
  return files;
}

/** A small deterministic pseudo-random byte source (xorshift32), so a failing case can be replayed. */
export function pseudoRandomBytes(n, seed = 0x9e3779b9) {
  const out = Buffer.alloc(n);
  let x = seed >>> 0 || 1;
  for (let i = 0; i < n; i++) {
    x ^= x << 13;
    x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5;
    x >>>= 0;
    out[i] = x & 0xff;
  }
  return out;
}
