// The app window as users meet it: the launcher starts the real Chromium on a virtual display
// (Xvfb); the test reaches that window through Chromium's debugging port, which a wrapper on
// PATH adds to the launcher's own command line. The window speaks Vietnamese (the date field
// reads dd/mm/yyyy), and the launcher's end after the window closes is measured and printed.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { chromiumPath } from '../lib/browser.mjs';
import { freePort, startLauncher } from '../lib/launcher.mjs';
import { PORTS, TOKEN, profileName } from '../lib/config.mjs';
import { exited, until } from '../lib/procs.mjs';
import { buildVariant } from './variants.mjs';

const PORT = PORTS.lifetime;
let bin;
let xvfb;
let display;
const running = [];

before(async () => {
  bin = buildVariant('lifetime', { port: PORT });
  // Xvfb picks a free display and writes its number to the descriptor it is given.
  xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1400x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  display = await new Promise((resolve, reject) => {
    let out = '';
    xvfb.stdio[3].on('data', (c) => {
      out += c;
      if (out.includes('\n')) resolve(`:${out.trim()}`);
    });
    xvfb.on('error', reject);
    xvfb.on('exit', () => reject(new Error('Xvfb ended (install the xvfb package)')));
  });
});

after(async () => {
  for (const l of running) await l.stop();
  await freePort(PORT);
  xvfb?.kill();
});

/** The launcher with the real Chromium behind a wrapper that opens its debugging port. */
async function startWithChromium({ pageUrl = `http://127.0.0.1:${PORT}/?v=${TOKEN}`, free = true } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-chromium-'));
  fs.writeFileSync(
    path.join(dir, 'chromium'),
    `#!/bin/sh\nexec ${chromiumPath()} "$@" --remote-debugging-port=0 --disable-gpu\n`,
    { mode: 0o755 },
  );
  const l = await startLauncher({
    bin, port: PORT, free, env: { PATH: `${dir}:/usr/bin:/bin`, DISPLAY: display },
  });
  running.push(l);
  const profile = path.join(l.home, 'data', profileName(PORT));
  const portFile = path.join(profile, 'DevToolsActivePort');
  assert.ok(await until(() => fs.existsSync(portFile), 30000), 'Chromium opened its window');
  const devtools = fs.readFileSync(portFile, 'utf8').split('\n')[0];
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${devtools}`);
  let page;
  const matches = typeof pageUrl === 'string' ? (u) => u === pageUrl : (u) => pageUrl.test(u);
  assert.ok(
    await until(() => (page = browser.contexts().flatMap((c) => c.pages()).find((p) => matches(p.url()))), 20000),
    `the app window shows ${pageUrl}`,
  );
  await page.waitForLoadState('load');
  return { l, browser, page, dir };
}

test('the app window speaks Vietnamese: first language vi, dates read dd/mm/yyyy', async () => {
  const { l, browser, page } = await startWithChromium();
  const langs = await page.evaluate(() => navigator.languages);
  assert.equal(langs[0].split('-')[0], 'vi', langs.join(','));
  await page.evaluate(() => {
    const input = document.createElement('input');
    input.type = 'date';
    input.id = 'langProbe';
    input.value = '2026-12-31';
    document.body.append(input);
  });
  // The order of the fields inside the date input's own shadow tree is the shown format.
  const cdp = await page.context().newCDPSession(page);
  const { root } = await cdp.send('DOM.getDocument', { depth: -1, pierce: true });
  const fields = [];
  (function walk(n, inProbe) {
    const attrs = n.attributes || [];
    const here = inProbe || (attrs.includes('id') && attrs[attrs.indexOf('id') + 1] === 'langProbe');
    const i = attrs.indexOf('pseudo');
    if (here && i >= 0 && /^-webkit-datetime-edit-(day|month|year)-field$/.test(attrs[i + 1])) {
      fields.push(attrs[i + 1].split('-')[4]);
    }
    for (const c of [...(n.children || []), ...(n.shadowRoots || [])]) walk(c, here);
  })(root, false);
  assert.deepEqual(fields, ['day', 'month', 'year']);
  await browser.close().catch(() => {});
  await l.stop();
});

test('the launcher ends a few seconds after its window closes (figure printed)', async () => {
  const { l, page } = await startWithChromium();
  const t0 = Date.now();
  await page.close();
  assert.equal(await exited(l.proc, 30000), 0, 'the launcher ended');
  const ms = Date.now() - t0;
  console.log(`lifetime: the launcher ended ${(ms / 1000).toFixed(1)} s after its window closed`);
  assert.ok(ms >= 2900, `not before the first pause: ${ms} ms`);
});

test('with another program on the port, the app window shows the message, not its page', async () => {
  await freePort(PORT);
  const holder = http.createServer((req, res) => res.end('<title>Welcome to nginx!</title>'));
  await new Promise((resolve) => holder.listen(PORT, '127.0.0.1', resolve));
  try {
    const { l, browser, page } = await startWithChromium({ pageUrl: /^data:text\/html/, free: false });
    const text = await page.textContent('body');
    assert.match(text, new RegExp(`cổng ${PORT}`));
    assert.match(text, /“Welcome to nginx!”/);
    assert.match(text, /Hãy tắt chương trình đó/);
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'vi');
    assert.equal(await exited(l.proc, 5000), 3);
    await browser.close().catch(() => {});
    await l.stop();
  } finally {
    await new Promise((resolve) => holder.close(resolve));
  }
});
