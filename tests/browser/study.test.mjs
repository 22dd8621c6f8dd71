import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pagesSuite } from './pages-open.mjs';

const T = pagesSuite();
/** A time of stored answers and results: after the bank's day, before the tests' clocks. */
const T1 = Date.UTC(2025, 6, 1, 12);

const SEED = {
  cls: 'A',
  ans: {
    1: { n: 1, w: 1, last: 1, ok: false, t: T1 },
    2: { n: 1, w: 1, last: 1, ok: false, t: T1 },
    3: { n: 1, w: 0, last: 2, ok: true, t: T1 },
    14: { n: 1, w: 1, last: 1, ok: false, t: T1 },
  },
  saved: [500, 23, 1],
};

/** What the study page shows: heading, grid size, current id, position text. */
const view = (page) =>
  page.evaluate(() => {
    const t = (s) => document.querySelector(s)?.textContent ?? null;
    return {
      h1: t('h1'),
      n: document.querySelectorAll('.qn').length,
      legend: t('.qside .muted'),
      cur: t('.qn.cur'),
      qno: t('.qno'),
      pos: t('.qpos'),
      empty: !!document.querySelector('.card.empty'),
    };
  });

async function setClass(page, k) {
  await page.evaluate((key) => {
    const s = JSON.parse(localStorage.getItem('vexaro_v1'));
    s.cls = key;
    localStorage.setItem('vexaro_v1', JSON.stringify(s));
  }, k);
  await page.reload();
  await page.waitForSelector('#app > *');
}

test('every set for classes A, B1 and B', async () => {
  const o = await T.open('#/review', SEED);
  const { page } = o;
  const want = {
    A: { all: 600, bank: 250, liet: 20, wrong: 2, saved: 3, new: 247, ch1: 100, ch2: 10, ch3: 15, ch4: 0, ch5: 90, ch6: 35 },
    B1: { bank: 300, liet: 30, wrong: 2, new: 297, ch4: 2 },
    B: { bank: 600, liet: 60, wrong: 3, saved: 3, new: 596, ch1: 180, ch2: 25, ch3: 58, ch4: 37, ch5: 185, ch6: 115 },
  };
  for (const [k, sets] of Object.entries(want)) {
    await setClass(page, k);
    for (const [set, n] of Object.entries(sets)) {
      await T.go(page, '#/review?set=' + set);
      const v = await view(page);
      if (n === 0) {
        assert.ok(v.empty, `${k} ${set} empty card`);
        assert.equal(await page.textContent('.card.empty p'), 'Chưa có câu nào trong mục này.');
        assert.equal(await page.getAttribute('.card.empty a.btn.pri', 'href'), '#/home');
      } else {
        assert.equal(v.n, n, `${k} ${set}`);
        assert.equal(v.legend, n + ' câu · xanh: đúng, đỏ: sai');
        assert.equal(v.pos, '1 / ' + n);
      }
    }
  }
  // Headings, and the default set.
  await setClass(page, 'A');
  const heads = [
    ['#/review', 'Ngân hàng câu hạng A', 250],
    ['#/review?set=ch4', 'Chương IV: Cấu tạo và sửa chữa', 0],
    ['#/review?set=ch9', 'Ôn tập', 0],
    ['#/review?set=whatever', 'Ôn tập', 250],
    ['#/review?set=liet', 'Câu điểm liệt', 20],
    ['#/review?set=saved', 'Câu đã lưu', 3],
    ['#/review?set=new', 'Câu chưa làm', 247],
    ['#/review?set=wrong', 'Câu đang làm sai', 2],
    ['#/review?set=all', 'Toàn bộ 600 câu', 600],
  ];
  for (const [hash, title, n] of heads) {
    await T.go(page, hash);
    const v = await view(page);
    assert.equal(v.h1, title, hash);
    assert.equal(v.n, n, hash);
  }
  // Saved questions of other classes keep class A's badge rule; "all" uses the bank-wide one.
  await T.go(page, '#/review?set=saved&q=23');
  assert.equal(await page.locator('.qcard .badge.liet').count(), 0);
  await T.go(page, '#/review?set=all&q=23');
  assert.equal(await page.textContent('.qcard .badge.liet'), 'Điểm liệt');
  // Stored answers colour the grid.
  await T.go(page, '#/review?set=bank');
  assert.deepEqual(
    await page.evaluate(() => [1, 2, 3, 4].map((k) => document.querySelectorAll('.qn')[k - 1].className)),
    ['qn bad cur', 'qn bad', 'qn ok', 'qn'],
  );
  o.check();
  await o.close();
});

