// The browser's HTTP proxy for the page tests that open the app's own ports: the page (and the
// offline worker's own script updates, which no page route sees) asks 127.0.0.1:48610 or :48600,
// and the proxy answers from the test port that `map` gives for it. Nothing is ever sent to an
// app port, not even the browser's early connections that a page route would not catch: an
// unmapped app port drops the connection, as a closed port would. Other ports pass through.
import http from 'node:http';
import { APP_PORTS } from './config.mjs';

/** Starts the proxy on a free loopback port: { url, browserProxy, map(appPort, realPort), close() }. */
export async function appPortProxy() {
  const ports = new Map();
  const server = http.createServer((req, res) => {
    let u;
    try {
      u = new URL(req.url);
    } catch {
      res.writeHead(400).end();
      return;
    }
    const asked = Number(u.port || 80);
    const isApp = asked === APP_PORTS.launcher || asked === APP_PORTS.dev;
    const port = isApp ? ports.get(asked) : asked;
    if (u.hostname !== '127.0.0.1' || !port) {
      req.socket.destroy();
      return;
    }
    const up = http.request(
      { host: '127.0.0.1', port, path: u.pathname + u.search, method: req.method,
        headers: { ...req.headers, host: `127.0.0.1:${port}` }, agent: false },
      (r) => {
        res.writeHead(r.statusCode, r.headers);
        r.pipe(res);
      },
    );
    up.on('error', () => req.socket.destroy());
    req.pipe(up);
  });
  // A tunnel (CONNECT) is never opened: the app is plain HTTP.
  server.on('connect', (req, socket) => socket.destroy());
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const url = `http://127.0.0.1:${server.address().port}`;
  return {
    url,
    // Playwright's proxy option; "<-loopback>" sends loopback addresses through it too.
    browserProxy: { server: url, bypass: '<-loopback>' },
    /** Answers `appPort` from 127.0.0.1:`realPort` from now on (null: nothing there). */
    map(appPort, realPort) {
      if (realPort) ports.set(appPort, realPort);
      else ports.delete(appPort);
    },
    close: () => new Promise((r) => server.close(() => r())),
  };
}
