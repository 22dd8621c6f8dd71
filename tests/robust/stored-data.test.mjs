// The page under broken stored progress and under a storage that refuses writes: every route
// opens without a script error, and a finished exam still shows its result.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, watchErrors } from '../lib/browser.mjs';
import { startLauncher, startSite } from '../lib/launcher.mjs';
import { PORTS } from '../lib/config.mjs';
import { robustLauncher } from './launcher-variant.mjs';
import { pseudoRandomBytes } from '../lib/raw-http.mjs';

const KEY = 'vexaro_v1';
// The static test server answers 404 for the offline worker, which Chromium then reports.
const STATIC = process.env.VEXARO_TEST_STATIC === '1';
const WORKER_404 = /bad HTTP response code \(404\)|status of 404/;
const scriptErrors = (w) => w.errors.filter((e) => !(STATIC && WORKER_404.test(e)));
const ROUTES = [
  '#/home',
  '#/review?set=all',
  '#/review?set=wrong',
  '#/review?set=saved',
  '#/review?set=new',
  '#/review?set=liet',
  '#/search?s=xe',
  '#/stats',
  '#/about',
  '#/exams',
  '#/exam?n=1',
  '#/result',
  '#/',
];

const FIELDS = ['cls', 'mode', 'theme', 'ans', 'saved', 'exams', 'history', 'sbd', 'name', 'lastDe'];
const allFields = (v) => JSON.stringify(Object.fromEntries(FIELDS.map((f) => [f, v])));
const goodRecord = { n: 2, w: 1, last: 1, ok: true, t: 1760000000000 };
// Printable nonsense: random bytes mapped onto the ASCII range, about one megabyte.
const nonsense = Buffer.from(pseudoRandomBytes(1 << 20, 11).map((b) => 32 + (b % 95))).toString('latin1');

const BROKEN = [
  ['truncated JSON', '{"cls":"B","mode":"now","ans":{"1":{"n":1,"w":0,"la'],
  ['a megabyte of nonsense', nonsense],
  ['an array', '[1,2,3,{"cls":"A"}]'],
  ['a number', '42'],
  ['a string', '"B"'],
  ['null', 'null'],
  ['false', 'false'],
  ['an empty text', ''],
  ['every field null', allFields(null)],
  ['every field a number', allFields(7)],
  ['every field a text', allFields('x')],
  ['every field a list', allFields([1, 'a', null])],
  ['every field an object', allFields({ 1: { ok: true }, x: null })],
  ['every field true', allFields(true)],
  [
    'nulls and junk inside ans records',
    JSON.stringify({
      ans: { 1: null, 2: goodRecord, 3: 5, 4: 'x', 5: [], 6: { n: 'x', w: null, last: 9, ok: 'yes', t: 'z' }, abc: goodRecord, 9999: goodRecord },
    }),
  ],
  [
    'junk inside lists and maps',
    JSON.stringify({
      saved: [null, 'x', 9999, -1, 1.5, {}, 3],
      exams: { 'B|now|1': null, 'B|now|2': 5, 'B|now|3': { score: 'a', total: null, pass: 1, t: 'x' }, junk: [] },
      history: [null, 5, 'x', { cls: 9, mode: null, n: 3, score: 'x', total: null, pass: 'yes', lietWrong: 2, t: 'abc' }],
    }),
  ],
  [
    'unknown keys and out-of-range choices',
    JSON.stringify({ cls: 'ZZ', mode: 'y99', theme: 'purple', lastDe: '999', sbd: '9'.repeat(5000), name: 'n'.repeat(5000) }),
  ],
  [
    'markup in stored texts',
    JSON.stringify({
      cls: '<img src=x onerror="window.__pwned=1">',
      sbd: '<img src=x onerror="window.__pwned=1">',
      name: '"><img src=x onerror="window.__pwned=1">',
      lastDe: '"><svg onload="window.__pwned=1">',
      history: [{ cls: '<img src=x onerror="window.__pwned=1">', mode: 'now', n: '<b>', score: 1, total: 30, pass: false, lietWrong: true, t: 1 }],
    }),
  ],
];