test('position from i and q, clamping and precedence', async () => {
  const o = await T.open('#/review?set=liet');
  const { page } = o;
  const cases = [
    ['#/review?set=bank&i=0', 'Câu 1', '1 / 600'],
    ['#/review?set=bank&i=9999', 'Câu 600', '600 / 600'],
    ['#/review?set=bank&i=5', 'Câu 5', '5 / 600'],
    ['#/review?set=bank&i=3&q=10', 'Câu 10', '10 / 600'],
    ['#/review?set=liet&q=19', 'Câu 19', '1 / 60'],
    ['#/review?set=liet&i=2&q=1', 'Câu 20', '2 / 60'], // 1 is not critical: q ignored
    ['#/review?set=liet&i=abc', 'Câu 20', '2 / 60'], // not a number: position kept
    ['#/review?set=liet&q=9999', 'Câu 20', '2 / 60'],
  ];
  for (const [hash, qno, pos] of cases) {
    await T.go(page, hash);
    const v = await view(page);
    assert.equal(v.qno, qno, hash);
    assert.equal(v.pos, pos, hash);
    assert.equal(v.cur, qno.slice(4), hash);
  }
  o.check();
  await o.close();
});

test('picking, feedback, redo, the switch and the visit state', async () => {
  const o = await T.open('#/review?set=liet');
  const { page } = o;
  // Question 19: pick a wrong answer.
  const correct = await page.evaluate(() => window.QUESTIONS.find((q) => q.id === 19).correct);
  const wrong = correct === 1 ? 2 : 1;
  assert.equal(await page.locator('.ans.ok, .ans.bad').count(), 0, 'neutral before a pick');
  await page.click(`.ans[data-k="${wrong}"]`);
  assert.equal(await page.textContent('.feedback.bad'), `✘ Chưa đúng. Đáp án đúng là ${correct}.`);
  assert.equal(await page.getAttribute(`.ans[data-k="${correct}"]`, 'class'), 'ans ok');
  assert.equal(await page.getAttribute(`.ans[data-k="${wrong}"]`, 'class'), 'ans bad');
  assert.equal(await page.locator('.ans:not([disabled])').count(), 0, 'locked');
  assert.equal(await page.getAttribute('.qn.cur', 'class'), 'qn bad cur');
  let s = await T.stored(page);
  assert.deepEqual([s.ans['19'].n, s.ans['19'].ok, s.ans['19'].last], [1, false, wrong]);

  // Redo: neutral and clickable again, the number stays red from the stored answer.
  await page.click('#redo');
  assert.equal(await page.locator('.feedback').count(), 0);
  assert.equal(await page.locator('.ans.ok, .ans.bad, .ans[disabled]').count(), 0);
  assert.equal(await page.getAttribute('.qn.cur', 'class'), 'qn bad cur');
  assert.equal(await page.locator('#redo').count(), 0);

  // Right answer, then move on with the grid and leave for another page.
  await page.click(`.ans[data-k="${correct}"]`);
  assert.equal(await page.textContent('.feedback.ok'), '✔ Chính xác!');
  await page.click('.qn >> nth=3');
  assert.equal((await view(page)).pos, '4 / 60');
  await T.go(page, '#/home');
  await T.go(page, '#/review?set=liet');
  let v = await view(page);
  assert.equal(v.pos, '4 / 60', 'position kept across pages');
  assert.equal(await page.getAttribute('.qn >> nth=0', 'class'), 'qn ok', 'visit pick kept');

  // The switch: answers shown before a pick; every click is recorded.
  await page.check('#study');
  const id = Number((await view(page)).qno.slice(4));
  const c2 = await page.evaluate((i) => window.QUESTIONS.find((q) => q.id === i).correct, id);
  assert.equal(await page.getAttribute(`.ans[data-k="${c2}"]`, 'class'), 'ans ok');
  assert.equal(await page.locator('.feedback').count(), 0);
  await page.click(`.ans[data-k="${c2}"]`);
  await page.click(`.ans[data-k="${c2}"]`);
  s = await T.stored(page);
  assert.equal(s.ans[String(id)].n, 2, 'two clicks, two records');
  assert.ok(await page.isChecked('#study'));

  // Another set, then back: a fresh visit.
  await T.go(page, '#/review?set=bank');
  await T.go(page, '#/review?set=liet');
  v = await view(page);
  assert.equal(v.pos, '1 / 60');
  assert.ok(!(await page.isChecked('#study')));
  assert.equal(await page.locator('.feedback').count(), 0);

  // A class change through the picker rebuilds the visit for the new class's critical questions.
  await page.click('.qn >> nth=5');
  await page.click('#clsPill');
  await page.click('#pc .chip[data-k="A"]');
  await page.waitForSelector('.qn');
  v = await view(page);
  assert.equal(v.pos, '1 / 20');
  assert.equal(v.h1, 'Câu điểm liệt');
  o.check();
  await o.close();
});

