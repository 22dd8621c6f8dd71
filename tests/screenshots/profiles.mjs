// PNGs of the learner switcher into build/screenshots/: the header's button, the list of learners,
// the dialog that adds one, the PIN asked and the screen of a window waiting for it, wide and
// narrow, light and dark.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../lib/browser.mjs';
import { addLearner } from '../lib/learners.mjs';
import { startSite } from '../lib/launcher.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const OUT = path.join(ROOT, 'build/screenshots');
fs.mkdirSync(OUT, { recursive: true });

const SIZES = { wide: { width: 1366, height: 900 }, narrow: { width: 390, height: 844 } };
/** A family's and a computer room's names, a long one among them. */
const LEARNERS = [
  ['Nguyễn Thị Hồng Nhung', ''],
  ['Trần Văn Bình', '2468'],
  ['Lê Minh Khoa', ''],
  ['Phạm Thị Dung', '1357'],
];


async function shoot(browser, site, size, theme) {
  const ctx = await browser.newContext({ viewport: SIZES[size] });
  await ctx.addInitScript((t) => {
    if (!localStorage.getItem('vexaro_v1')) localStorage.setItem('vexaro_v1', JSON.stringify({ theme: t }));
  }, theme);
  const page = await ctx.newPage();
  const file = (screen) => path.join(OUT, `profiles-${size}-${theme}-${screen}.png`);
  await page.goto(site.url + '#/home');
  await page.waitForSelector('.hero');
  await page.screenshot({ path: file('home') });
  await page.click('#profBtn');
  await page.click('#pfAdd');
  await page.fill('#pfName', LEARNERS[0][0]);
  await page.screenshot({ path: file('add') });
  await page.click('#mNo');
  await page.click('#mNo');
  for (const [name, pin] of LEARNERS) {
    // Each learner's own theme: a new one follows the system, so it is set as the shot's.
    await addLearner(page, name, pin);
    if ((await page.getAttribute('html', 'data-theme')) !== theme) await page.click('#themeBtn');
  }
  await page.screenshot({ path: file('header') });
  await page.click('#profBtn');
  await page.screenshot({ path: file('list') });
  await page.locator('.pf-item', { hasText: 'Trần Văn Bình' }).click();
  await page.screenshot({ path: file('pin') });
  await page.fill('#pfPin', '2468');
  await page.click('#pfGo');
  await page.waitForSelector('#modal.hidden', { state: 'attached' });
  // A new window opens the last learner, who has a PIN.
  const w = await ctx.newPage();
  await w.goto(site.url + '#/home');
  await w.waitForSelector('.pf-lock');
  await w.screenshot({ path: file('lock') });
  await page.goto(site.url + '#/exam?n=1');
  await page.waitForSelector('#lgWho');
  await page.screenshot({ path: file('login') });
  await ctx.close();
}

const site = await startSite();
const browser = await launchBrowser();
try {
  for (const size of Object.keys(SIZES)) for (const theme of ['light', 'dark']) await shoot(browser, site, size, theme);
  console.log('screenshots: profiles-*.png in ' + path.relative(ROOT, OUT));
} finally {
  await browser.close();
  await site.stop();
}
