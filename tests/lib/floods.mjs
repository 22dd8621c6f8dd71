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
