// The learning plan over several days with the clock held: home's lines and tile, today's set
// and its empty state, the exam date, the score chart, the learnt bars per chapter, a past exam
// reopened with its wrong questions, the reset and a second window's saves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { seedPlan, withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';
import { chapOf } from '../../web/core/chapters.js';

const T = pagesSuite();

const at = (d, h = 10) => new Date(2026, 11, 1 + d, h, 0).getTime();
/** The local date text of day `d` after 2026-12-01. */
const day = (d) => {
  const x = new Date(2026, 11, 1 + d);
  return x.getFullYear() + '-' + String(x.getMonth() + 1).padStart(2, '0') + '-' + String(x.getDate()).padStart(2, '0');
};
const entry = (b, d) => ({ b, l: day(d), u: day(d) });

/** Opens `hash` with the clock at `time` and, optionally, a stored plan. */
function open(hash, { store = { cls: 'B' }, plan, time = at(0), width, height } = {}) {
  return T.open(hash, store, {
    width,
    height,
    setup: async (ctx) => {
      await ctx.clock.setFixedTime(time);
      if (plan) {
        await seedPlan(ctx, plan);
      }
    },
  });
}

const storedPlan = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('vexaro_plan_v1') || 'null'));
const correctOf = (page, id) => page.evaluate((i) => globalThis.__vexaro.QBY[i].correct, id);

/** Answers question `id` in study mode, right or wrong. */
async function answer(page, id, right) {
  await T.go(page, `#/review?set=all&q=${id}`, '.qcard');
  const c = await correctOf(page, id);
  // A question already picked in this visit is opened again for a new answer.
  if (await page.locator('#redo').count()) await page.click('#redo');
  await page.click(`.ans[data-k="${right ? c : c === 1 ? 2 : 1}"]`);
  await page.waitForSelector('.feedback');
}

const homePlan = (page) =>
  page.evaluate(() => {
    const card = document.querySelector('.plan');
    return {
      learnt: card.querySelector('.plan-learnt').textContent,
      bar: card.querySelector('.bar > i').getAttribute('style'),
      liet: card.querySelector('.plan-liet').textContent,
      tile: card.querySelector('a.plan-today .muted').textContent,
      href: card.querySelector('a.plan-today').getAttribute('href'),
      left: card.querySelector('.plan-left')?.textContent ?? null,
      note: card.querySelector('.plan-note')?.textContent ?? null,
      field: card.querySelector('#examDay').value,
    };
  });

test('home over three days: learnt lines, due and new counts as answers come in', async () => {
  await withPage(open('#/home'), async ({ page }) => {
    let h = await homePlan(page);
    assert.deepEqual(h, {
      learnt: 'Đã thuộc 0/600 câu', bar: 'width:0%', liet: 'Điểm liệt đã thuộc 0/60',
      tile: '0 câu đến hạn · 20 câu mới', href: '#/review?set=today', left: null, note: null, field: '',
    });
    // The card says what the plan does: without an exam date, learnt is judged a week ahead.
    assert.equal(
      await page.locator('.plan-rule').innerText(),
      'Mỗi ngày 20 câu mới. Một câu đến hạn ôn khi khả năng còn nhớ nó hôm nay dưới 90%; câu đã thuộc là câu mà khả năng còn nhớ vào ngày ' +
        day(7).split('-').reverse().join('/') + ' (7 ngày nữa, khi chưa đặt ngày thi) vẫn từ 90% trở lên.',
    );
    // Day 0: 1 and critical 19 right, 2 wrong, 19 right again the same day.
    await answer(page, 1, true);
    await answer(page, 19, true);
    await answer(page, 2, false);
    await answer(page, 19, true);
    await T.go(page, '#/home', '.plan');
    h = await homePlan(page);
    assert.deepEqual([h.learnt, h.liet, h.tile], ['Đã thuộc 0/600 câu', 'Điểm liệt đã thuộc 0/60', '0 câu đến hạn · 17 câu mới']);

    // Day 1: question 2 is due; 1 and 19 right again are learnt; 2 right is not yet.
    await page.clock.setFixedTime(at(1));
    await T.go(page, '#/stats', '.stat');
    await T.go(page, '#/home', '.plan');
    assert.equal((await homePlan(page)).tile, '1 câu đến hạn · 20 câu mới');
    await answer(page, 1, true);
    await answer(page, 19, true);
    await answer(page, 2, true);
    await T.go(page, '#/home', '.plan');
    h = await homePlan(page);
    assert.deepEqual([h.learnt, h.bar, h.liet, h.tile],
      ['Đã thuộc 2/600 câu', `width:${(2 * 100) / 600}%`, 'Điểm liệt đã thuộc 1/60', '0 câu đến hạn · 20 câu mới']);

    // Day 3: 2 is due again (wrong, then right a day later, it fades fast); 1 and 19, right on two
    // days, are not. The boxes are stepped as before.
    await page.clock.setFixedTime(at(3, 23));
    await T.go(page, '#/stats', '.stat');
    await T.go(page, '#/home', '.plan');
    assert.equal((await homePlan(page)).tile, '1 câu đến hạn · 20 câu mới');
    const p = await storedPlan(page);
    assert.deepEqual([p.q[1].b, p.q[19].b, p.q[2].b], [3, 3, 2]);
    assert.deepEqual(p.q[2], { l: day(1), f: day(0), b: 2, u: day(1) });
  });
});

