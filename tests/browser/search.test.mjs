import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { pagesSuite } from './pages-open.mjs';

const T = pagesSuite();
const open = async (hash, store) => {
  const o = await T.open(hash, store, { wait: '#s' });
  return { ...o, errs: o };
};

const state = (page) =>
  page.evaluate(() => ({
    cnt: document.querySelector('#cnt').textContent,
    cards: [...document.querySelectorAll('#res > a')].map((a) => a.getAttribute('href')),
  }));

test('queries: numbers, words with and without accents, too short, blank', async () => {
  const { page, ctx, errs } = await open('#/search');
  assert.ok(await page.evaluate(() => document.activeElement?.id === 's'), 'field focused');
  const cases = [
    ['125', '1 kết quả', 1],
    ['0125', '1 kết quả', 1],
    ['601', '0 kết quả', 0],
    ['a', '0 kết quả', 0],
    ['', '', 0],
    ['   ', '', 0],
    ['nồng độ cồn', '2 kết quả', 2],
    ['nong do con', '2 kết quả', 2],
    ['ĐƯỜNG CAO TỐC', '38 kết quả', 38],
    ['cao toc', '38 kết quả', 38],
    ['xe', '496 kết quả', 80],
  ];
  for (const [q, cnt, cards] of cases) {
    await page.fill('#s', q);
    const s = await state(page);
    assert.equal(s.cnt, cnt, q);
    assert.equal(s.cards.length, cards, q);
  }
  await page.fill('#s', '0125');
  assert.deepEqual((await state(page)).cards, ['#/review?set=all&q=125']);
  await page.fill('#s', 'nong do con');
  assert.deepEqual((await state(page)).cards, ['#/review?set=all&q=24', '#/review?set=all&q=25']);
  assert.equal(await page.evaluate(() => location.hash), '#/search', 'query stays out of the address');
  errs.check();
  await ctx.close();
});

test('prefill from the address, badges whatever the class, and opening a hit', async () => {
  const { page, ctx, errs } = await open('#/search?s=23', { cls: 'A' });
  const card = page.locator('#res > a').first();
  assert.equal(await page.inputValue('#s'), '23');
  // 23 is critical bank-wide but not in class A's bank.
  assert.equal(await card.locator('.badge.liet').textContent(), 'Điểm liệt');
  assert.equal(await card.locator('.badge.info').count(), 0);
  const q = await page.evaluate(() => window.QUESTIONS.find((r) => r.id === 23));
  const text = await card.textContent();
  assert.ok(text.includes(q.text), 'question text');
  assert.ok(text.includes('Đáp án đúng: ' + q.answers[q.correct - 1]), 'right answer');

  await page.fill('#s', '301');
  assert.equal(await page.locator('#res .badge.info').textContent(), 'Có hình');
  assert.equal(await page.locator('#res .badge.liet').count(), 0);
  await page.click('#res > a');
  await page.waitForSelector('.qcard');
  assert.equal(await page.textContent('.qno'), 'Câu 301');
  assert.equal(await page.textContent('h1'), 'Toàn bộ 600 câu');

  // Markup in the query is shown as text, never parsed.
  await page.goto(T.site.url + '#/search?s=%22%3E%3Cimg%20src%3Dx%20onerror%3D1%3E');
  await page.waitForSelector('#s');
  assert.equal(await page.inputValue('#s'), '"><img src=x onerror=1>');
  assert.equal(await page.locator('main img').count(), 0);
  errs.check();
  await ctx.close();
});

test('illustrated hits show a thumbnail of their own', async () => {
  const { page, ctx, errs } = await open('#/search?s=Biển này có ý nghĩa như thế nào?');
  const cards = await page.evaluate(() =>
    [...document.querySelectorAll('#res > a')].map((a) => {
      const img = a.querySelector('img.thumb');
      return { img: img && img.getAttribute('src'), has: !!a.querySelector('.badge.info') };
    }),
  );
  assert.ok(cards.length >= 2, 'several hits');
  assert.ok(cards.every((c) => c.has && c.img), 'every illustrated hit has its thumbnail');
  assert.equal(new Set(cards.map((c) => c.img)).size, cards.length, 'all different');
  await page.fill('#s', '1');
  assert.equal(await page.locator('#res img').count(), 0, 'no thumbnail without an illustration');
  errs.check();
  await ctx.close();
});

test('back from a hit: the search as it was left, text, results and place; a new visit starts empty', async () => {
  const o = await T.open('#/home', null, { wait: '.hero' });
  const { page, ctx } = o;
  const errs = o;
  await T.go(page, '#/search', '#s');
  await page.fill('#s', 'xe');
  const hit = page.locator('#res > a').nth(30);
  await hit.scrollIntoViewIfNeeded();
  await page.evaluate(() => window.scrollBy(0, -200));
  const before = await page.evaluate(() => ({ y: window.scrollY }));
  assert.ok(before.y > 500, 'scrolled down the list');
  const href = await hit.getAttribute('href');
  // Cards come into view and take their real heights over a few frames: click once they have.
  const settle = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  let box = null;
  for (let k = 0; k < 20; k++) {
    await settle();
    const b = await hit.boundingBox();
    if (box && Math.abs(b.y - box.y) < 0.5) break;
    box = b;
  }
  // A click where the hit is (the locator's click would scroll it first).
  await page.mouse.click(box.x + 20, box.y + 10);
  await page.waitForSelector('.qcard');
  await page.goBack();
  await page.waitForSelector('#s');
  assert.equal(await page.evaluate(() => location.hash), '#/search', 'the address as it was');
  assert.equal(await page.inputValue('#s'), 'xe');
  const s = await state(page);
  assert.equal(s.cnt, '496 kết quả');
  assert.equal(s.cards[30], href);
  const after = await page.evaluate(
    () =>
      new Promise((r) =>
        requestAnimationFrame(() => r(document.querySelectorAll('#res > a')[30].getBoundingClientRect().top)),
      ),
  );
  // Where the hit was when it was clicked (cards laid out late may move it after the scroll).
  assert.ok(Math.abs(after - box.y) < 2, `the hit where it was: ${after} vs ${box.y}`);
  // Home, then the search tile: a fresh search.
  await T.go(page, '#/home', '.hero');
  await T.go(page, '#/search', '#s');
  assert.equal(await page.inputValue('#s'), '');
  assert.equal((await state(page)).cnt, '');
  errs.check();
  await ctx.close();
});