let site;
let browser;
before(async () => {
  site = STATIC ? await startSite() : await startLauncher(robustLauncher('robust-pages', PORTS.robustPages));
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await site?.stop();
});

/** Loads `route` afresh (a new document each time) and waits for the start sequence to finish. */
async function open(page, route, n) {
  await page.goto(`${site.url}?load=${n}${route}`);
  await page.waitForFunction(() => performance.getEntriesByName('vexaro-ready').length > 0, null, {
    timeout: 10000,
  });
  // Let handlers scheduled by the first render run too.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 30))));
}

test('every route opens under each kind of broken stored progress', async () => {
  let n = 0;
  for (const [name, value] of BROKEN) {
    const context = await browser.newContext();
    await context.addInitScript(
      ([key, v]) => {
        try {
          localStorage.setItem(key, v);
        } catch {
          /* a storage that refuses is another test */
        }
      },
      [KEY, value],
    );
    const page = await context.newPage();
    const errors = watchErrors(page);
    for (const route of ROUTES) {
      try {
        await open(page, route, n++);
      } catch (e) {
        throw new Error(`${name}, ${route}: the page did not finish starting (${e.message})\n${scriptErrors(errors).join('\n')}`);
      }
      const html = await page.$eval('#app', (e) => e.innerHTML.length);
      assert.ok(html > 0, `${name}, ${route}: #app is empty`);
      assert.equal(await page.evaluate(() => window.__pwned), undefined, `${name}, ${route}: stored markup ran`);
      const found = scriptErrors(errors);
      if (found.length) throw new Error(`${name}, ${route}: script errors:\n${found.join('\n')}`);
    }
    await context.close();
  }
});

// Storage stand-ins, each installed before the page's own script runs.
const STORAGES = [
  [
    'a storage whose writes fail (quota)',
    () => {
      Storage.prototype.setItem = function setItem() {
        window.__refusedWrites = (window.__refusedWrites || 0) + 1;
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    },
    true,
  ],
  [
    'a storage that cannot be reached at all',
    () => {
      Object.defineProperty(window, 'localStorage', {
        configurable: true,
        get() {
          throw new DOMException('Access is denied for this document.', 'SecurityError');
        },
      });
    },
    false,
  ],
];

for (const [name, install, refusesWrites] of STORAGES) {
  test(`${name}: the routes open and a finished exam still shows its result`, async () => {
    const context = await browser.newContext();
    await context.addInitScript(install);
    const page = await context.newPage();
    const errors = watchErrors(page);
    let n = 0;
    for (const route of ROUTES) {
      await open(page, route, n++);
      assert.deepEqual(scriptErrors(errors), [], `${name}, ${route}: script errors`);
    }
    await open(page, '#/exam?n=1', n++);
    await page.click('#lgGo'); // candidate check ("Đăng nhập")
    await page.waitForSelector('#lgGo.on');
    // A second click on the same spot within 400 ms is taken for a stray double click.
    await page.waitForTimeout(400);
    await page.click('#lgGo'); // "Vào thi"
    await page.waitForSelector('#submit');
    await page.click('.ex-a[data-k="1"]');
    await page.click('#submit');
    await page.click('#mYes');
    await page.waitForSelector('.rd', { state: 'visible', timeout: 5000 });
    // One answer of many: the verdict is a fail, with the rest counted unanswered.
    assert.match(await page.textContent('.rd-verdict'), /KẾT QUẢ:\s*KHÔNG ĐẠT/);
    if (refusesWrites) {
      assert.ok((await page.evaluate(() => window.__refusedWrites)) > 0, 'the finish never tried to save');
    }
    assert.deepEqual(scriptErrors(errors), [], `${name}: script errors during the exam`);
    await context.close();
  });
}
