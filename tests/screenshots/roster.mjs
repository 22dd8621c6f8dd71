// PNGs of the class page into build/screenshots/: the class table with its hard questions, and
// the printed list of those questions, wide and narrow, light and dark.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, seedStore } from '../lib/browser.mjs';
import { startSite } from '../lib/launcher.mjs';
import { rng } from '../../web/core/generator.js';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const OUT = path.join(ROOT, 'build/screenshots');
fs.mkdirSync(OUT, { recursive: true });

const SIZES = { wide: { width: 1366, height: 900 }, narrow: { width: 390, height: 844 } };
const NAMES = ['Nguyễn Văn An', 'Trần Thị Bình', 'Lê Văn Cường', 'Phạm Thị Dung', 'Hoàng Văn Em', 'Vũ Thị Giang',
  'Đặng Văn Hùng', 'Bùi Thị Hoa', 'Đỗ Văn Khoa', 'Hồ Thị Lan', 'Ngô Văn Minh', 'Dương Thị Nga', '', 'Lý Văn Phúc'];

/** A class of made-up learners: some far along, some at risk, one still to be named. */
function classStore() {
  const r = rng(29);
  const int = (a, b) => a + Math.floor(r() * (b - a + 1));
  const now = Date.UTC(2026, 11, 29, 12, 0);
  const learners = NAMES.map((name, i) => {
    const total = i % 5 === 4 ? 250 : 600;
    const answered = int(40, total);
    const wrong = [...new Set(Array.from({ length: int(2, 40) }, () => int(1, 600)))].sort((a, b) => a - b);
    return {
      dev: 'dev' + String(i).padStart(5, '0'), name, exported: new Date(now).toISOString(), cls: total === 250 ? 'A1' : 'B',
      answered, total, learnt: int(0, answered), wrong,
      lietWrong: r() < 0.3 ? [wrong[0]] : [], exams: int(0, 12), passed: 0, chance: int(5, 97),
      chanceKind: answered < 60 ? 'ready' : 'pass', last: now - int(0, 9) * 86400000, weak: int(1, 6),
    };
  });
  for (const l of learners) l.passed = Math.min(l.exams, Math.round((l.exams * l.chance) / 100));
  return { v: 1, learners };
}

async function shoot(browser, site, size, theme) {
  const ctx = await browser.newContext({ viewport: SIZES[size] });
  await seedStore(ctx, { theme });
  await ctx.addInitScript((c) => localStorage.setItem('vexaro_class_v1', JSON.stringify(c)), classStore());
  const page = await ctx.newPage();
  const file = (screen) => path.join(OUT, `class-${size}-${theme}-${screen}.png`);
  await page.goto(site.url + '#/class');
  await page.waitForSelector('.ro-tbl');
  await page.locator('.ro-tbl').scrollIntoViewIfNeeded();
  await page.screenshot({ path: file('table') });
  await page.screenshot({ path: file('page'), fullPage: true });
  await page.evaluate(() => (location.hash = '#/print?set=class'));
  await page.waitForSelector('.pr-item');
  await page.emulateMedia({ media: 'print' });
  await page.screenshot({ path: file('print'), fullPage: size === 'wide' });
  await ctx.close();
}

const site = await startSite();
const browser = await launchBrowser();
try {
  for (const size of Object.keys(SIZES)) for (const theme of ['light', 'dark']) await shoot(browser, site, size, theme);
  console.log('screenshots: class-*.png in ' + path.relative(ROOT, OUT));
} finally {
  await browser.close();
  await site.stop();
}