test('today\'s set: due then new, critical first, up to the quota; done, then the next day', async () => {
  // 595 new questions and an exam 298 days away: 2 new a day.
  const plan = {
    v: 1,
    exam: day(298),
    q: { 5: entry(1, -1), 20: entry(2, -2), 100: entry(3, -4), 6: entry(2, -1), 7: entry(4, -1) },
  };
  await withPage(open('#/review?set=today', { plan }), async ({ page }) => {
    assert.equal(await page.locator('h1').innerText(), 'Ôn tập hôm nay');
    const order = await page.locator('.qn').allTextContents();
    assert.deepEqual(order, ['20', '5', '100', '19', '21']);
    assert.match(await page.locator('.qside .muted').innerText(), /^5 câu/);
    // It behaves like the other sets: the star key, the number panel, the arrows.
    await page.keyboard.press('s');
    assert.deepEqual((await T.stored(page)).saved, [20]);
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.locator('.qno').innerText(), 'Câu 5');
    for (const id of [20, 5, 100, 19, 21]) {
      await page.click(`.qn[title="Câu ${id}"]`);
      await page.click(`.ans[data-k="${await correctOf(page, id)}"]`);
    }
    await T.go(page, '#/home', '.plan');
    assert.equal((await homePlan(page)).tile, '0 câu đến hạn · 0 câu mới');
    await T.go(page, '#/review?set=today', '.empty');
    assert.equal(await page.locator('.empty p').innerText(), 'Hôm nay đã ôn xong. Hẹn gặp lại ngày mai!');
    assert.equal(await page.locator('.empty a.pri').getAttribute('href'), '#/review?set=bank');
    // The next day: 6 comes due, the five of yesterday wait longer, two new critical ones.
    await page.clock.setFixedTime(at(1));
    await T.go(page, '#/home', '.plan');
    await T.go(page, '#/review?set=today', '.qn');
    assert.deepEqual(await page.locator('.qn').allTextContents(), ['6', '22', '23']);
  });
});

test('opened straight on home, a past exam date is cleared with the note, which stays as the tips arrive', async () => {
  await withPage(open('#/home', { plan: { v: 1, exam: day(-2), q: {} }, time: at(0) }), async ({ page }) => {
    // The page draws home again when the explanations are in: the note is still there.
    await page.waitForSelector('.tiles a[href="#/tips"]');
    const h = await homePlan(page);
    assert.deepEqual([h.left, h.note, h.field], [null, 'Ngày thi đã qua nên đã được xóa.', '']);
    assert.equal((await storedPlan(page)).exam, '');
    await T.go(page, '#/stats', '.stat');
    await T.go(page, '#/home', '.plan');
    assert.equal((await homePlan(page)).note, null, 'the note goes with the visit');
  });
});