test('a re-render after actions matches a fresh render of the same visit', async () => {
  const o = await T.open('#/review?set=all', { ans: { 7: { n: 1, w: 1, last: 1, ok: false, t: T1 } } });
  const { page } = o;
  // Explanations arriving in between would draw the page again: they come first.
  await T.explained(page);
  const steps = [
    () => page.click('.ans[data-k="1"]'),
    () => page.click('#next'),
    () => page.click('.qn >> nth=6'),
    () => page.keyboard.press('s'),
    () => page.check('#study'),
    () => page.click('.ans[data-k="2"]'),
    () => page.click('.qn >> nth=0'),
    () => page.click('#redo'),
    () => page.click('.qn >> nth=599'),
  ];
  for (const step of steps) {
    await step();
    const patched = await page.innerHTML('#app');
    await T.go(page, '#/home', '.hero');
    await T.go(page, '#/review?set=all', '.qn');
    assert.equal(await page.innerHTML('#app'), patched);
  }
  o.check();
  await o.close();
});

test('wrong set keeps its snapshot during the visit', async () => {
  const o = await T.open('#/review?set=wrong', { ans: { 5: { n: 1, w: 1, last: 1, ok: false, t: T1 } } });
  const { page } = o;
  const correct = await page.evaluate(() => window.QUESTIONS.find((q) => q.id === 5).correct);
  await page.click(`.ans[data-k="${correct}"]`);
  assert.equal((await view(page)).n, 1);
  assert.equal(await page.getAttribute('.qn', 'class'), 'qn ok cur');
  await T.go(page, '#/review?set=bank');
  await T.go(page, '#/review?set=wrong');
  assert.ok((await view(page)).empty);
  o.check();
  await o.close();
});

