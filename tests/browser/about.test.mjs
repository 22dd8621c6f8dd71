import { test } from 'node:test';
import assert from 'node:assert/strict';
import { appPortProxy } from '../lib/app-ports.mjs';
import { APP_PORTS } from '../lib/config.mjs';
import { serveStatic } from '../lib/static-server.mjs';
import { pagesSuite } from './pages-open.mjs';

const T = pagesSuite();

const rows = (page) =>
  page.evaluate(() =>
    Object.fromEntries(
      [...document.querySelectorAll('.tbl tbody tr')].map((tr) => {
        const c = [...tr.cells].map((td) => td.textContent);
        return [c[0], c.slice(1)];
      }),
    ),
  );

const D = '10 quy định chung, quy tắc; 1 văn hóa, đạo đức, PCCC; 2 kỹ thuật lái xe; 1 cấu tạo, sửa chữa; 16 báo hiệu đường bộ; 14 sa hình, tình huống; 1 câu điểm liệt';

test('structure table of every class', async () => {
  const o = await T.open('#/about');
  const { page } = o;
  assert.equal(await page.textContent('h1'), 'Cấu trúc đề & hướng dẫn');
  const r = await rows(page);
  assert.deepEqual(Object.keys(r), ['A1', 'A', 'B1', 'B', 'C1', 'C', 'D1', 'D2', 'D', 'BE', 'C1E', 'CE', 'D1E', 'D2E', 'DE']);
  assert.deepEqual(r.B, [
    '600 câu',
    '30 câu · 20 phút · đạt 27',
    '50 câu · 33 phút · đạt 45',
    '8 quy định chung, quy tắc; 1 văn hóa, đạo đức, PCCC; 1 kỹ thuật lái xe; 1 cấu tạo, sửa chữa; 9 báo hiệu đường bộ; 9 sa hình, tình huống; 1 câu điểm liệt',
  ]);
  assert.deepEqual(r.A1, [
    '250 câu',
    '25 câu · 19 phút · đạt 21',
    '40 câu · 27 phút · đạt 36',
    '8 quy định chung, quy tắc; 1 văn hóa, đạo đức, PCCC; 1 kỹ thuật lái xe hoặc cấu tạo, sửa chữa; 8 báo hiệu đường bộ; 6 sa hình, tình huống; 1 câu điểm liệt',
  ]);
  assert.equal(r.B1[0], '300 câu');
  assert.equal(
    r.C1[3],
    '10 quy định chung, quy tắc; 1 văn hóa, đạo đức, PCCC; 2 kỹ thuật lái xe; 1 cấu tạo, sửa chữa; 10 báo hiệu đường bộ; 10 sa hình, tình huống; 1 câu điểm liệt',
  );
  assert.equal(
    r.C[3],
    '10 quy định chung, quy tắc; 1 văn hóa, đạo đức, PCCC; 2 kỹ thuật lái xe; 1 cấu tạo, sửa chữa; 14 báo hiệu đường bộ; 11 sa hình, tình huống; 1 câu điểm liệt',
  );
  assert.equal(r.D[3], D);
  assert.equal(r.DE[3], D);
  assert.deepEqual(r.DE.slice(0, 3), ['600 câu', '45 câu · 26 phút · đạt 41', '90 câu · 60 phút · đạt 81']);
  assert.equal(await page.locator('#install').count(), 0, 'no install button without a held prompt');
  // The composition column is hidden at 820 px and less.
  assert.ok(await page.locator('th.desk-only').isVisible());
  await page.setViewportSize({ width: 820, height: 800 });
  assert.ok(!(await page.locator('th.desk-only').isVisible()));
  assert.ok(!(await page.locator('td.desk-only').first().isVisible()));
  o.check();
  await o.close();
});

