// The exam room's layout rules measured in the browser: grid rows and the wide variant, the
// narrow-screen and short-window rules, the illustration's height limit, both themes alike.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();

/** Opens the login window of exam `n` for class `k` and structure `mode`, and enters the exam. */
async function exam(k, mode, { width = 1280, height = 880, theme = '', n = '1' } = {}) {
  const t = await env.open(`#/exam?n=${n}`, { cls: k, mode, theme }, { width, height, wait: '.lg-win' });
  await t.page.click('#lgChk');
  await t.page.click('#lgGo');
  await t.page.waitForSelector('.ex');
  return t;
}

const box = (page, sel) => page.locator(sel).first().boundingBox();
const css = (page, sel, prop) =>
  page.$eval(sel, (el, p) => getComputedStyle(el).getPropertyValue(p), prop);

test('grid rows by exam size; the wide variant above 30 questions', async () => {
  const cases = [
    ['A1', 'now', 25, 13, false],
    ['B', 'now', 30, 15, false],
    ['DE', 'y27', 90, 30, true],
  ];
  for (const [k, mode, count, rows, wide] of cases) {
    await withPage(exam(k, mode), async (t) => {
      const { page } = t;
      assert.equal(await page.locator('.ex-c').count(), count, k);
      assert.equal(await page.$eval('.ex', (el) => el.classList.contains('ex-w')), wide, k);
      const tracks = (await css(page, '.ex-grid', 'grid-template-rows')).trim().split(/\s+/);
      assert.equal(tracks.length, rows, `${k} rows`);
      assert.equal(tracks[0], wide ? '34px' : '38px');
      assert.equal(Math.round((await box(page, '.ex-right')).width), wide ? 340 : 236);
      // Column by column: question 2 under question 1, question rows+1 at the top of column 2.
      const c1 = await box(page, '.ex-c[data-k="0"]');
      const c2 = await box(page, '.ex-c[data-k="1"]');
      const top2 = await box(page, `.ex-c[data-k="${rows}"]`);
      assert.ok(c2.y > c1.y && Math.abs(c2.x - c1.x) < 1, `${k} second cell below the first`);
      assert.ok(Math.abs(top2.y - c1.y) < 1 && top2.x > c1.x, `${k} column two starts on top`);
    });
  }
});

test('narrow rules at 820 px, none at 821 px', async () => {
  for (const [width, narrow] of [
    [820, true],
    [821, false],
  ]) {
    await withPage(exam('B', 'now', { width, height: 900 }), async (t) => {
      const { page } = t;
      const right = await box(page, '.ex-right');
      const q = await box(page, '.ex-q');
      assert.equal(right.y + right.height <= q.y, narrow, `${width}: right column first`);
      assert.equal(await page.locator('.ex-nav').isVisible(), narrow);
      assert.equal(await page.locator('.ex-qt .ex-tag').isVisible(), narrow);
      assert.equal(await css(page, '.ex-grid', 'grid-auto-flow'), narrow ? 'row' : 'column');
      assert.equal(await css(page, '#timer', 'font-size'), narrow ? '24px' : '32px');
      if (narrow) {
        assert.ok((await box(page, '.ex-grid')).height <= 96);
        await page.click('#next');
        assert.match(await page.locator('.ex-c[data-k="1"]').getAttribute('class'), /\bcur\b/);
        await page.click('#prev');
        assert.match(await page.locator('.ex-c[data-k="0"]').getAttribute('class'), /\bcur\b/);
      }
      // The frame's narrow rules on an ordinary page.
      await env.go(page, '#/exams', '.exam-grid');
      assert.equal(await css(page, 'main', 'padding-left'), narrow ? '10px' : '16px');
      assert.equal(await page.locator('.brand-text small').isVisible(), !narrow);
    });
  }
});

test('short wide windows: 1280×800 applies the rule, 1280×821 does not', async () => {
  for (const [height, short] of [
    [800, true],
    [821, false],
  ]) {
    await withPage(exam('B', 'now', { height }), async (t) => {
      const { page } = t;
      assert.equal(await css(page, '.ex-info', 'min-height'), short ? '92px' : '110px');
      assert.equal(Math.round((await box(page, '.ex-brand .avatar')).width), short ? 52 : 64);
    });
  }
});

test('illustration height limit at 700, 600 and 1000 px high windows', async () => {
  for (const [height, limit] of [
    [700, 220],
    [600, 150],
    [1000, 440],
  ]) {
    const t = await exam('B', 'now', { height });
    const { page } = t;
    try {
      const k = await page.evaluate(() => {
        const { buildExam, CLASSES, QBY } = globalThis.__vexaro;
        const ids = buildExam(CLASSES.find((r) => r.k === 'B'), 'now', 1);
        return ids.findIndex((id) => QBY[id].img);
      });
      assert.ok(k >= 0, 'exam 1 of class B has an illustration');
      await page.click(`.ex-c[data-k="${k}"] b`);
      await page.waitForSelector('.ex-img img');
      assert.equal(await css(page, '.ex-img img', 'max-height'), `${limit}px`);
      assert.ok((await page.getAttribute('.ex-img img', 'alt')) === `Hình câu ${k + 1}`);
      t.check();
    } finally {
      await t.close();
    }
  }
});

test('the exam room looks the same in the light and the dark theme', async () => {
  const look = async (theme) => {
    const t = await exam('B', 'now', { theme });
    const { page } = t;
    try {
      // The pointer left over an answer row by the last click would colour it by hover.
      await page.mouse.move(0, 0);
      const sels = ['body', '.ex', '.ex-q', '.ex-right', '.ex-c', '#submit', '.ex-status', '.ex-a'];
      const out = {};
      for (const s of sels) {
        out[s] = await page.$eval(s, (el) => {
          const c = getComputedStyle(el);
          return [c.backgroundColor, c.backgroundImage, c.color, c.fontFamily].join(' | ');
        });
      }
      await page.keyboard.press('F10');
      out.box = await page.$eval('#modal .box', (el) => getComputedStyle(el).backgroundColor);
      t.check();
      return out;
    } finally {
      await t.close();
    }
  };
  const light = await look('light');
  const dark = await look('dark');
  assert.deepEqual(dark, light);
  assert.equal(light.box, 'rgb(255, 255, 255)');
});

test('moving by keys keeps the current cell in view where the grid scrolls', async () => {
  for (const [width, height] of [
    [1280, 700],
    [390, 844],
  ]) {
    const t = await exam('DE', 'y27', { width, height });
    const { page } = t;
    const shown = (k) =>
      page.evaluate((k) => {
        const g = document.querySelector('.ex-grid').getBoundingClientRect();
        const c = document.querySelector(`.ex-c[data-k="${k}"]`).getBoundingClientRect();
        return c.top >= g.top - 0.5 && c.bottom <= g.bottom + 0.5;
      }, k);
    try {
      assert.equal(await shown(29), false, 'question 30 starts out of view');
      for (let i = 0; i < 29; i++) await page.keyboard.press('ArrowDown');
      assert.match(await page.locator('.ex-c[data-k="29"]').getAttribute('class'), /\bcur\b/);
      assert.equal(await shown(29), true, `${width}: question 30 in view`);
      for (let i = 0; i < 29; i++) await page.keyboard.press('PageUp');
      assert.equal(await shown(0), true, `${width}: question 1 in view again`);
      t.check();
    } finally {
      await t.close();
    }
  }
});