test('the exam date: days left, the exam day, a date gone past cleared with a note', async () => {
  await withPage(open('#/home'), async ({ page }) => {
    await page.fill('#examDay', day(10));
    await page.waitForSelector('.plan-left');
    let h = await homePlan(page);
    assert.deepEqual([h.left, h.field, h.tile], ['Còn 10 ngày đến ngày thi', day(10), '0 câu đến hạn · 60 câu mới']);
    assert.equal((await storedPlan(page)).exam, day(10));
    assert.match(await page.locator('.plan').innerText(), /Mỗi ngày 60 câu mới, chia đều đến ngày thi/);
    assert.match(await page.locator('.plan-rule').innerText(), /; câu đã thuộc là câu mà khả năng còn nhớ vào ngày thi vẫn từ 90% trở lên\.$/);

    await page.clock.setFixedTime(at(10, 7));
    await T.go(page, '#/stats', '.stat');
    await T.go(page, '#/home', '.plan');
    h = await homePlan(page);
    assert.deepEqual([h.left, h.tile], ['Hôm nay là ngày thi', '0 câu đến hạn · 600 câu mới']);
    assert.match(await page.locator('.plan').innerText(), /Ngày thi là hôm nay: cả 600 câu mới còn lại đều vào phần hôm nay\./);

    await page.clock.setFixedTime(at(11, 7));
    await T.go(page, '#/stats', '.stat');
    await T.go(page, '#/home', '.plan');
    h = await homePlan(page);
    assert.deepEqual([h.left, h.note, h.field, h.tile], [null, 'Ngày thi đã qua nên đã được xóa.', '', '0 câu đến hạn · 20 câu mới']);
    assert.equal((await storedPlan(page)).exam, '');
    await T.go(page, '#/stats', '.stat');
    await T.go(page, '#/home', '.plan');
    assert.equal((await homePlan(page)).note, null, 'the note shows once');

    // A past date typed into the field is refused with the reason; nothing is stored.
    await page.fill('#examDay', day(3));
    await page.locator('#examDay').blur();
    await page.waitForSelector('.plan-why:not(:empty)');
    h = await homePlan(page);
    assert.deepEqual([h.left, h.field], [null, '']);
    assert.equal((await storedPlan(page)).exam, '');
  });
});

/** Chart points in drawing order: shape, colour class and position. */
const chartPoints = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('#scoreChart .pt')].map((el) => {
      const box = el.getBBox();
      return {
        shape: el.tagName,
        pass: el.classList.contains('pass'),
        x: box.x + box.width / 2,
        y: box.y + box.height / 2,
        title: el.querySelector('title').textContent,
        fill: getComputedStyle(el).fill,
        stroke: getComputedStyle(el).stroke,
      };
    }),
  );

test('statistics: one point per exam of the class, pass line, shapes and colours, phone width', async () => {
  const e = (d, score, pass, extra = {}) =>
    ({ cls: 'B', mode: 'now', n: String(d + 1), score, total: 30, pass, lietWrong: false, t: at(d), ...extra });
  // Newest first, as stored; one of class A does not count.
  const history = [
    e(4, 28, true),
    e(3, 46, true, { mode: 'y27', total: 50, n: 'r' }),
    { ...e(2, 29, true), cls: 'A' },
    e(1, 29, false, { lietWrong: true }),
    e(0, 15, false),
  ];
  for (const [width, theme] of [[1280, 'light'], [390, 'dark']]) {
    await withPage(open('#/stats', { store: { cls: 'B', theme, history }, time: at(5), width }), async ({ page }) => {
      const pts = await chartPoints(page);
      assert.deepEqual(pts.map((p) => [p.shape, p.pass]), [['path', false], ['path', false], ['circle', true], ['circle', true]]);
      assert.deepEqual(pts.map((p) => p.title), ['01/12 · Đề 1 · 15/30 · Không đạt', '02/12 · Đề 2 · 29/30 · Không đạt',
        '04/12 · Ngẫu nhiên · 46/50 · Đạt', '05/12 · Đề 5 · 28/30 · Đạt']);
      for (let k = 1; k < pts.length; k++) assert.ok(pts[k].x > pts[k - 1].x, 'oldest on the left');
      // Higher share, higher point; the pass line at 27/30 = 45/50 lies between 15/30 and 28/30.
      assert.ok(pts[0].y > pts[3].y && pts[3].y > pts[1].y);
      const lines = await page.evaluate(() => [...document.querySelectorAll('#scoreChart .passline')].map((l) => l.getBBox().y));
      assert.equal(lines.length, 1);
      assert.ok(lines[0] < pts[0].y && lines[0] > pts[3].y);
      assert.match(await page.locator('.chart-key').innerText(), /Ngưỡng đạt \(27\/30 · 45\/50 câu\)/);
      // Told apart by colour too: a filled green disc, a red cross.
      assert.notEqual(pts[2].fill, 'none');
      assert.equal(pts[0].fill, 'none');
      assert.notEqual(pts[0].stroke, pts[2].fill);
      const fit = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth,
        svg: document.querySelector('#scoreChart').getBoundingClientRect().width,
      }));
      assert.ok(fit.page <= width && fit.svg <= width, JSON.stringify(fit));
    });
  }
  await withPage(open('#/stats'), async ({ page }) => {
    assert.equal(await page.locator('#scoreChart').count(), 0);
    assert.equal(await page.locator('.score-chart .muted').innerText(), 'Chưa có bài thi nào để vẽ biểu đồ.');
  });
});

