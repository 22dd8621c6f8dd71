// Printable lists and the printable result under print media, and sharing a result.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();
/** A time of stored answers and results: after the bank's day, before the tests' clocks. */
const T1 = Date.UTC(2025, 6, 1, 12);
const rec = (ok) => ({ n: 1, w: ok ? 0 : 1, last: 1, ok, t: T1 });

/** The printed items as the page lays them out: id, marked answers, explanation, image. */
const items = (page) =>
  page.$$eval('.pr-item', (els) =>
    els.map((el) => ({
      id: Number(el.dataset.id),
      head: (el.querySelector('.pr-head') || el).textContent,
      ok: [...el.querySelectorAll('.pr-ans li.ok, .pr-line .ok')].map((li) => li.textContent),
      bad: [...el.querySelectorAll('.pr-line .bad')].map((li) => li.textContent),
      why: el.querySelector('.pr-why')?.textContent || '',
      img: !!el.querySelector('img.pr-img'),
    })),
  );
const shown = (page, sel) =>
  page.$$eval(sel, (els) => els.map((e) => getComputedStyle(e).display !== 'none'));

test('the printed lists: 60 critical questions of class B, the wrong and the saved ones, without the frame', async () => {
  const store = { cls: 'B', ans: { 5: rec(false), 301: rec(false), 480: rec(false), 6: rec(true) }, saved: [488, 12] };
  await withPage(env.open('#/review?set=liet', store), async ({ page }) => {
    // The explanations arrive after the first page; the printed list shows them once they are in.
    await page.waitForFunction(() => performance.getEntriesByName('vexaro-explain').length > 0);
    const why19 = await page.evaluate(() => globalThis.EXPLAIN[19].why);
    const bank = await page.evaluate(() =>
      Object.fromEntries(globalThis.QUESTIONS.map((q) => [q.id, { right: q.answers[q.correct - 1], liet: !!q.liet, img: !!q.img }])),
    );
    await page.click('#prList');
    await page.waitForSelector('.pr-item');
    assert.equal(await page.evaluate(() => location.hash), '#/print?set=liet');
    await page.emulateMedia({ media: 'print' });
    const liet = await items(page);
    assert.equal(liet.length, 60);
    assert.deepEqual(liet.map((q) => q.id), Object.keys(bank).map(Number).filter((id) => bank[id].liet));
    for (const q of liet) {
      assert.deepEqual(q.ok, ['✔ ' + bank[q.id].right], 'the correct option of ' + q.id);
      assert.equal(q.img, bank[q.id].img, 'illustration of ' + q.id);
    }
    assert.equal(liet[0].why, 'Giải thích: ' + why19, 'explanations print as text');
    assert.deepEqual(await shown(page, '.topbar, .footer, .no-print'), [false, false, false]);
    assert.deepEqual(await shown(page, '.print-sheet'), [true]);
    assert.equal(await page.locator('h1').innerText(), 'Câu điểm liệt – hạng B');

    await page.emulateMedia({ media: 'screen' });
    await env.go(page, '#/print?set=wrong', '.pr-item');
    assert.deepEqual((await items(page)).map((q) => q.id), [5, 301, 480]);
    await env.go(page, '#/print?set=saved', '.pr-item');
    assert.deepEqual((await items(page)).map((q) => q.id), [12, 488]);
    // The frame comes back on the next page.
    await env.go(page, '#/home', '.hero');
    assert.equal(await page.evaluate(() => document.body.classList.contains('print-page')), false);
    // Only the sets with a list offer it.
    for (const [set, has] of [['liet', 1], ['wrong', 1], ['saved', 1], ['bank', 0], ['all', 0], ['ch1', 0]]) {
      await env.go(page, '#/review?set=' + set, '.qcard');
      assert.equal(await page.locator('#prList').count(), has, set);
    }
  });
});

/** The number of A4 sheets the page prints on. */
async function pdfPages(page) {
  await page.waitForFunction(() => [...document.images].every((i) => i.complete));
  const pdf = await page.pdf({ format: 'A4', margin: { top: '12mm', bottom: '12mm', left: '12mm', right: '12mm' } });
  return (pdf.toString('latin1').match(/\/Type\s*\/Page\b/g) || []).length;
}