test('keys, the star and the jump box', async () => {
  const o = await T.open('#/review?set=liet');
  const { page } = o;
  await page.keyboard.press('ArrowRight');
  assert.equal((await view(page)).qno, 'Câu 20');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  assert.equal((await view(page)).qno, 'Câu 19');
  await page.keyboard.press('2');
  assert.equal(await page.locator('.feedback').count(), 1, 'digit picks');
  assert.equal((await T.stored(page)).ans['19'].last, 2);
  await page.keyboard.press('Shift+S');
  assert.deepEqual((await T.stored(page)).saved, [19]);
  assert.equal(await page.getAttribute('#starBtn', 'class'), 'star on');
  await page.keyboard.press('s');
  assert.deepEqual((await T.stored(page)).saved, []);
  await page.keyboard.press('Control+ArrowRight');
  assert.equal((await view(page)).qno, 'Câu 19', 'modified keys do not reach the page');

  // In the jump box digits are typed, not picked.
  await page.keyboard.press('ArrowRight');
  await page.focus('#jump');
  await page.keyboard.press('1');
  assert.equal(await page.inputValue('#jump'), '1');
  assert.equal(await page.locator('.feedback').count(), 0);
  await page.keyboard.press('ArrowRight');
  assert.equal((await view(page)).qno, 'Câu 20', 'arrows inside the box stay in it');
  await page.fill('#jump', '30');
  await page.keyboard.press('Enter');
  assert.equal((await view(page)).qno, 'Câu 30');
  assert.equal(await page.evaluate(() => location.hash), '#/review?set=liet');
  await page.fill('#jump', '601');
  await page.keyboard.press('Enter');
  assert.equal((await view(page)).qno, 'Câu 30', '601 does nothing');
  await page.fill('#jump', '150');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('h1')?.textContent === 'Toàn bộ 600 câu');
  const v = await view(page);
  assert.deepEqual([v.qno, v.pos, v.n], ['Câu 150', '150 / 600', 600]);

  // Buttons at the ends.
  await T.go(page, '#/review?set=liet&i=60');
  assert.ok(await page.isDisabled('#next'));
  assert.ok(!(await page.isDisabled('#prev')));
  await page.click('#prev');
  assert.equal((await view(page)).pos, '59 / 60');
  o.check();
  await o.close();
});

test('keys do not reach the study page while the class picker is open over it', async () => {
  const o = await T.open('#/review?set=liet');
  const { page } = o;
  await page.click('#clsPill');
  await page.waitForSelector('#modal:not(.hidden) #pc');
  for (const k of ['ArrowRight', '1', 's']) await page.keyboard.press(k);
  assert.equal((await view(page)).qno, 'Câu 19');
  assert.equal(await page.locator('.feedback').count(), 0);
  const s = await T.stored(page);
  assert.deepEqual([s.ans ?? {}, s.saved ?? []], [{}, []]);
  assert.equal(await page.locator('#modal.hidden').count(), 0, 'the picker stays open');
  // Closed, the page takes its keys again.
  await page.keyboard.press('Escape');
  await page.keyboard.press('ArrowRight');
  assert.equal((await view(page)).qno, 'Câu 20');
  o.check();
  await o.close();
});

test('illustrations load, and text from the bank is escaped', async () => {
  const o = await T.open('#/review?set=all&q=301');
  const { page } = o;
  const img = page.locator('.qimg');
  assert.equal(await img.getAttribute('alt'), 'Hình minh họa câu 301');
  await page.waitForFunction(() => document.querySelector('.qimg').complete);
  assert.ok(await img.evaluate((i) => i.naturalWidth > 0), 'image loaded');
  // A question whose text holds straight double quotes renders them as text.
  const id = await page.evaluate(() => window.QUESTIONS.find((q) => q.text.includes('"')).id);
  await T.go(page, '#/review?set=all&q=' + id);
  const want = await page.evaluate((i) => window.QUESTIONS.find((q) => q.id === i).text, id);
  assert.equal(await page.textContent('.qtext'), want);
  o.check();
  await o.close();
});

test('an IMGS map replaces the source of an illustrated question, never adds one', async () => {
  const setup = (ctx) =>
    ctx.addInitScript(() => {
      window.IMGS = { 301: 'img/q302.webp', 302: '', 1: 'img/q036.webp' };
    });
  const o = await T.open('#/review?set=all&q=301', null, { setup });
  const { page } = o;
  const src = () => page.locator('.qimg').getAttribute('src');
  assert.equal(await src(), 'img/q302.webp');
  await T.go(page, '#/review?set=all&q=302');
  assert.equal(await src(), 'img/q302.webp', 'an empty entry keeps the own file');
  await T.go(page, '#/review?set=all&q=1');
  assert.equal(await page.locator('.qimg').count(), 0);
  o.check();
  await o.close();
});

