// A small static file server for tests: serves a folder on a loopback port, as a plain web
// host would (no Cache-Control, "/" gives index.html).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { contentType } from './content-types.mjs';


/**
 * Serves `root` on 127.0.0.1:`port` (0 picks a free port). Resolves to { url, port, close }.
 * With `noWorker`, "/sw.js" answers 404, so the page registers no offline worker.
 */
export function serveStatic(root, port = 0, { noWorker = false } = {}) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    let p;
    try {
      p = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (noWorker && p === '/sw.js') {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    if (p.endsWith('/')) p += 'index.html';
    const file = path.resolve(base, '.' + p);
    if (!file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      res.writeHead(200, { 'Content-Type': contentType(file) });
      res.end(req.method === 'HEAD' ? undefined : data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      const actual = server.address().port;
      resolve({
        url: `http://127.0.0.1:${actual}/`,
        port: actual,
        close: () => new Promise((r) => server.close(() => r())),
      });
    });
  });
}
