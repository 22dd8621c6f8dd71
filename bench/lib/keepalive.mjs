// How many requests a server answers on one keep-alive connection before it closes it.
import net from 'node:net';
import { parseAnswer } from '../../tests/lib/raw-http.mjs';

/** Sends up to `max` GETs of `target` one after another on one connection; resolves the count answered. */
export function answersPerConnection(port, target, max = 20) {
  return new Promise((resolve) => {
    const sock = net.connect(port, '127.0.0.1');
    const req = `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`;
    let buf = Buffer.alloc(0);
    let count = 0;
    const done = () => {
      sock.destroy();
      resolve(count);
    };
    const timer = setTimeout(done, 5000);
    sock.on('connect', () => sock.write(req));
    sock.on('data', (c) => {
      buf = Buffer.concat([buf, c]);
      for (let a = parseAnswer(buf); a; a = parseAnswer(buf)) {
        buf = buf.subarray(a.length);
        count++;
        if (count >= max) {
          clearTimeout(timer);
          return done();
        }
        sock.write(req);
      }
    });
    sock.on('close', () => {
      clearTimeout(timer);
      done();
    });
    sock.on('error', () => {});
  });
}
