// Connection floods for tests and benchmarks: idle keep-alive connections, slow senders that
// drip a request a byte a second, and waves of short connections.
import net from 'node:net';
import { sleep } from './procs.mjs';
import { exchange } from './raw-http.mjs';

/** Opens a connection; resolves the socket once connected (null when refused). */
export function connect(port) {
  return new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1');
    s.once('connect', () => resolve(s));
    s.once('error', () => resolve(null));
  });
}

/**
 * Opens `idle` keep-alive connections that each send one request and then stay, and `slow`
 * ones that drip a request a byte a second and never finish it. Resolves { sockets, close() }.
 */
export async function flood(port, { idle = 0, slow = 0 } = {}) {
  const host = `Host: 127.0.0.1:${port}\r\n`;
  const sockets = [];
  let stopped = false;
  for (let i = 0; i < idle; i += 100) {
    const batch = await Promise.all(Array.from({ length: Math.min(100, idle - i) }, () => connect(port)));
    for (const s of batch.filter(Boolean)) {
      s.on('error', () => {});
      s.write(`GET /__ver HTTP/1.1\r\n${host}Vexaro-Control: 1\r\n\r\n`);
      sockets.push(s);
    }
  }
  const drip = `GET / HTTP/1.1\r\n${host}X-Slow: ${'s'.repeat(100)}`;
  const slowOnes = (await Promise.all(Array.from({ length: slow }, () => connect(port)))).filter(Boolean);
  const drips = slowOnes.map(async (s) => {
    s.on('error', () => {});
    sockets.push(s);
    for (let i = 0; i < drip.length && !stopped && !s.destroyed; i++) {
      s.write(drip[i]);
      await sleep(1000);
    }
  });
  return {
    sockets,
    async close() {
      stopped = true;
      for (const s of sockets) s.destroy();
      await Promise.all(drips);
    },
  };
}

/** `count` connections of one GET each (Connection: close), 100 at a time; resolves the failures. */
export async function shortConnections(port, count, target = '/__ver') {
  const req = `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nVexaro-Control: 1\r\nConnection: close\r\n\r\n`;
  let failed = 0;
  for (let i = 0; i < count; i += 100) {
    const wave = await Promise.all(
      Array.from({ length: Math.min(100, count - i) }, () => exchange(port, req, { timeoutMs: 10000 })),
    );
    failed += wave.filter((r) => !r.answer || r.answer.status >= 400).length;
  }
  return failed;
}

/**
 * The ways a client can walk away from a large answer it asked for: whether it half-closes right
 * after its requests (`halfClose`, so the server sends to a peer that has said it is done), and
 * how it then ends the connection early (`walk`, given the connected socket).
 */
export const ABORTS = Object.freeze({
  'half-close, wait, read a little, close': {
    halfClose: true,
    walk: (s) =>
      setTimeout(() => s.once('data', () => s.destroy()).resume(), 200),
  },
  'half-close, wait, reset': { halfClose: true, walk: (s) => setTimeout(() => s.resetAndDestroy(), 200) },
  'close after the first bytes': { walk: (s) => s.once('data', () => s.destroy()).resume() },
  'reset after the first bytes': { walk: (s) => s.once('data', () => s.resetAndDestroy()).resume() },
  'close without reading': { walk: (s) => setTimeout(() => s.destroy(), 200) },
});

/**
 * `each` connections for every way of ABORTS and every Accept-Encoding of `encodings` ('' for
 * none), all at once; each asks `target` `pipelined` times on one connection and walks away.
 * Resolves once every connection has closed.
 */
export function abortedDownloads(port, target, { encodings = [''], each = 10, pipelined = 3 } = {}) {
  const jobs = [];
  for (const { halfClose, walk } of Object.values(ABORTS)) {
    for (const enc of encodings) {
      const ask = `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n${enc ? `Accept-Encoding: ${enc}\r\n` : ''}\r\n`;
      for (let i = 0; i < each; i++) {
        jobs.push(
          new Promise((resolve) => {
            const s = net.connect({ port, host: '127.0.0.1', allowHalfOpen: true }, () => {
              s.pause();
              if (halfClose) s.end(ask.repeat(pipelined));
              else s.write(ask.repeat(pipelined));
              walk(s);
            });
            s.on('error', () => {});
            s.on('close', resolve);
          }),
        );
      }
    }
  }
  return Promise.all(jobs);
}
