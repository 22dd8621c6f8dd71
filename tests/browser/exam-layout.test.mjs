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
      // The illustrated question with the least text, so that the pane has room beyond the limit.
      const k = await page.evaluate(() => {
        const { buildExam, CLASSES, QBY } = globalThis.__vexaro;
        const ids = buildExam(CLASSES.find((r) => r.k === 'B'), 'now', 1);
        const len = (q) => q.text.length + q.answers.join('').length;
        let best = -1;
        ids.forEach((id, k) => {
          if (QBY[id].img && (best < 0 || len(QBY[id]) < len(QBY[ids[best]]))) best = k;
        });
        return best;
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

/**
 * Puts question ids `ids` into the running session through the debug hook and shows question
 * `i` (a key press redraws the screen).
 */
function inject(page, ids, i = 0) {
  return page.evaluate(
    ([ids, i]) => {
      const e = globalThis.__vexaro.examSession();
      e.ids = ids;
      e.i = i + 1;
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowUp' }));
    },
    [ids, i],
  );
}

/** Opens exam 1 of class B as `exam` does, the candidate's details in the store. */
async function examAs(name, sbd, size) {
  const t = await env.open('#/exam?n=1', { cls: 'B', mode: 'now', name, sbd }, { ...size, wait: '.lg-win' });
  await t.page.click('#lgChk');
  await t.page.click('#lgGo');
  await t.page.waitForSelector('.ex');
  return t;
}

test('every answer of every question of the bank shows in the pane without scrolling', { timeout: 240_000 }, async () => {
  // The candidate's name: none, or the longest the login takes, which wraps in the bottom band.
  for (const [name, sbd] of [
    ['', ''],
    ['NGUYỄN THỊ THANH HƯƠNG NGUYỄN THỊ THANH HƯ', 'WWWWWW'],
  ]) {
    await withPage(examAs(name, sbd, { width: 1366, height: 768 }), async (t) => {
      const { page } = t;
      const misses = [];
      for (const [width, height] of [
        [1366, 768],
        [1280, 720],
        [1280, 880],
      ]) {
        await page.setViewportSize({ width, height });
        // Exams of up to 30 questions and longer ones (the wide right column, a narrower pane).
        for (const size of [30, 90]) {
          const out = await page.evaluate(async (size) => {
            const v = globalThis.__vexaro;
            const e = v.examSession();
            const all = Object.keys(v.QBY).map(Number).sort((a, b) => a - b);
            const bad = [];
            for (let c = 0; c < all.length; c += size) {
              e.ids = all.slice(c, c + size);
              e.i = -1;
              for (const id of e.ids) {
                document.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowDown' }));
                const img = document.querySelector('.ex-img img');
                if (img) await img.decode();
                const pane = document.querySelector('.ex-q');
                const r = pane.getBoundingClientRect();
                const top = r.top + pane.clientTop;
                const bottom = top + pane.clientHeight;
                const rows = [...document.querySelectorAll('.ex-a')].map((a) => a.getBoundingClientRect());
                // In the pane, and the pane in the window (which does not scroll).
                const seen = Math.min(bottom, window.innerHeight);
                const out = rows.some((a) => a.top < top - 0.5 || a.bottom > seen + 0.5);
                if (out || pane.scrollTop !== 0 || window.scrollY !== 0 || rows.length !== v.QBY[id].answers.length) bad.push(id);
              }
            }
            return { bad, seen: all.length };
          }, size);
          assert.equal(out.seen, 600);
          if (out.bad.length) misses.push(`${width}×${height}, ${size} questions: ${out.bad.join(' ')}`);
        }
      }
      assert.deepEqual(misses, [], name ? 'a long name' : 'no name');
    });
  }
});

test('a new question starts at the top of the pane and never shows the picture of another', async () => {
  await withPage(exam('B', 'now', { width: 900, height: 480 }), async (t) => {
    const { page, ctx } = t;
    // Two illustrated questions with long texts (the pane scrolls at this height), then one without.
    const ids = await page.evaluate(() => {
      const { QBY } = globalThis.__vexaro;
      const qs = Object.values(QBY);
      const len = (q) => q.text.length + q.answers.join('').length;
      const pics = qs.filter((q) => q.img).sort((a, b) => len(b) - len(a));
      const a = pics[0];
      const b = pics.find((q) => q !== a && q.img !== a.img);
      return [a.id, b.id, qs.find((q) => !q.img).id];
    });
    await inject(page, ids, 0);
    await page.waitForFunction(() => document.querySelector('.ex-img img').complete);
    const first = await page.getAttribute('.ex-img img', 'src');
    const scrolled = await page.$eval('.ex-q', (p) => {
      p.scrollTop = p.scrollHeight;
      return p.scrollTop;
    });
    assert.ok(scrolled > 0, 'the pane scrolls');

    // The next picture is held back. Until it arrives the pane paints no picture: it looks the
    // same with its images hidden. (An image element whose source
    // changes keeps painting its old picture, though the page reads it as not loaded.)
    let release;
    const held = new Promise((r) => (release = r));
    await ctx.route(/\/img\//, async (route) => {
      if (route.request().url().endsWith(first)) return route.continue();
      await held;
      return route.continue();
    });
    await page.keyboard.press('ArrowDown');
    const spot = await page.locator('.ex-q').boundingBox();
    assert.equal(await page.$eval('.ex-q', (p) => p.scrollTop), 0);
    const second = await page.getAttribute('.ex-img img', 'src');
    assert.notEqual(second, first);
    await page.mouse.move(0, 0);
    const painted = await page.screenshot({ clip: spot });
    const hide = await page.addStyleTag({ content: '.ex-q img { visibility: hidden }' });
    assert.ok(painted.equals(await page.screenshot({ clip: spot })), 'no picture while the next one loads');
    await hide.evaluate((el) => el.remove());
    release();
    await page.waitForFunction(() => document.querySelector('.ex-img img').naturalWidth > 0);
    assert.ok((await page.$eval('.ex-img img', (i) => i.currentSrc)).endsWith(second));
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.locator('.ex-q img').count(), 0);
  });
});

