// The start's form works in the browser, read from V8's function events for one load of each
// build of app.js: as shipped, the functions the start runs compile with the script, so far fewer
// of its functions are compiled at their first call than in the source's own form; with the
// compile hint (the form the benchmark compares), none is.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../lib/browser.mjs';
import { serveStatic } from '../lib/static-server.mjs';
import { START_FUNCTIONS } from '../../tools/webbuild.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = path.join(ROOT, 'build/site');

/** V8's function events for the served app.js in one load of `site`: { event → count }. */
async function appEvents(site, dir) {
  const log = path.join(dir, 'v8.log');
  fs.rmSync(log, { force: true });
  const server = await serveStatic(site, 0, { noWorker: true });
  const browser = await launchBrowser({
    args: ['--disable-gpu', '--no-first-run', `--js-flags=--log-function-events --logfile=${log} --no-logfile-per-isolate`],
  });
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => performance.getEntriesByName('vexaro-ready').length > 0, null, { timeout: 20_000 });
    await page.close();
  } finally {
    await browser.close();
    await server.close();
  }
  const lines = fs.readFileSync(log, 'utf8').split('\n');
  const ids = new Set(lines.filter((l) => /^script-details,\d+,http:\/\/127\.0\.0\.1:\d+\/app\.js,/.test(l)).map((l) => l.split(',')[1]));
  const count = {};
  for (const l of lines) {
    const f = l.split(',');
    if (f[0] === 'function' && ids.has(f[2])) count[f[1]] = (count[f[1]] || 0) + 1;
  }
  return count;
}

/** A copy of the built site with app.js built in start form `form`. */
function siteIn(form, dir) {
  const out = path.join(dir, form);
  fs.cpSync(SITE, out, { recursive: true });
  const gen = (f, def) => (fs.existsSync(path.join(ROOT, 'build/gen', f)) ? fs.readFileSync(path.join(ROOT, 'build/gen', f), 'utf8').trim() : def);
  execFileSync(process.execPath, [path.join(ROOT, 'tools/webbuild.mjs'), out, '--minify', '--banner:js="use strict";',
    `--define:__VEXARO_BRAND__=${gen('brand.json', '{}')}`, `--define:__VEXARO_PORT__=${gen('site/port', '48610')}`, `--start=${form}`]);
  return out;
}

test('the functions the start runs compile with the script; with the hint, every function does', { timeout: 90_000 }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-start-'));
  try {
    const listed = Object.values(JSON.parse(fs.readFileSync(START_FUNCTIONS, 'utf8'))).flat().length;
    const lazy = (ev) => ev['parse-function'] || 0;
    const shipped = await appEvents(SITE, dir);
    const plain = await appEvents(siteIn('plain', dir), dir);
    const hint = await appEvents(siteIn('hint', dir), dir);
    const all = JSON.stringify({ shipped, plain, hint });
    // Compiled at a first call: most listed functions no longer are (a few the start may not
    // reach on this load).
    assert.ok(lazy(plain) > listed / 2, all);
    assert.ok(lazy(shipped) <= lazy(plain) - listed / 2, all);
    // The hint, as the first line: nothing compiled lazily or pre-parsed for later.
    assert.ok((hint['full-parse'] || 0) > 100, all);
    assert.equal(lazy(hint), 0, all);
    assert.equal(hint['preparse-resolution'] || 0, 0, all);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
