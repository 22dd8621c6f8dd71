// The application script's compile hint works in the browser: V8 compiles every function of
// app.js with the script, none at its first call (its function events, logged for one load).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../lib/browser.mjs';
import { serveStatic } from '../lib/static-server.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

/** V8's function events for the served app.js in one load: { event → count }. */
function appEvents(log) {
  const lines = fs.readFileSync(log, 'utf8').split('\n');
  const ids = new Set(lines.filter((l) => /^script-details,\d+,http:\/\/127\.0\.0\.1:\d+\/app\.js,/.test(l)).map((l) => l.split(',')[1]));
  const count = {};
  for (const l of lines) {
    const f = l.split(',');
    if (f[0] === 'function' && ids.has(f[2])) count[f[1]] = (count[f[1]] || 0) + 1;
  }
  return count;
}

test('every function of the application script is compiled as it loads', { timeout: 60_000 }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-hint-'));
  const log = path.join(dir, 'v8.log');
  const site = await serveStatic(path.join(ROOT, 'build/site'), 0, { noWorker: true });
  const browser = await launchBrowser({
    args: ['--disable-gpu', '--no-first-run', `--js-flags=--log-function-events --logfile=${log} --no-logfile-per-isolate`],
  });
  try {
    const page = await browser.newPage();
    await page.goto(site.url);
    await page.waitForFunction(() => performance.getEntriesByName('vexaro-ready').length > 0, null, { timeout: 20_000 });
    await page.close();
  } finally {
    await browser.close();
    await site.close();
  }
  try {
    const ev = appEvents(log);
    assert.ok((ev['full-parse'] || 0) > 100, JSON.stringify(ev));
    // Compiled at a first call (lazily) or pre-parsed for later: none.
    assert.equal(ev['parse-function'] || 0, 0, JSON.stringify(ev));
    assert.equal(ev['preparse-resolution'] || 0, 0, JSON.stringify(ev));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
