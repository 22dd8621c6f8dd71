// Two windows on one profile: each takes over what the other saves, so no answer is lost,
// while class and structure stay per window and a running exam is never dropped.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchErrors } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();
const STATIC = process.env.VEXARO_TEST_STATIC === '1';
const WORKER_404 = /bad HTTP response code \(404\)|status of 404/;

/** Two pages of one context on `hashA` and `hashB`, over an optional stored progress. */
async function twoWindows(t, hashA, hashB, store) {
  const ctx = await env.browser.newContext({ viewport: { width: 1280, height: 640 } });
  t.after(() => ctx.close());
  const errors = [];
  const open = async (hash) => {
    const page = await ctx.newPage();
    errors.push(watchErrors(page).errors);
    await page.goto(env.site.url + hash);
    await page.waitForSelector('#app > *');
    return page;
  };
  if (store) {
    const seed = await ctx.newPage();
    await seed.goto(env.site.url + '#/about');
    await seed.evaluate((s) => localStorage.setItem('vexaro_v1', JSON.stringify(s)), store);
    await seed.close();
  }
  const a = await open(hashA);
  const b = await open(hashB);
  return {
    a,
    b,
    check() {
      const real = errors.flat().filter((e) => !(STATIC && WORKER_404.test(e)));
      assert.deepEqual(real, []);
    },
  };
}

/**
 * Runs `act` (which saves in some other window) and resolves once `page` has seen that save.
 * The app's own listener was registered at start, so it has run when this one does.
 */
async function afterSave(page, act) {
  await page.evaluate(() => {
    window.__saved = new Promise((r) => addEventListener('storage', r, { once: true }));
  });
  await act();
  await page.evaluate(() => window.__saved);
}

const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('vexaro_v1')));
const pick = (page, k) => page.click(`#app .answers .ans[data-k="${k}"]`);
const qno = (page) => page.locator('#app .qno').innerText();
const correctOf = (page, id) => page.evaluate((i) => globalThis.__vexaro.QBY[i].correct, id);

test('answers given in either window all stay in storage', async (t) => {
  const w = await twoWindows(t, '#/review?set=all&q=1', '#/review?set=all&q=2');
  await afterSave(w.a, () => pick(w.b, 1));
  await afterSave(w.b, () => pick(w.a, 1));
  await w.b.click('#next');
  assert.equal(await qno(w.b), 'Câu 3');
  await afterSave(w.a, () => pick(w.b, 2));
  await w.a.click('#next');
  await w.a.click('#next');
  await afterSave(w.b, () => pick(w.a, 1)); // question 3 again, from the other window
  const s = await stored(w.a);
  assert.deepEqual(Object.keys(s.ans).sort(), ['1', '2', '3']);
  assert.equal(s.ans['3'].n, 2, 'both answers to question 3 are counted');
  assert.equal(s.ans['3'].last, 1);
  // The other window's answers colour this window's number grid at its next render.
  assert.match(await w.b.locator('#app .qn[title="Câu 1"]').getAttribute('class'), /\b(ok|bad)\b/);
  w.check();
});

test('a progress page redraws in place; a study page keeps its position', async (t) => {
  const w = await twoWindows(t, '#/home', '#/review?set=all&i=1');
  const wrongTile = () => w.a.locator('a[href="#/review?set=wrong"]').innerText();
  assert.match(await wrongTile(), /\b0 câu cần ôn lại/);
  await w.a.evaluate(() => window.scrollTo(0, 300));
  const y = await w.a.evaluate(() => window.scrollY);
  assert.ok(y > 0, 'the home page scrolls');

  const right = await correctOf(w.b, 1);
  await afterSave(w.a, () => pick(w.b, right === 1 ? 2 : 1));
  assert.match(await wrongTile(), /\b1 câu cần ôn lại/);
  assert.equal(await w.a.evaluate(() => window.scrollY), y);

  // Study mode is not redrawn under the learner: the position reached by the buttons stays
  // (drawing the address again would go back to its i=1).
  await w.b.click('#next');
  assert.equal(await qno(w.b), 'Câu 2');
  await afterSave(w.b, async () => {
    await w.a.evaluate(() => {
      location.hash = '#/review?set=saved';
    });
    await w.a.waitForSelector('#app .empty, #app .qcard');
    await w.a.evaluate(() => (location.hash = '#/review?set=all&q=40'));
    await w.a.waitForSelector('#app .qcard');
    await w.a.click('#starBtn');
  });
  assert.equal(await qno(w.b), 'Câu 2');
  await w.b.click('#starBtn'); // this window's next save keeps the other's star
  assert.deepEqual((await stored(w.b)).saved, [40, 2]);
  w.check();
});

test('a class change in one window leaves the other one and its running exam alone', async (t) => {
  const w = await twoWindows(t, '#/home', '#/exam?n=1', { sbd: '12', lastDe: '1' });
  await w.b.click('#lgGo'); // candidate check
  // A second click on the same spot within 400 ms is taken for a stray double click.
  await w.b.waitForTimeout(400);
  await w.b.click('#lgGo'); // start
  await w.b.waitForSelector('#app .ex');

  await afterSave(w.b, async () => {
    await w.a.click('#clsPill');
    await w.a.click('#pc .chip[data-k="C"]');
  });
  assert.equal(await w.a.locator('#clsPillName').innerText(), 'C');
  assert.equal(await w.b.locator('#clsPillName').innerText(), 'B');
  // The exam screen redraws after each answer; the session is still the one of class B.
  await w.b.keyboard.press('1');
  await w.b.keyboard.press('2');
  assert.equal(await w.b.locator('#app .ex').count(), 1);
  assert.equal(await w.b.locator('#app .lg-win').count(), 0);
  await afterSave(w.a, async () => {
    await w.b.keyboard.press('F10');
    await w.b.click('#mYes');
  });
  const s = await stored(w.b);
  assert.equal(s.cls, 'B');
  assert.equal(s.history.length, 1);
  assert.deepEqual([s.history[0].cls, s.history[0].n], ['B', '1']);
  assert.ok(s.exams['B|now|1'], 'the result of class B exam 1 is kept');

  // The first window keeps its class and now also holds the other's exam result.
  assert.equal(await w.a.locator('#clsPillName').innerText(), 'C');
  await w.a.click('#themeBtn');
  const s2 = await stored(w.a);
  assert.equal(s2.cls, 'C');
  assert.equal(s2.history.length, 1);
  assert.ok(s2.exams['B|now|1']);
  w.check();
});
