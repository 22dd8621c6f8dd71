// PNGs of moving progress into build/screenshots/: the import preview, the hand-over code with its
// QR code, a printed list and a printed result (under print media), wide and narrow, light and dark.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, seedStore } from '../lib/browser.mjs';
import { startSite } from '../lib/launcher.mjs';
import { fullStore } from '../web/full-store.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const OUT = path.join(ROOT, 'build/screenshots');
fs.mkdirSync(OUT, { recursive: true });

const SIZES = { wide: { width: 1280, height: 880 }, narrow: { width: 390, height: 844 } };

async function shoot(browser, site, keys, size, theme) {
  const ctx = await browser.newContext({ viewport: SIZES[size] });
  const { store, plan } = fullStore({ seed: 5, keys });
  await seedStore(ctx, { ...store, theme });
  await ctx.addInitScript((p) => {
    if (!localStorage.getItem('vexaro_plan_v1')) localStorage.setItem('vexaro_plan_v1', JSON.stringify(p));
  }, plan);
  const page = await ctx.newPage();
  const file = (screen) => path.join(OUT, `transfer-${size}-${theme}-${screen}.png`);
  const go = async (hash, sel) => {
    await page.evaluate((h) => (location.hash = h), hash);
    await page.waitForSelector(sel);
  };
  await page.goto(site.url + '#/stats');
  await page.waitForSelector('.transfer');
  await page.locator('.transfer').scrollIntoViewIfNeeded();
  await page.screenshot({ path: file('section') });

  await page.click('#trCode');
  await page.waitForSelector('.ho-qr svg');
  const code = await page.$eval('#hoCode', (t) => t.value);
  await page.screenshot({ path: file('code') });
  await page.click('#mNo');

  await page.click('#trPaste');
  await page.fill('#ciText', code);
  await page.click('#ciGo');
  await page.waitForSelector('#impMerge');
  await page.screenshot({ path: file('import-preview') });
  await page.click('#mNo');

  await go('#/print?set=liet', '.pr-item');
  await page.waitForFunction(() => [...document.images].every((i) => i.complete));
  await page.screenshot({ path: file('print-liet-screen') });
  await page.emulateMedia({ media: 'print' });
  await page.screenshot({ path: file('print-liet'), fullPage: size === 'wide' });
  await page.emulateMedia({ media: 'screen' });
  await ctx.close();
}

/** The printed result of an exam answered wrongly at every fifth question. */
async function shootResult(browser, site) {
  const ctx = await browser.newContext({ viewport: SIZES.wide });
  await seedStore(ctx, { sbd: '000777', name: 'Trần Thị Bình' });
  const page = await ctx.newPage();
  await page.goto(site.url + '#/exam?n=3');
  await page.click('#lgChk');
  await page.click('#lgGo');
  await page.waitForSelector('.ex');
  const keys = await page.evaluate(() => {
    const { buildExam, CLASSES, QBY } = globalThis.__vexaro;
    return buildExam(CLASSES.find((c) => c.k === 'B'), 'now', 3).map((id) => QBY[id].correct);
  });
  for (let k = 0; k < keys.length; k++) {
    await page.keyboard.press(String(k % 5 === 4 ? (keys[k] === 1 ? 2 : 1) : keys[k]));
    await page.keyboard.press('ArrowDown');
  }
  await page.click('#submit');
  await page.click('#mYes');
  await page.waitForSelector('.rd');
  await page.screenshot({ path: path.join(OUT, 'transfer-result-dialog.png') });
  await page.click('#rdPrint');
  await page.waitForSelector('.pr-result');
  await page.emulateMedia({ media: 'print' });
  await page.setViewportSize({ width: 794, height: 1123 });
  await page.screenshot({ path: path.join(OUT, 'transfer-print-result.png'), fullPage: true });
  await ctx.close();
}

const site = await startSite();
const browser = await launchBrowser();
try {
  const probe = await browser.newPage();
  await probe.goto(site.url + '#/home');
  await probe.waitForSelector('#app > *');
  const keys = await probe.evaluate(() => Object.fromEntries(globalThis.QUESTIONS.map((q) => [q.id, q.correct])));
  await probe.close();
  for (const size of Object.keys(SIZES)) {
    for (const theme of ['light', 'dark']) await shoot(browser, site, keys, size, theme);
  }
  await shootResult(browser, site);
  console.log('screenshots: transfer-*.png in ' + path.relative(ROOT, OUT));
} finally {
  await browser.close();
  await site.stop();
}
