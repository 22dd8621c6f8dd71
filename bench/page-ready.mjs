// Start-up of the page in headless Chromium: from navigation to the end of the start sequence
// (the page's performance mark "vexaro-ready"), against a bare page that loads only the
// question data script from the same server (the floor), and again in a profile that holds a
// seasoned learner's progress. Then the same first route from static servers of the site as built
// and of the same site with its start in the build's other forms ($VEXARO_BENCH_FORM_SITES:
// site-plain, site-hint), each load in a fresh context, the three interleaved. Prints one JSON
// line per figure.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../tests/lib/browser.mjs';
import { startSite } from '../tests/lib/launcher.mjs';
import { serveStatic } from '../tests/lib/static-server.mjs';
import { learnerTexts } from './lib/learner.mjs';
import { median } from './lib/stats.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

// Whole page loads vary by several milliseconds from one to the next; the median of 40 holds
// still from one benchmark run to the next.
const RUNS = Number(process.env.VEXARO_BENCH_RUNS || 40);
const WARMUP = 2;

// The floor: a bare page, served by a plain node server, whose only script is the question
// data file fetched from the app's own server.
const floorPage = (siteUrl) =>
  '<!doctype html><html lang="vi"><meta charset="utf-8"><title>floor</title>' +
  `<script src="${siteUrl}data/questions.js"></script>` +
  '<script>performance.mark("floor-ready")</script></html>';

function serveFloor(html) {
  const server = http.createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
    res.end(html);
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () =>
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() }),
    ),
  );
}

async function markTime(page, name) {
  await page.waitForFunction((n) => performance.getEntriesByName(n).length > 0, name, { timeout: 15000 });
  return page.evaluate((n) => performance.getEntriesByName(n)[0].startTime, name);
}

/** The navigation → mark time of one fresh page of `context` at `url`. */
async function loadTime(context, url, mark) {
  const page = await context.newPage();
  await page.goto(url);
  const t = await markTime(page, mark);
  await page.close();
  return t;
}

const stored = learnerTexts();
const kib = (k) => (stored[k].length / 1024).toFixed(0);
const [storeKey, planKey] = Object.keys(stored);

const site = await startSite();
const browser = await launchBrowser();
try {
  const context = await browser.newContext();
  // The learner's profile: both stores written once, from a page of the app's origin that runs no
  // app code (the style sheet, shown as text).
  const learner = await browser.newContext();
  const seed = await learner.newPage();
  await seed.goto(`${site.url}style.css`);
  await seed.evaluate((texts) => {
    for (const [k, v] of Object.entries(texts)) localStorage.setItem(k, v);
  }, stored);
  await seed.close();
  const floorSite = await serveFloor(floorPage(site.url));
  const ready = [];
  const floor = [];
  const seasoned = [];
  for (let i = 0; i < RUNS + WARMUP; i++) {
    const tApp = await loadTime(context, `${site.url}?v=bench${i}`, 'vexaro-ready');
    const tFloor = await loadTime(context, `${floorSite.url}?run=${i}`, 'floor-ready');
    const tLearner = await loadTime(learner, `${site.url}?v=learner${i}`, 'vexaro-ready');
    if (i >= WARMUP) {
      ready.push(tApp);
      floor.push(tFloor);
      seasoned.push(tLearner);
    }
  }
  // The learner's figure counts only if the profile still holds that progress.
  const check = await learner.newPage();
  await check.goto(`${site.url}style.css`);
  const left = await check.evaluate((k) => (localStorage.getItem(k) || '').length, storeKey);
  await check.close();
  if (left < stored[storeKey].length * 0.9) throw new Error(`the learner's store shrank to ${left} characters`);
  const line = (id, figure, xs) =>
    console.log(JSON.stringify({ id, figure, median_ms: +median(xs).toFixed(3), runs: xs.length }));
  line('ready', 'first route rendered (navigation → vexaro-ready)', ready);
  line('floor', 'question data script alone (navigation → data/questions.js run)', floor);
  line(
    'learner',
    `first route rendered with a seasoned learner's progress (${storeKey} ${kib(storeKey)} KiB, ${planKey} ${kib(planKey)} KiB)`,
    seasoned,
  );
  floorSite.close();
  await formFigures(browser);
} finally {
  await browser.close();
  await site.stop();
}

/**
 * The first route with the start in each form the build writes (tools/webbuild.mjs --start=):
 * the site as built (wrap), and the same site with app.js built plain and with the compile hint.
 */
async function formFigures(browser) {
  const dir = process.env.VEXARO_BENCH_FORM_SITES;
  const sites = { wrap: path.join(ROOT, 'build/site'), plain: path.join(dir || '', 'site-plain'), hint: path.join(dir || '', 'site-hint') };
  if (!dir || !Object.values(sites).every((d) => fs.existsSync(path.join(d, 'app.js')))) {
    console.error('page-ready: no site of the other start forms (make bench builds them)');
    return;
  }
  const forms = Object.keys(sites);
  const servers = {};
  for (const k of forms) servers[k] = await serveStatic(sites[k], 0, { noWorker: true });
  const times = Object.fromEntries(forms.map((k) => [k, []]));
  const fresh = async (url) => {
    const c = await browser.newContext();
    const t = await loadTime(c, url, 'vexaro-ready');
    await c.close();
    return t;
  };
  try {
    for (let i = 0; i < RUNS + WARMUP; i++) {
      // Which goes first turns, so that none always meets a warmer machine.
      for (let j = 0; j < forms.length; j++) {
        const k = forms[(i + j) % forms.length];
        const t = await fresh(`${servers[k].url}?v=${k}${i}`);
        if (i >= WARMUP) times[k].push(t);
      }
    }
  } finally {
    await Promise.all(Object.values(servers).map((s) => s.close()));
  }
  const line = (id, figure, xs) =>
    console.log(JSON.stringify({ id, figure, median_ms: +median(xs).toFixed(3), runs: xs.length }));
  const at = '(static server, fresh context)';
  line('start-wrap', `first route rendered, the start's functions written as expressions by the build, as shipped ${at}`, times.wrap);
  line('start-hint', `first route rendered, app.js with the compile hint instead ${at}`, times.hint);
  line('start-plain', `first route rendered, app.js as the source is ${at}`, times.plain);
}
