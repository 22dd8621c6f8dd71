// Start-up of the page in headless Chromium: from navigation to the end of the start sequence
// (the page's performance mark "vexaro-ready"), against a bare page that loads only the
// question data script from the same server (the floor). Prints one JSON line per figure.
import http from 'node:http';
import { launchBrowser } from '../tests/lib/browser.mjs';
import { startSite } from '../tests/lib/launcher.mjs';
import { median } from './lib/stats.mjs';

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

const site = await startSite();
const browser = await launchBrowser();
try {
  const context = await browser.newContext();
  const floorSite = await serveFloor(floorPage(site.url));
  const ready = [];
  const floor = [];
  for (let i = 0; i < RUNS + WARMUP; i++) {
    const a = await context.newPage();
    await a.goto(`${site.url}?v=bench${i}`);
    const tApp = await markTime(a, 'vexaro-ready');
    await a.close();
    const b = await context.newPage();
    await b.goto(`${floorSite.url}?run=${i}`);
    const tFloor = await markTime(b, 'floor-ready');
    await b.close();
    if (i >= WARMUP) {
      ready.push(tApp);
      floor.push(tFloor);
    }
  }
  const line = (id, figure, xs) =>
    console.log(JSON.stringify({ id, figure, median_ms: +median(xs).toFixed(3), runs: xs.length }));
  line('ready', 'first route rendered (navigation → vexaro-ready)', ready);
  line('floor', 'question data script alone (navigation → data/questions.js run)', floor);
  floorSite.close();
} finally {
  await browser.close();
  await site.stop();
}
