// A file of the app that fails to load, each in turn (the offline worker kept out, so the answer
// is the server's): the page says what failed in an alert that has the focus, and "Thử lại"
// loads it again in the same page once it can be had. The focus is never left on the page body.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();

/** Fails every request for `file` while `blocked.on` holds. */
function block(file, blocked) {
  return (ctx) =>
    ctx.route('**/' + file, (r) => (blocked.on ? r.fulfill({ status: 503, body: '' }) : r.continue()));
}

/** The console error a refused file leaves. */
const REFUSED = /^Failed to load resource: the server responded with a status of 503/;

/** Opens `hash` with `file` failing; `check()` tolerates only the errors of the refused file. */
async function openFailing(file, hash, blocked) {
  const t = await env.open(hash, { cls: 'B' }, {
    width: 1366,
    height: 768,
    wait: null,
    setup: block(file, blocked),
    context: { serviceWorkers: 'block' },
  });
  const errors = [];
  t.page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  t.page.on('pageerror', (e) => errors.push(String(e)));
  return { ...t, errors, check: () => undefined };
}

/** The focused element: not the body, and what it is. */
function focused(page) {
  return page.evaluate(() => {
    const a = document.activeElement;
    return {
      body: !a || a === document.body,
      alert: !!a && a.getAttribute('role') === 'alert',
      text: a ? a.textContent.trim().slice(0, 120) : '',
    };
  });
}

/** The notice on screen: its text, role, and the focus on it. */
async function notice(page, step) {
  await page.waitForSelector('.load-fail', { timeout: 10_000 });
  const n = await page.evaluate(() => {
    const el = document.querySelector('.load-fail');
    return {
      role: el.getAttribute('role'),
      text: el.querySelector('span').textContent,
      retry: el.querySelector('button[data-retry]').textContent,
    };
  });
  const f = await focused(page);
  assert.ok(!f.body, `${step}: focus on <body>`);
  assert.ok(f.alert, `${step}: focus on "${f.text}", not on the notice`);
  assert.equal(n.role, 'alert', step);
  assert.equal(n.retry, 'Thử lại', step);
  return n;
}

test('a page script that fails: the notice names it, and "Thử lại" draws the page', { timeout: 180_000 }, async () => {
  // [file refused, address, what the page shows once it is in]
  const cases = [
    ['pages/home.js', '#/home', '.hero'],
    ['pages/study.js', '#/review?set=bank', '.qcard'],
    ['pages/search.js', '#/search', '#s'],
    ['pages/stats.js', '#/stats', 'h1'],
    ['pages/about.js', '#/about', 'h1'],
    ['pages/exams.js', '#/exams', '.exam-grid'],
    ['pages/tips.js', '#/tips', 'h1'],
    ['pages/print.js', '#/print?set=liet', '.pr-item'],
    ['pages/roster.js', '#/class', '#roCodes'],
    // The part the pages share: every page but the first needs it.
    ['pages/common.js', '#/home', '.hero'],
    ['pages/common.js', '#/review?set=liet', '.qcard'],
  ];
  for (const [file, hash, shown] of cases) {
    const step = `${file} at ${hash}`;
    const blocked = { on: true };
    await withPage(openFailing(file, hash, blocked), async (t) => {
      const { page } = t;
      const n = await notice(page, step);
      assert.equal(n.text, `Không tải được trang này (tệp ${file}). Kiểm tra kết nối mạng rồi bấm "Thử lại".`, step);
      assert.equal(await page.evaluate(() => document.getElementById('app').hasAttribute('aria-busy')), false, step);
      // Still refused: the notice again, the focus on it.
      await page.click('.load-fail button');
      await page.waitForFunction(() => document.activeElement && document.activeElement.matches('.load-fail'));
      await notice(page, `${step}, retried`);
      blocked.on = false;
      const loads = [];
      page.on('load', () => loads.push(1));
      await page.click('.load-fail button');
      await page.waitForSelector(shown, { timeout: 10_000 });
      assert.equal(await page.locator('.load-fail').count(), 0, step);
      assert.deepEqual(loads, [], `${step}: the page was not reloaded`);
      assert.ok(!(await focused(page)).body, `${step}: focus on <body> after the retry`);
      // Only the refused answers themselves are reported: nothing is thrown.
      assert.deepEqual(t.errors.filter((e) => !REFUSED.test(e)), [], step);
    });
  }
});

test('the exam screen that fails goes back to the login window with the notice; "Thử lại" starts the exam', async () => {
  for (const start of ['#lgGo', '#lgRand']) {
    const blocked = { on: true };
    await withPage(openFailing('pages/exam.js', '#/exam?n=3', blocked), async (t) => {
      const { page } = t;
      await page.waitForSelector('.lg-win');
      await page.click('#lgChk');
      await page.click(start);
      const n = await notice(page, start);
      assert.equal(n.text, 'Không tải được màn hình thi (tệp pages/exam.js). Kiểm tra kết nối mạng rồi bấm "Thử lại".');
      assert.equal(await page.locator('.lg-win .load-fail').count(), 1, 'in the login window');
      assert.equal(await page.evaluate(() => globalThis.__vexaro.examSession()), null, 'no session runs unseen');
      blocked.on = false;
      await page.click('.load-fail button');
      await page.waitForSelector('.ex');
      const e = await page.evaluate(() => {
        const s = globalThis.__vexaro.examSession();
        return { n: String(s.n), done: s.done };
      });
      assert.deepEqual(e, { n: start === '#lgGo' ? '3' : 'r', done: false });
      assert.ok(!(await focused(page)).body, 'focus after the retry');
      assert.deepEqual(t.errors.filter((e) => !REFUSED.test(e)), [], start);
    });
  }
});

test('without the question data: the notice with "Thử lại" on every page that needs it, then the data', { timeout: 120_000 }, async () => {
  // [address, the page once the data is in]
  const cases = [
    ['#/home', '.hero'],
    ['#/review?set=bank', '.qcard'],
    ['#/search', '#s'],
    ['#/print?set=liet', '.pr-item'],
    ['#/', '#lgGo'],
  ];
  for (const [hash, shown] of cases) {
    const blocked = { on: true };
    await withPage(openFailing('data/questions.js', hash, blocked), async (t) => {
      const { page } = t;
      const n = await notice(page, hash);
      assert.equal(n.text, 'Chưa nạp dữ liệu câu hỏi.', hash);
      const body = await page.locator('#app').innerText();
      assert.doesNotMatch(body, /Chưa có câu nào trong mục này/, hash);
      if (hash === '#/') {
        // "Vào thi" cannot start: the notice says why, with the focus on it.
        await page.click('#lgChk');
        await page.click('#lgGo');
        assert.ok((await focused(page)).alert, 'Vào thi without data');
        assert.equal(await page.locator('.ex').count(), 0);
      }
      blocked.on = false;
      await page.click('.load-fail button');
      await page.waitForSelector(shown);
      await page.waitForFunction(() => !document.querySelector('.load-fail'));
      assert.equal(await page.evaluate(() => Object.keys(globalThis.__vexaro.QBY).length), 600, hash);
      if (hash === '#/home') assert.match(await page.locator('.hero').innerText(), /Ngân hàng: 600 câu/);
      if (hash === '#/') {
        await page.click('#lgGo');
        await page.waitForSelector('.ex');
      }
      assert.ok(!(await focused(page)).body, `${hash}: focus after the retry`);
    });
  }
});