test('statistics: learnt bars per chapter and the weakest chapter; the reset clears the plan, not the date', async () => {
  // Class A: chapter IV is not in its bank, nor is question 181; V and VI have nothing learnt.
  // Learnt is judged on the exam day, 29 days on: a memory of 55 days' stability (stored as 20 ·
  // ln 54.6 = 80) is recalled at about 0.94 then, the top box of the previous version's plan (16
  // days) at about 0.85.
  const plan = { v: 1, exam: day(30), q: { 1: entry(3, 0), 2: entry(5, 0), 181: entry(3, 0), 182: entry(5, 0), 206: entry(4, 0) } };
  const firm = { n: 3, w: 0, last: 1, ok: true, t: at(0), m: [80, 30] };
  const ans = { 1: firm, 181: firm, 182: firm, 206: firm };
  await withPage(open('#/stats', { store: { cls: 'A', ans }, plan, time: at(1) }), async ({ page }) => {
    const rows = await page.evaluate(() =>
      [...document.querySelectorAll('.ch-row')].map((r) => [r.dataset.ch, r.querySelector('.muted').textContent, r.classList.contains('weak')]));
    const ids = await page.evaluate(() =>
      globalThis.__vexaro.bankQs(globalThis.__vexaro.CLASSES.find((c) => c.k === 'A')).map((q) => q.id));
    const counts = {};
    for (const id of ids) counts[chapOf(id)] = (counts[chapOf(id)] || 0) + 1;
    assert.deepEqual(rows.map((r) => r[0]), ['1', '2', '3', '5', '6']);
    const learnt = { 1: 1, 2: 1, 3: 1, 5: 0, 6: 0 };
    assert.deepEqual(rows.map((r) => r[1]), rows.map((r) => `${learnt[r[0]]}/${counts[r[0]]}`));
    // V and VI were never studied, so the weakest is among I–III, one learnt each: the one with
    // the most questions (the smallest share), the lower number of equal ones.
    const weakCh = ['1', '2', '3'].reduce((a, b) => (counts[b] > counts[a] ? b : a));
    assert.deepEqual(rows.filter((r) => r[2]).map((r) => r[0]), [weakCh]);
    assert.equal(await page.locator('.weakest a').getAttribute('href'), `#/review?set=ch${weakCh}`);
    assert.match(await page.locator('.weakest').innerText(), /^Chương yếu nhất: Chương I{1,3} – /);

    await page.click('#reset');
    await page.click('#mYes');
    await page.waitForSelector('.ch-row');
    assert.deepEqual(await storedPlan(page), { v: 1, exam: day(30), q: {} });
    assert.deepEqual(await page.locator('.ch-row .muted').allInnerTexts(), rows.map((r) => `0/${counts[r[0]]}`));
    assert.equal(await page.locator('.weakest').innerText(), 'Chưa ôn chương nào: trả lời vài câu để biết chương yếu nhất.');
  });
});

