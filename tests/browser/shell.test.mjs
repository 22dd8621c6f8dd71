// The page frame in a real browser: default route, hash parameters, key filter, class picker,
// theme, scrolling, the debug hook and opening the page from disk.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { watchErrors, withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();
const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const hashOf = (page) => page.evaluate(() => location.hash);

test('no hash, "#/" and unknown paths open the exam room for the last chosen exam', async () => {
  const cases = [
    ['', null, '1'],
    ['#/', null, '1'],
    ['#/nowhere?n=4', null, '1'],
    ['', { lastDe: '7' }, '7'],
    ['#/exams/x', { lastDe: 'r' }, 'r'],
  ];
  for (const [hash, store, de] of cases) {
    await withPage(env.open(hash, store, { wait: '.lg-win' }), async (t) => {
      assert.equal(await t.page.inputValue('#lgDe'), de, `${hash} ${JSON.stringify(store)}`);
      assert.ok(await t.page.evaluate(() => document.body.classList.contains('exam-mode')));
      assert.equal(await t.page.locator('.topbar').isVisible(), false);
    });
  }
});

test('malformed escapes in the address still render the page', async () => {
  for (const hash of ['#/exam?n=%E1%BB', '#/search?s=%', '#/review?set=%zz&i=2']) {
    await withPage(env.open(hash, null), async (t) => {
      assert.ok((await t.page.locator('#app > *').count()) > 0, hash);
    });
  }
});

test('keys held with Ctrl, Alt or Meta never reach the page handler; Shift does', async () => {
  await withPage(env.open('#/exam?n=2', null, { wait: '.lg-win' }), async (t) => {
    const { page } = t;
    for (const k of ['Control+Enter', 'Alt+Enter', 'Meta+Enter']) {
      await page.keyboard.press(k);
      assert.equal(await page.locator('.lg-state').count(), 0, k);
    }
    await page.keyboard.press('Shift+Enter');
    assert.equal(await page.locator('.lg-state').innerText(), 'CHƯA THI');
    // Routing clears the handler: Enter on another page does nothing to the store.
    await env.go(page, '#/exams', '.exam-grid');
    await page.keyboard.press('Enter');
    assert.equal(await hashOf(page), '#/exams');
  });
});

test('class picker: chips, description on hover, choice redraws the page; backdrop and "Đóng" only close', async () => {
  await withPage(env.open('#/exams', null, { wait: '.exam-grid' }), async (t) => {
    const { page } = t;
    assert.equal(await page.locator('#clsPillName').innerText(), 'B');
    const desc = (k) =>
      page.evaluate((k) => globalThis.__vexaro.CLASSES.find((c) => c.k === k).desc, k);
    await page.click('#clsPill');
    assert.equal(await page.locator('#modal h2').innerText(), 'Chọn hạng giấy phép lái xe');
    const keys = await page.locator('#pc .chip').allInnerTexts();
    assert.deepEqual(keys, await page.evaluate(() => globalThis.__vexaro.CLASSES.map((c) => c.k)));
    assert.equal(await page.locator('#pc .chip.on').innerText(), 'B');
    assert.equal(await page.locator('#pcd').innerText(), await desc('B'));
    assert.equal(await page.getAttribute('#pc .chip[data-k="D1"]', 'title'), await desc('D1'));
    await page.hover('#pc .chip[data-k="D1"]');
    assert.equal(await page.locator('#pcd').innerText(), await desc('D1'));
    await page.mouse.move(5, 5);
    assert.equal(await page.locator('#pcd').innerText(), await desc('D1'));
    // Backdrop: closes, no change (after the 400 ms in which it takes the opening double click).
    await page.waitForTimeout(400);
    await page.mouse.click(3, 300);
    assert.match(await page.getAttribute('#modal', 'class'), /\bhidden\b/);
    assert.equal(await page.locator('#modal').innerHTML(), '');
    await page.click('#clsPill');
    await page.click('#modal #mNo');
    assert.match(await page.getAttribute('#modal', 'class'), /\bhidden\b/);
    assert.equal((await env.stored(page)).cls ?? 'B', 'B');
    // A choice: stored, pill updated, page redrawn scrolled to the top.
    await page.evaluate(() => window.scrollTo(0, 200));
    await page.click('#clsPill');
    await page.click('#pc .chip[data-k="C1"]');
    assert.equal((await env.stored(page)).cls, 'C1');
    assert.equal(await page.locator('#clsPillName').innerText(), 'C1');
    assert.equal(await page.locator('main h1').innerText(), 'Thi thử hạng C1');
    assert.equal(await page.evaluate(() => window.scrollY), 0);
  });
});

test('theme: the system preference while unset, then the stored choice across a restart', async () => {
  const dark = { wait: '.exam-grid', context: { colorScheme: 'dark' } };
  await withPage(env.open('#/exams', null, dark), async ({ page }) => {
    const theme = () => page.evaluate(() => document.documentElement.dataset.theme);
    assert.equal(await theme(), 'dark');
    await page.click('#themeBtn');
    assert.equal(await theme(), 'light');
    assert.equal((await env.stored(page)).theme, 'light');
    await page.reload();
    await page.waitForSelector('.exam-grid');
    assert.equal(await theme(), 'light');
    await page.click('#themeBtn');
    assert.equal(await theme(), 'dark');
    assert.equal((await env.stored(page)).theme, 'dark');
    assert.equal(
      await page.$eval('.topbar', (el) => getComputedStyle(el).backgroundColor),
      'rgb(13, 43, 77)',
    );
  });
});

