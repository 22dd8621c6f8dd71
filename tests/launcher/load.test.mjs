// Serving never stalls: idle keep-alive connections hold nothing back (the robustness suite
// has the 500 concurrent fetches and the floods).
import assert from 'node:assert/strict';
import net from 'node:net';
import { after, before, test } from 'node:test';
import { freePort, rawGet, startLauncher } from '../lib/launcher.mjs';
import { PORTS } from '../lib/config.mjs';
import { TOKEN, buildVariant } from './variants.mjs';

const PORT = PORTS.load;
let launcher;

before(async () => {
  launcher = await startLauncher({ bin: buildVariant('load', { port: PORT }), port: PORT });
});

after(async () => {
  await launcher?.stop();
  await freePort(PORT);
});

/** A keep-alive connection that has had one answer and stays open. */
function idleConnection() {
  return new Promise((resolve, reject) => {
    const s = net.connect(PORT, '127.0.0.1');
    const conn = { socket: s, closed: false };
    let got = '';
    s.on('close', () => (conn.closed = true));
    s.on('error', reject);
    s.on('data', (d) => {
      got += d.toString('latin1');
      if (got.endsWith(TOKEN)) resolve(conn);
    });
    s.write(`GET /__ver HTTP/1.1\r\nHost: 127.0.0.1:${PORT}\r\nVexaro-Control: 1\r\nConnection: keep-alive\r\n\r\n`);
  });
}

test('with 64 idle keep-alive connections a new request is still answered', async () => {
  const idle = await Promise.all(Array.from({ length: 64 }, idleConnection));
  try {
    const r = await rawGet(PORT, '/__ver');
    assert.equal(r?.body.toString(), TOKEN);
    // Answered while every idle connection was still held open by the server.
    assert.equal(idle.filter((c) => c.closed).length, 0);
  } finally {
    for (const c of idle) c.socket.destroy();
  }
});
