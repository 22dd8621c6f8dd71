// PNGs of every exam-room screen into build/screenshots/: login, running exam (also by keyboard,
// with a focused answer, the focused grid and the key hint), confirmation, result and review; wide (1280×880) and narrow (390×844), light and dark; the exam on an
// illustrated question at 1366×768 and 1280×720. Also the exam list with passed and failed
// cells, and the class picker over it.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, seedStore } from '../lib/browser.mjs';
import { startSite } from '../lib/launcher.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const OUT = path.join(ROOT, 'build/screenshots');
fs.mkdirSync(OUT, { recursive: true });

const SIZES = { wide: { width: 1280, height: 880 }, narrow: { width: 390, height: 844 } };

async function shoot(browser, site, { size, theme, cls = 'B', mode = 'now', tag }) {
  const ctx = await browser.newContext({ viewport: SIZES[size] });
  await seedStore(ctx, {
    cls,
    mode,
    theme,
    ans: {},
    saved: [],
    exams: {},
    history: [],
    sbd: '123',
    name: 'Nguyễn Văn Bình',
  });
  const page = await ctx.newPage();
  await page.clock.install();
  const file = (screen) => path.join(OUT, `examroom-${tag}-${screen}.png`);
  await page.goto(site.url + '#/exam?n=3');
  await page.waitForSelector('.lg-win');
  await page.screenshot({ path: file('login') });
  await page.click('#lgChk');
  await page.screenshot({ path: file('login-checked') });
  await page.click('#lgGo');
  await page.waitForSelector('.ex');
  // Answer a few questions, the fourth with an illustration if the exam has one.
  for (let k = 0; k < 6; k++) {
    await page.click(`.ex-c[data-k="${k}"] .ab[data-a="${(k % 2) + 1}"]`);
  }
  const withImg = await page.evaluate(() => {
    const e = document.querySelectorAll('.ex-c');
    return e.length;
  });
  await page.clock.runFor(65_000);
  await page.click(`.ex-c[data-k="${Math.min(6, withImg - 1)}"] b`);
  await page.screenshot({ path: file('exam') });
  // By keyboard: Tab into the answers, ↓ to the second one; its ring and the key hint show.
  await page.keyboard.press('Tab');
  await page.keyboard.press('ArrowDown');
  await page.screenshot({ path: file('exam-keys') });
  await page.keyboard.press('Tab');
  await page.screenshot({ path: file('exam-keys-grid') });
  await page.keyboard.press('F10');
  await page.screenshot({ path: file('confirm') });
  await page.click('#mYes');
  await page.waitForSelector('.rd');
  await page.screenshot({ path: file('result') });
  // The review shows the explanations, which come after the first page. (The installed clock
  // hides the performance marks, so the data itself is waited for.)
  await page.waitForFunction(() => Array.isArray(window.TIPS));
  await page.click('#rdView');
  await page.click('.ex-c[data-k="1"] b');
  await page.screenshot({ path: file('review') });
  await ctx.close();
}

async function shootList(browser, site, { size, theme, tag }) {
  const ctx = await browser.newContext({ viewport: SIZES[size] });
  const t = Date.UTC(2026, 0, 5);
  await ctx.addInitScript(
    (s) => localStorage.setItem('vexaro_v1', JSON.stringify(s)),
    {
      cls: 'B',
      mode: 'now',
      theme,
      ans: {},
      saved: [],
      exams: {
        'B|now|1': { score: 28, total: 30, pass: true, t },
        'B|now|2': { score: 26, total: 30, pass: false, t },
        'B|y27|3': { score: 30, total: 30, pass: true, t },
      },
      history: [],
    },
  );
  const page = await ctx.newPage();
  const file = (screen) => path.join(OUT, `examlist-${tag}-${screen}.png`);
  await page.goto(site.url + '#/exams');
  await page.waitForSelector('.exam-grid');
  await page.screenshot({ path: file('list'), fullPage: true });
  await page.click('#chg');
  await page.hover('#pc .chip[data-k="C1E"]');
  await page.screenshot({ path: file('picker') });
  await ctx.close();
}

/**
 * The exam at a laptop size on the illustrated four-answer question with the most text among
 * class B's fixed exams, which must show all four answers beside its picture.
 */
async function shootIllustrated(browser, site, { width, height }) {
  const ctx = await browser.newContext({ viewport: { width, height } });
  await seedStore(ctx, { cls: 'B', mode: 'now', sbd: '123', name: 'Nguyễn Văn Bình' });
  const page = await ctx.newPage();
  await page.clock.install();
  await page.goto(site.url + '#/exam?n=1');
  await page.waitForSelector('.lg-win');
  const [n, k] = await page.evaluate(() => {
    const { buildExam, CLASSES, QBY } = globalThis.__vexaro;
    const b = CLASSES.find((r) => r.k === 'B');
    const len = (q) => q.text.length + q.answers.join('').length;
    let best = [1, 0, -1];
    for (let n = 1; n <= 20; n++) {
      buildExam(b, 'now', n).forEach((id, k) => {
        const q = QBY[id];
        if (q.img && q.answers.length === 4 && len(q) > best[2]) best = [n, k, len(q)];
      });
    }
    return best;
  });
  await page.goto(site.url + '#/exam?n=' + n);
  await page.waitForSelector('.lg-win');
  await page.click('#lgChk');
  await page.click('#lgGo');
  await page.waitForSelector('.ex');
  await page.click(`.ex-c[data-k="${k}"] b`);
  await page.waitForFunction(() => document.querySelector('.ex-img img')?.complete);
  await page.mouse.move(0, 0);
  await page.screenshot({ path: path.join(OUT, `examroom-illustrated-${width}x${height}.png`) });
  await ctx.close();
}

const site = await startSite();
const browser = await launchBrowser();
try {
  await shoot(browser, site, { size: 'wide', theme: 'light', tag: 'wide' });
  await shoot(browser, site, { size: 'narrow', theme: 'light', tag: 'narrow' });
  await shoot(browser, site, { size: 'wide', theme: 'dark', tag: 'dark' });
  await shoot(browser, site, { size: 'wide', theme: 'light', cls: 'DE', mode: 'y27', tag: 'wide-90' });
  await shoot(browser, site, { size: 'narrow', theme: 'dark', cls: 'A1', tag: 'narrow-a1' });
  await shootIllustrated(browser, site, { width: 1366, height: 768 });
  await shootIllustrated(browser, site, { width: 1280, height: 720 });
  await shootList(browser, site, { size: 'wide', theme: 'light', tag: 'wide' });
  await shootList(browser, site, { size: 'wide', theme: 'dark', tag: 'dark' });
  await shootList(browser, site, { size: 'narrow', theme: 'light', tag: 'narrow' });
} finally {
  await browser.close();
  await site.stop();
}
console.log('screenshots: exam room and exam list written to ' + path.relative(ROOT, OUT));