test('routing scrolls to the top except for a kept study page', async () => {
  await withPage(env.open('#/exams', null, { wait: '.exam-grid' }), async ({ page }) => {
    await page.addStyleTag({ content: 'main{min-height:5000px}' });
    const scrolled = async (hash) => {
      await page.evaluate(() => window.scrollTo(0, 600));
      await env.go(page, hash);
      return page.evaluate(() => window.scrollY);
    };
    // The study page may bring its card into view itself; the router leaves the position alone.
    assert.ok((await scrolled('#/review?set=liet&keep=1')) > 0);
    assert.equal(await scrolled('#/review?set=liet'), 0);
    assert.equal(await scrolled('#/stats'), 0);
  });
});

test('start: the debug hook, the ready mark and the held install prompt', async () => {
  await withPage(env.open('', null, { wait: '.lg-win' }), async ({ page }) => {
    const hook = await page.evaluate(() => {
      const h = globalThis.__vexaro;
      const c = h.CLASSES.find((r) => r.k === 'B');
      return {
        keys: Object.keys(h).sort(),
        n: h.buildExam(c, 'now', 1).length,
        spec: h.spec(c, 'now'),
        bank: h.bankQs(c).length,
        q1: h.QBY[1].id,
        ready: performance.getEntriesByName('vexaro-ready').length,
      };
    });
    assert.deepEqual(hook.keys, ['CLASSES', 'QBY', 'bankQs', 'buildExam', 'distFor', 'examSession', 'isLiet', 'spec']);
    assert.equal(hook.n, 30);
    assert.deepEqual(hook.spec, { n: 30, t: 20, pass: 27 });
    assert.equal(hook.bank, 600);
    assert.equal(hook.q1, 1);
    assert.equal(hook.ready, 1);
    const prevented = await page.evaluate(() => {
      const ev = new Event('beforeinstallprompt', { cancelable: true });
      window.dispatchEvent(ev);
      return ev.defaultPrevented;
    });
    assert.equal(prevented, true);
  });
});

/** Opens the built page from disk in a new context, in the shape `withPage` takes. */
async function openFromDisk() {
  const ctx = await env.browser.newContext();
  const page = await ctx.newPage();
  const w = watchErrors(page);
  await page.goto(pathToFileURL(path.join(ROOT, 'build/site/index.html')).href);
  await page.waitForSelector('.lg-win');
  return { page, check: w.check, close: () => ctx.close() };
}

test('opened from disk, the page starts in the exam room and runs an exam', async () => {
  await withPage(openFromDisk(), async ({ page }) => {
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.ex');
    assert.equal(await page.locator('.ex-c').count(), 30);
    await page.keyboard.press('1');
    await page.keyboard.press('F10');
    await page.click('#mYes');
    await page.waitForSelector('.rd');
    const s = await page.evaluate(() => JSON.parse(localStorage.getItem('vexaro_v1')));
    assert.equal(s.history.length, 1);
  });
});

test('opened from disk, every page loads its script and draws', async () => {
  await withPage(openFromDisk(), async ({ page }) => {
    // [address, an element the page draws, its text]
    const cases = [
      ['#/home', '.tiles', ''],
      ['#/review?set=liet', '#study', ''],
      ['#/search', '#app h1', 'Tra cứu câu hỏi'],
      ['#/stats', '#app h1', 'Thống kê hạng'],
      ['#/about', '#app h1', 'Cấu trúc đề'],
      // From disk the install help opens the page's own file.
      ['#/about', 'section.card p', 'Máy tính: mở file index.html bằng Chrome/Edge'],
      ['#/exams', '.exam-cell', ''],
      ['#/tips', '#app h1', 'Mẹo ghi nhớ'],
      ['#/print?set=liet', '#prGo', ''],
      ['#/class', '#app h1', 'Lớp học'],
    ];
    for (const [hash, sel, text] of cases) {
      await page.evaluate((h) => (location.hash = h), hash);
      await page.waitForFunction(
        ([s, t]) => [...document.querySelectorAll(s)].some((e) => e.textContent.includes(t)),
        [sel, text],
      );
    }
    // Each page's script came from disk, once, the exam screen's and the script they share.
    const scripts = await page.evaluate(() => [...document.querySelectorAll('script[src^="pages/"]')].map((s) => s.src));
    assert.deepEqual(
      scripts.map((s) => s.replace(/.*\//, '')).sort(),
      ['about', 'common', 'exam', 'exams', 'home', 'print', 'roster', 'search', 'stats', 'study', 'tips'].map((n) => n + '.js'),
    );
    assert.ok(scripts.every((s) => s.startsWith('file:')), scripts.join());
  });
});