test('a finished exam opens again from its history row, with its wrong and blank questions to study', async () => {
  const old = { cls: 'B', mode: 'now', n: '2', score: 20, total: 30, pass: false, lietWrong: false, t: at(-3) };
  await withPage(open('#/exam?n=3', { store: { cls: 'B', history: [old] } }), async ({ page }) => {
    await page.click('#lgChk');
    await page.click('#lgGo');
    await page.waitForSelector('.ex');
    const qs = await page.evaluate(() => {
      const { buildExam, CLASSES, QBY, isLiet } = globalThis.__vexaro;
      const c = CLASSES.find((r) => r.k === 'B');
      return buildExam(c, 'now', 3).map((id) => ({ id, correct: QBY[id].correct, liet: !!isLiet(QBY[id], c) }));
    });
    // 22 right (the critical one among them), 4 wrong, 4 blank.
    const lietAt = qs.findIndex((q) => q.liet);
    const plain = qs.map((_, k) => k).filter((k) => k !== lietAt);
    const wrong = new Set(plain.slice(0, 4));
    const blank = new Set(plain.slice(4, 8));
    for (let k = 0; k < qs.length; k++) {
      if (blank.has(k)) continue;
      const a = wrong.has(k) ? (qs[k].correct === 1 ? 2 : 1) : qs[k].correct;
      await page.click(`.ex-c[data-k="${k}"] .ab[data-a="${a}"]`);
    }
    await page.click('#submit');
    await page.click('#mYes');
    await page.waitForSelector('.rd');
    await page.click('.rd .rdClose >> nth=1');

    await T.go(page, '#/stats', '.tbl');
    const links = await page.evaluate(() =>
      [...document.querySelectorAll('.tbl tbody tr')].map((tr) => tr.cells[1].querySelector('a')?.getAttribute('href') ?? null));
    const t = (await T.stored(page)).history[0].t;
    assert.deepEqual(links, [`#/past?h=${t}`, null], 'an entry stored before has no link');
    await page.click('.tbl tbody tr:first-child a');
    await page.waitForSelector('.ex-redo');

    assert.equal(await page.locator('.ex-c.ok').count(), 22);
    assert.equal(await page.locator('.ex-c.bad').count(), 8);
    assert.equal(await page.locator('.ex-c .ab.right').count(), 30);
    assert.equal(await page.locator('.ex-c .ab.on').count(), 26);
    assert.equal(await page.locator('.rd').count(), 0);
    assert.equal(await page.locator('#submit').innerText(), 'ĐÓNG');
    assert.equal(await page.locator('#pastWrong').innerText(), 'Ôn lại câu sai của đề này');
    assert.match(await page.locator('.ex-status').innerText(), /^Đang xem bài thi và đáp án/);
    assert.match(await page.locator('.ex-info').innerText(), /Số 3 · 30 câu/);
    // The critical-question tag, and a wrong pick marked on its question.
    await page.click(`.ex-c[data-k="${lietAt}"] b`);
    assert.equal(await page.locator('.ex-tag').innerText(), `Câu ${lietAt + 1} – câu điểm liệt`);
    const w = [...wrong][0];
    await page.click(`.ex-c[data-k="${w}"] b`);
    assert.equal(await page.locator('.ex-a.wrong').count(), 1);
    assert.equal(await page.locator(`.ex-a.right[data-k="${qs[w].correct}"]`).count(), 1);
    // No answering in it.
    await page.keyboard.press('1');
    await page.click('.ex-a >> nth=0');
    assert.equal(await page.locator('.ex-c .ab.on').count(), 26);

    await page.click('#pastWrong');
    await page.waitForSelector('.qn');
    assert.equal(await page.evaluate(() => location.hash), `#/review?set=past&h=${t}`);
    assert.equal(await page.locator('h1').innerText(), 'Câu sai của đề đã thi: Đề 3 · hạng B');
    const want = qs.filter((_, k) => wrong.has(k) || blank.has(k)).map((q) => String(q.id)).sort((a, b) => a - b);
    assert.deepEqual(await page.locator('.qn').allTextContents(), want);

    await page.goBack();
    await page.waitForSelector('.ex-redo');
    await page.click('#submit');
    await page.waitForSelector('.stat');
    assert.equal(await page.evaluate(() => location.hash), '#/stats');
    // An address naming no reopenable exam leads back to the statistics.
    await T.go(page, `#/past?h=${old.t}`, null);
    await page.waitForFunction(() => location.hash === '#/stats' && document.querySelector('.stat'));
    await T.go(page, '#/review?set=past&h=1', '.empty');
  });
});

test('a second window\'s plan saves are taken over', async () => {
  await withPage(open('#/home'), async ({ page, ctx }) => {
    const other = await ctx.newPage();
    await other.goto(page.url().replace(/#.*$/, '#/review?set=all&q=30'));
    await other.waitForSelector('.qcard');
    const c = await correctOf(other, 30);
    await other.click(`.ans[data-k="${c}"]`);
    await page.waitForFunction(() => document.querySelector('a.plan-today .muted').textContent === '0 câu đến hạn · 19 câu mới');
    // This page's next save keeps the other's answer.
    await answer(page, 31, true);
    const p = await storedPlan(page);
    assert.deepEqual(Object.keys(p.q).sort(), ['30', '31']);
    await other.close();
  });
});