test('install button only with a held prompt; one click prompts once', async () => {
  const o = await T.open('#/home');
  const { page } = o;
  await page.evaluate(() => {
    const e = new Event('beforeinstallprompt', { cancelable: true });
    window.__prompts = 0;
    e.prompt = () => {
      window.__prompts++;
      return Promise.resolve();
    };
    window.dispatchEvent(e);
    window.__prevented = e.defaultPrevented;
  });
  assert.ok(await page.evaluate(() => window.__prevented), 'browser offer suppressed');
  await T.go(page, '#/about');
  assert.equal(await page.textContent('#install'), 'Cài ứng dụng ngay');
  assert.ok(await page.locator('#install').evaluate((b) => b.classList.contains('pri')));
  await page.click('#install');
  await page.locator('#install').click({ force: true }).catch(() => {});
  assert.equal(await page.evaluate(() => window.__prompts), 1);
  await T.go(page, '#/home');
  await T.go(page, '#/about');
  assert.equal(await page.locator('#install').count(), 0, 'the prompt is used up');
  o.check();
  await o.close();
});

test('install help and the author card', async () => {
  const o = await T.open('#/about');
  const { page } = o;
  const help = await page.evaluate(() =>
    [...[...document.querySelectorAll('section.card')][1].querySelectorAll('p')].map((p) => p.innerHTML),
  );
  assert.deepEqual(help, [
    '<b>Android (Chrome):</b> mở trang → menu ⋮ → <i>Thêm vào màn hình chính</i> / <i>Cài đặt ứng dụng</i>.',
    '<b>iPhone (Safari):</b> mở trang → nút Chia sẻ → <i>Thêm vào MH chính</i>.',
    '<b>Máy tính:</b> mở trang này bằng Chrome/Edge rồi bấm biểu tượng cài đặt trên thanh địa chỉ để cài như phần mềm.',
    'Sau lần mở đầu tiên, ứng dụng chạy được khi không có mạng. Tiến độ ôn tập lưu riêng trên từng thiết bị.',
  ]);
  const author = page.locator('.author.big');
  assert.equal(await author.locator('.avatar.av-lg').count(), 1);
  const name = await author.locator('p > b').first().textContent();
  assert.ok(name.length > 0);
  const tel = author.locator('a[href^="tel:"]');
  if ((await tel.count()) > 0) {
    assert.match(await tel.getAttribute('href'), /^tel:\+?[0-9]+$/);
    assert.match(await tel.textContent(), /^[0-9.]+$/);
    assert.ok((await author.textContent()).includes('Điện thoại liên hệ: '));
  } else {
    assert.ok(!(await author.textContent()).includes('Điện thoại'), 'no phone, no phone label');
  }
  o.check();
  await o.close();
});

test('under the launcher the install help names the program and offers no browser install', async () => {
  // The page is opened at the launcher's own address through a proxy of the test's own that
  // answers it from build/site: nothing is sent to that port, not even an early connection.
  const path = await import('node:path');
  const SITE = path.resolve(import.meta.dirname, '../../build/site');
  const APP = `http://127.0.0.1:${APP_PORTS.launcher}/`;
  const site = await serveStatic(SITE, 0, { noWorker: true });
  const proxy = await appPortProxy();
  proxy.map(APP_PORTS.launcher, site.port);
  const ctx = await T.browser.newContext({ proxy: proxy.browserProxy });
  try {
    const page = await ctx.newPage();
    await page.goto(APP + '#/home');
    await page.waitForSelector('.hero');
    await page.evaluate(() => {
      const e = new Event('beforeinstallprompt', { cancelable: true });
      e.prompt = () => Promise.resolve();
      window.dispatchEvent(e);
    });
    await page.evaluate(() => (location.hash = '#/about'));
    await page.waitForSelector('.tbl');
    const help = await page.evaluate(() =>
      [...[...document.querySelectorAll('section.card')][1].querySelectorAll('p')].map((p) => p.textContent),
    );
    assert.equal(help[2], 'Máy tính: chương trình bạn đang dùng chính là tệp chạy Vexaro (trên Windows là Vexaro.exe): mở tệp đó là dùng được ngay, không cần mạng, không cần cài thêm qua trình duyệt.');
    assert.equal(await page.locator('#install').count(), 0, 'no install button even with a held prompt');
    assert.deepEqual(
      await page.evaluate(() => [document.documentElement.lang, document.documentElement.getAttribute('translate')]),
      ['vi', 'no'],
    );
  } finally {
    await ctx.close();
    await proxy.close();
    await site.close();
  }
});