/** From the login window: enter exam 3 and answer it, wrongly at `wrongAt` (positions), then finish. */
async function sitExam(page, wrongAt) {
  await page.click('#lgChk');
  await page.click('#lgGo');
  await page.waitForSelector('.ex');
  const qs = await page.evaluate(() => {
    const { buildExam, CLASSES, QBY } = globalThis.__vexaro;
    return buildExam(CLASSES.find((c) => c.k === 'B'), 'now', 3).map((id) => ({ id, correct: QBY[id].correct }));
  });
  for (let k = 0; k < qs.length; k++) {
    const a = wrongAt.includes(k) ? (qs[k].correct === 1 ? 2 : 1) : qs[k].correct;
    await page.keyboard.press(String(a));
    await page.keyboard.press('ArrowDown');
  }
  await page.click('#submit');
  await page.click('#mYes');
  await page.waitForSelector('.rd');
  return qs;
}

test('a result is shared through the share sheet where there is one, copied where not, and printed on one page', async () => {
  const setup = (ctx) =>
    ctx.addInitScript(() => {
      navigator.share = async (data) => {
        globalThis.__shared = data;
      };
    });
  await withPage(env.open('#/exam?n=3', { sbd: '000777', name: 'Trần Thị Bình' }, { setup }), async ({ page }) => {
    const liet = await page.evaluate(() => {
      const { buildExam, CLASSES, QBY, isLiet } = globalThis.__vexaro;
      const c = CLASSES.find((r) => r.k === 'B');
      return buildExam(c, 'now', 3).findIndex((id) => isLiet(QBY[id], c));
    });
    const wrongAt = [0, 1, 2].filter((k) => k !== liet).slice(0, 2);
    const qs = await sitExam(page, wrongAt);
    await page.click('#rdShare');
    await page.waitForFunction(() => globalThis.__shared);
    assert.deepEqual(await page.evaluate(() => globalThis.__shared), {
      title: 'Vexaro',
      text: 'Vexaro – hạng B – đề 3: 28/30 ĐẠT',
    });
    assert.equal(await page.locator('#rdNote').innerText(), '');

    await page.click('#rdPrint');
    await page.waitForSelector('.pr-result');
    await page.emulateMedia({ media: 'print' });
    const kv = await page.$$eval('.pr-kv tr', (rows) => rows.map((r) => [r.cells[0].textContent, r.cells[1].textContent]));
    assert.deepEqual(kv.map(([k]) => k), ['Số báo danh', 'Họ tên', 'Hạng GPLX', 'Đề thi', 'Thời gian làm', 'Số câu đúng', 'Kết quả']);
    assert.deepEqual([kv[0][1], kv[1][1], kv[2][1], kv[3][1], kv[5][1], kv[6][1]], ['000777', 'TRẦN THỊ BÌNH', 'B', 'Số 3', '28/30 (yêu cầu 27)', 'ĐẠT']);
    const wrong = await items(page);
    assert.deepEqual(wrong.map((q) => q.id), wrongAt.map((k) => qs[k].id));
    for (const q of wrong) {
      assert.match(q.head, new RegExp('^Câu ' + (qs.findIndex((x) => x.id === q.id) + 1) + ' \\(câu ' + q.id + '\\)'));
      assert.equal(q.ok.length, 1, 'the correct answer');
      assert.equal(q.bad.length, 1, 'the chosen wrong answer');
    }
    assert.deepEqual(await shown(page, '.topbar, .footer, .no-print'), [false, false, false]);
    assert.equal(await pdfPages(page), 1);

    // Back to the result box, which is still there.
    await page.emulateMedia({ media: 'screen' });
    await page.click('#prBack');
    await page.waitForSelector('.rd');
  });

  // Without a share sheet the text is copied; a result with every answer wrong still prints on
  // one sheet.
  const perms = (ctx) => ctx.grantPermissions(['clipboard-read', 'clipboard-write']);
  await withPage(env.open('#/exam?n=3', null, { setup: perms }), async ({ page }) => {
    await sitExam(page, Array.from({ length: 30 }, (_, k) => k));
    assert.equal(await page.evaluate(() => typeof navigator.share), 'undefined');
    await page.click('#rdShare');
    await page.waitForFunction(() => document.getElementById('rdNote').textContent !== '');
    const text = 'Vexaro – hạng B – đề 3: 0/30 KHÔNG ĐẠT';
    assert.equal(await page.locator('#rdNote').innerText(), 'Đã chép: ' + text);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), text);
    await page.click('#rdPrint');
    await page.waitForSelector('.pr-result');
    assert.equal((await items(page)).length, 30);
    assert.equal(await pdfPages(page), 1);
  });
});