test('narrow screens: after "Câu sau" or "Câu trước" the question text is in view', async () => {
  await withPage(exam('B', 'now', { width: 390, height: 844 }), async (t) => {
    const { page } = t;
    // Two long questions (the page scrolls far to reach the buttons) and a short one.
    const ids = await page.evaluate(() => {
      const qs = Object.values(globalThis.__vexaro.QBY);
      const len = (q) => q.text.length + q.answers.join('').length + (q.img ? 600 : 0);
      const by = [...qs].sort((a, b) => len(b) - len(a));
      return [by[0].id, by[1].id, by[by.length - 1].id];
    });
    for (const [button, from] of [
      ['#next', 0],
      ['#prev', 1],
      ['#next', 1],
      ['#prev', 2],
    ]) {
      await inject(page, ids, from);
      await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
      await page.click(button);
      const [text, right, h] = await page.evaluate(() => [
        document.querySelector('.ex-qt').getBoundingClientRect().top,
        document.querySelector('.ex-right').getBoundingClientRect().bottom,
        window.innerHeight,
      ]);
      assert.ok(text >= right - 0.5 && text < h - 40, `${button} from ${from}: text at ${text}, column to ${right}`);
    }
  });
});

test('long names and numbers wrap inside their boxes; no page is wider than the window', async () => {
  const W = 'W'.repeat(40);
  const fits = (page) =>
    page.evaluate(() => {
      const bad = [];
      if (document.documentElement.scrollWidth > window.innerWidth) bad.push('page');
      for (const [inner, outer] of [
        ['.lg-info > *', '.lg-win'],
        ['.ex-info b', '.ex-info'],
        ['.rd-kv b', '.rd'],
      ]) {
        const o = document.querySelector(outer);
        if (!o) continue;
        const ob = o.getBoundingClientRect();
        for (const el of document.querySelectorAll(inner)) {
          const b = el.getBoundingClientRect();
          if (b.left < ob.left - 0.5 || b.right > ob.right + 0.5) bad.push(inner);
        }
      }
      return bad;
    });
  for (const [width, height] of [
    [390, 844],
    [1366, 768],
  ]) {
    const store = { cls: 'B', mode: 'now', name: W, sbd: 'WWWWWW' };
    await withPage(env.open('#/exam?n=1', store, { width, height, wait: '.lg-win' }), async (t) => {
      const { page } = t;
      const at = `${width} px`;
      assert.deepEqual(await fits(page), [], `${at}: login`);
      await page.click('#lgChk');
      assert.equal(await page.locator('.lg-name').innerText(), W);
      assert.deepEqual(await fits(page), [], `${at}: login checked`);
      await page.click('#lgGo');
      await page.waitForSelector('.ex');
      assert.deepEqual(await fits(page), [], `${at}: exam`);
      await page.keyboard.press('F10');
      await page.click('#mYes');
      await page.waitForSelector('.rd');
      assert.deepEqual(await fits(page), [], `${at}: result`);
    });
  }
});