test('wide screen: the number panel scrolls to the current button, the window stays', async () => {
  const o = await T.open('#/review?set=all');
  const { page } = o;
  const where = () =>
    page.evaluate(() => {
      const panel = document.querySelector('.qside').getBoundingClientRect();
      const cur = document.querySelector('.qn.cur').getBoundingClientRect();
      return {
        y: window.scrollY,
        shown: cur.top >= panel.top && cur.bottom <= Math.min(panel.bottom, window.innerHeight) + 1,
      };
    });
  for (const id of ['500', '20', '420']) {
    await page.fill('#jump', id);
    await page.keyboard.press('Enter');
    assert.deepEqual(await where(), { y: 0, shown: true }, id);
  }
  await page.click('.ans[data-k="1"]');
  assert.deepEqual(await where(), { y: 0, shown: true }, 'after a pick');
  // The last row may need the window to move a little as well.
  await page.fill('#jump', '600');
  await page.keyboard.press('Enter');
  const w = await where();
  assert.ok(w.shown && w.y < 100, JSON.stringify(w));
  o.check();
  await o.close();
});

test('narrow screen: grid below the card, navigation stuck to the bottom', async () => {
  const o = await T.open('#/review?set=bank&i=300', null, { width: 390, height: 844 });
  const { page } = o;
  const box = async (s) => page.locator(s).boundingBox();
  const card = await box('.qcard');
  const side = await box('.qside');
  assert.ok(side.y > card.y + card.height - 1, 'number panel below the card');
  const nav = await box('.qnav');
  assert.ok(Math.abs(nav.y + nav.height - 844) < 2, 'navigation row at the bottom of the window');
  assert.equal(await page.locator('.qnav .qpos').isVisible(), false);
  assert.equal(await page.locator('p.desk-only').isVisible(), false);
  await page.click('.qn >> nth=10');
  const after = await box('.qcard');
  assert.ok(after.y >= 0 && after.y < 200, 'card scrolled back into view: ' + after.y);
  // The threshold: one column at 820 px, the side panel at 821 px.
  const beside = async () => (await box('.qside')).x + 100 < (await box('.qcard')).x;
  await page.setViewportSize({ width: 820, height: 844 });
  assert.equal(await beside(), false, '820');
  await page.setViewportSize({ width: 821, height: 844 });
  assert.equal(await beside(), true, '821');
  o.check();
  await o.close();
});

test('print leaves out the frame, the number panel and the navigation row', async () => {
  const o = await T.open('#/review?set=bank');
  const { page } = o;
  await page.emulateMedia({ media: 'print' });
  const shown = await page.evaluate(() =>
    Object.fromEntries(
      ['.topbar', '#footer', '.qside', '.qnav', '.qcard', 'h1'].map((s) => {
        const el = document.querySelector(s);
        return [s, !!el && getComputedStyle(el).display !== 'none'];
      }),
    ),
  );
  assert.deepEqual(shown, {
    '.topbar': false,
    '#footer': false,
    '.qside': false,
    '.qnav': false,
    '.qcard': true,
    h1: true,
  });
  o.check();
  await o.close();
});

test('entering a set shows the current number button whole in the window, 768 and 600 px high', async () => {
  const shown = (page) =>
    page.evaluate(() => {
      const b = document.querySelector('.qn.cur').getBoundingClientRect();
      const p = document.querySelector('.qside').getBoundingClientRect();
      return b.top >= Math.max(0, p.top) && b.bottom <= Math.min(innerHeight, p.bottom);
    });
  for (const height of [768, 600]) {
    const o = await T.open('#/review?set=all&q=600', null, { width: 1366, height });
    assert.ok(await shown(o.page), `opened at ${height}`);
    // From another page, through the router and its scroll to the top.
    for (const q of ['1', '600', '598', '300']) {
      await T.go(o.page, '#/home', '.hero');
      await T.go(o.page, `#/review?set=all&q=${q}`, '.qn.cur');
      assert.ok(await shown(o.page), `entered at ${height}, q=${q}`);
    }
    o.check();
    await o.close();
  }
});
