// Explanations and memory tips in the pages: the box in study mode and in the exam review, the
// switch, the tips page and its sets, search in explanations, and pages without the data.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchErrors, withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const T = pagesSuite();

const arrived = (page) => T.explained(page);

const open = async (hash, store, opts) => {
  const o = await T.open(hash, store, opts);
  await arrived(o.page);
  return o;
};

/** The explanation box on screen: its title, its text and its tip lines, or null. */
const box = (page) =>
  page.evaluate(() => {
    const b = document.querySelectorAll('.explain');
    if (b.length !== 1) return b.length ? 'several' : null;
    return {
      title: b[0].querySelector('.explain-t')?.textContent,
      why: b[0].querySelector('p:not(.tip)')?.textContent ?? '',
      tips: [...b[0].querySelectorAll('.tip')].map((p) => p.textContent),
    };
  });

/** What the data says the box of question `id` holds. */
const want = (page, id) =>
  page.evaluate((i) => {
    const e = window.EXPLAIN[i];
    return {
      title: 'Giải thích',
      why: e.why,
      tips: (e.tips || []).map((n) => {
        const t = window.TIPS[n];
        const ex = (t.except || []).map((x) => ' Ngoại lệ: câu ' + x.id + ' — ' + x.why);
        return 'Mẹo: ' + t.title + ' – ' + t.text + ex.join('');
      }),
    };
  }, id);

const qno = async (page) => Number((await page.textContent('.qno')).slice(4));
const correctOf = (page, id) => page.evaluate((i) => window.QUESTIONS.find((q) => q.id === i).correct, id);

/** A question that has tips, the first one from `from` on. */
const withTips = (page, from = 1) =>
  page.evaluate((f) => {
    for (let id = f; id <= 600; id++) if (window.EXPLAIN[id]?.tips?.length) return id;
    return 0;
  }, from);

test('study mode: the box after an answer and with "Hiện sẵn đáp án", hidden by the stored switch', async () => {
  await withPage(open('#/review?set=all'), async ({ page }) => {
    const id = await withTips(page);
    assert.ok(id > 0, 'some question has a tip');
    await T.go(page, '#/review?set=all&q=' + id);
    const full = await want(page, id);
    assert.ok(full.tips.length > 0 && full.why.length >= 60);

    assert.equal(await box(page), null, 'nothing before an answer');
    assert.ok(await page.isChecked('#expl'), 'the switch is on by default');
    const c = await correctOf(page, id);
    await page.click(`.ans[data-k="${c === 1 ? 2 : 1}"]`);
    assert.deepEqual(await box(page), full, 'after a wrong answer');
    // Straight under the feedback line.
    assert.equal(await page.evaluate(() => document.querySelector('.feedback').nextElementSibling.className), 'explain');

    // The next question, not answered: no box; with the answers shown: its box without a pick.
    await page.click('#next');
    const next = await qno(page);
    assert.equal(await box(page), null);
    await page.check('#study');
    assert.deepEqual(await box(page), await want(page, next));
    assert.equal(await page.locator('.feedback').count(), 0);

    // The switch hides them, is stored and holds after a reload; on again, they come back.
    await page.uncheck('#expl');
    assert.equal(await box(page), null);
    assert.equal((await T.stored(page)).expl, false);
    await page.reload();
    await arrived(page);
    await page.check('#study');
    assert.ok(!(await page.isChecked('#expl')));
    await page.click('.ans[data-k="1"]');
    assert.equal(await box(page), null, 'off after a reload, also after an answer');
    await page.check('#expl');
    assert.equal((await T.stored(page)).expl, true);
    assert.notEqual(await box(page), null);
  });
});

test('exam: never during the exam, the box of the current question in the review', async () => {
  await withPage(open('#/exam?n=3', { sbd: '1', name: 'A' }), async ({ page }) => {
    await page.click('#lgChk');
    await page.click('#lgGo');
    await page.waitForSelector('.ex');
    // Answer every question by its first row, walking through the exam.
    const n = await page.locator('.ex-c').count();
    for (let k = 0; k < n; k++) {
      await page.click(`.ex-c[data-k="${k}"] b`);
      await page.click('.ex-a[data-k="1"]');
      assert.equal(await page.locator('.explain, .tip').count(), 0, `running exam, question ${k + 1}`);
    }
    assert.ok(!(await page.content()).includes('Giải thích'));
    await page.click('#submit');
    await page.click('#mYes');
    await page.waitForSelector('.rd');
    assert.equal(await page.locator('.explain').count(), 0, 'not under the result box');

    await page.click('#rdView');
    const ids = await page.evaluate(() => {
      const { buildExam, CLASSES } = globalThis.__vexaro;
      return buildExam(CLASSES.find((c) => c.k === 'B'), 'now', '3');
    });
    for (const k of [0, 7, n - 1]) {
      await page.click(`.ex-c[data-k="${k}"] b`);
      assert.deepEqual(await box(page), await want(page, ids[k]), `review, question ${k + 1}`);
      assert.equal(
        await page.evaluate(() => document.querySelector('.ex-as').nextElementSibling.className),
        'explain',
        'under the answers',
      );
    }
    // Back to the result box: gone again.
    await page.click('#submit');
    await page.waitForSelector('.rd');
    assert.equal(await page.locator('.explain').count(), 0);
  });
});

test('tips page: by chapter, from home and the guide; each tip opens exactly its questions', async () => {
  await withPage(open('#/home', { cls: 'A' }), async ({ page }) => {
    const tips = await page.evaluate(() => window.TIPS);
    assert.ok(tips.length >= 20);
    const tile = page.locator('.tiles > a.tile[href="#/tips"]');
    assert.equal(await tile.locator('.tt').textContent(), 'Mẹo ghi nhớ');
    const covered = new Set(tips.flatMap((t) => t.ids)).size;
    assert.equal(await tile.locator('.muted').textContent(), `${tips.length} mẹo cho ${covered} câu`);
    await T.go(page, '#/about');
    assert.equal(await page.locator('a[href="#/tips"]').count(), 1, 'a link in the guide');
    await page.click('a[href="#/tips"]');
    await page.waitForSelector('.tipc');

    assert.equal(await page.textContent('h1'), 'Mẹo ghi nhớ');
    const heads = await page.locator('.tips-ch h2').allTextContents();
    const chs = [...new Set(tips.map((t) => t.ch))].sort();
    assert.equal(heads.length, chs.length);
    heads.forEach((h, k) => assert.ok(h.startsWith('Chương ' + ['I', 'II', 'III', 'IV', 'V', 'VI'][chs[k] - 1] + ':'), h));
    const listed = await page.locator('.tipc > b').allTextContents();
    assert.deepEqual(listed, [...tips].sort((a, b) => a.ch - b.ch).map((t) => t.title), 'every tip once, by chapter');

    // A tip's exceptions stand on its card, and in the "Mẹo:" line of each of its questions.
    const n = tips.findIndex((t) => t.except?.length);
    assert.ok(n >= 0, 'some tip has an exception');
    const lines = tips[n].except.map((x) => 'Ngoại lệ: câu ' + x.id + ' — ' + x.why);
    assert.deepEqual(await page.locator(`.tipc[href="#/review?set=tip&tip=${n}"] .tip-ex`).allTextContents(), lines);
    await T.go(page, '#/review?set=all&q=' + tips[n].ids[0]);
    await page.click(`.ans[data-k="${(await correctOf(page, tips[n].ids[0])) === 1 ? 2 : 1}"]`);
    assert.deepEqual(await box(page), await want(page, tips[n].ids[0]));
    assert.ok((await box(page)).tips.some((l) => l.includes(lines[0])));

    // A tip with questions outside class A's bank still opens all of its questions.
    for (const n of [0, tips.length - 1]) {
      await T.go(page, '#/tips');
      await page.click(`.tipc[href="#/review?set=tip&tip=${n}"]`);
      await page.waitForSelector('.qn');
      assert.equal(await page.textContent('h1'), tips[n].title);
      const grid = (await page.locator('.qn').allTextContents()).map(Number);
      assert.deepEqual(grid, [...new Set(tips[n].ids)].sort((a, b) => a - b), `tip ${n}`);
    }
    // Unknown tips: an empty set under the page's name.
    for (const hash of ['#/review?set=tip&tip=9999', '#/review?set=tip']) {
      await T.go(page, hash);
      assert.equal(await page.textContent('.card.empty h1'), 'Mẹo ghi nhớ', hash);
    }
  });
});

test('search: "Tìm cả trong giải thích" adds the hits found in explanations only', async () => {
  await withPage(open('#/search', null, { wait: '#s' }), async ({ page }) => {
    // The oracle: the bank and the explanations, folded here on their own.
    const expect = (v, wide) =>
      page.evaluate(
        ([v, wide]) => {
          const f = (s) => s.toLowerCase().normalize('NFD').replace(/[\u0300-\u036f]/g, '').replace(/đ/g, 'd');
          const n = f(v.trim());
          return window.QUESTIONS.filter(
            (q) => f(q.text + ' ' + q.answers.join(' ')).includes(n) || (wide && f(window.EXPLAIN[q.id]?.why || '').includes(n)),
          ).map((q) => '#/review?set=all&q=' + q.id);
        },
        [v, wide],
      );
    const shown = () => page.locator('#res > a').evaluateAll((as) => as.map((a) => a.getAttribute('href')));
    assert.ok(!(await page.isChecked('#sx')), 'off at first');
    for (const v of ['P.102', 'nguoc chieu', 'NHƯỜNG ĐƯỜNG cho xe']) {
      await page.fill('#s', v);
      const narrow = await expect(v, false);
      assert.deepEqual(await shown(), narrow.slice(0, 80), v);
      await page.check('#sx');
      const wide = await expect(v, true);
      assert.ok(wide.length > narrow.length, `${v}: explanations add hits`);
      assert.equal(await page.textContent('#cnt'), wide.length + ' kết quả');
      assert.deepEqual(await shown(), wide.slice(0, 80), v);
      // A hit through its explanation alone shows that explanation.
      const extra = wide.find((h) => !narrow.includes(h));
      const card = page.locator(`#res > a[href="${extra}"]`);
      if (wide.indexOf(extra) < 80) assert.match(await card.locator('.hit-why').textContent(), /^Giải thích: /);
      await page.uncheck('#sx');
      assert.deepEqual(await shown(), narrow.slice(0, 80));
    }
  });
});

/**
 * A page whose data/explain.js answers only when `release()` is called, with the file (200) or
 * with 404 as a build without it.
 */
async function openHeld(hash, store) {
  const ctx = await T.browser.newContext({ viewport: { width: 1280, height: 880 } });
  let release;
  const held = new Promise((r) => (release = r));
  await ctx.route('**/data/explain.js', async (route) => {
    const found = await held;
    if (found) await route.continue();
    else await route.fulfill({ status: 404, contentType: 'text/plain', body: 'not found' });
  });
  if (store) {
    await ctx.addInitScript((s) => {
      if (!sessionStorage.getItem('seeded')) {
        localStorage.setItem('vexaro_v1', JSON.stringify(s));
        sessionStorage.setItem('seeded', '1');
      }
    }, store);
  }
  const page = await ctx.newPage();
  const w = watchErrors(page);
  // The held script holds the load event back too.
  await page.goto(T.site.url + hash, { waitUntil: 'domcontentloaded' });
  await page.waitForSelector('#app > *');
  return {
    page,
    release,
    close: () => ctx.close(),
    // The one expected complaint: the missing file, and the static server's missing worker.
    check() {
      const real = w.errors.filter((e) => !/status of 404|bad HTTP response code \(404\)/.test(e));
      if (real.length) throw new Error('page errors:\n' + real.join('\n'));
    },
  };
}

/** What the pages show about explanations, from study mode through search, home and guide. */
async function tour(page) {
  const said = {};
  await T.go(page, '#/review?set=all&q=1');
  await page.check('#study');
  await page.click('.ans[data-k="2"]');
  said.study = await page.locator('.explain, #expl').count();
  await T.go(page, '#/search', '#s');
  said.search = await page.locator('#sx').count();
  await T.go(page, '#/home', '.hero');
  said.home = await page.locator('.tiles > a.tile').count();
  await T.go(page, '#/about');
  said.guide = await page.locator('a[href="#/tips"]').count();
  said.text = (await page.content()).includes('Giải thích') || (await page.content()).includes('Mẹo');
  await T.go(page, '#/tips');
  said.tips = await page.textContent('#app');
  return said;
}

const SILENT = { study: 0, search: 0, home: 11, guide: 0, text: false };

test('a build without the file: the pages work as before and say nothing about explanations', async () => {
  await withPage(openHeld('#/home'), async ({ page, release }) => {
    release(false);
    await arrived(page);
    assert.equal(await page.evaluate(() => performance.getEntriesByName('vexaro-explain-none').length), 1);
    const said = await tour(page);
    assert.ok(said.tips.includes('Chưa có mẹo nào.'));
    delete said.tips;
    assert.deepEqual(said, SILENT);
  });
});

test('before the data arrives nothing is said; when it comes the page on screen shows it', async () => {
  // A tip's set opened before the data gets its questions when the data comes.
  await withPage(openHeld('#/review?set=tip&tip=0'), async ({ page, release }) => {
    assert.equal(await page.textContent('.card.empty h1'), 'Mẹo ghi nhớ');
    const said = await tour(page);
    delete said.tips;
    assert.deepEqual(said, SILENT);
    await T.go(page, '#/review?set=tip&tip=0');
    release(true);
    await arrived(page);
    await page.waitForSelector('.qn');
    const tip = await page.evaluate(() => window.TIPS[0]);
    assert.equal(await page.textContent('h1'), tip.title);
    const ids = [...new Set(tip.ids)].sort((a, b) => a - b);
    assert.deepEqual((await page.locator('.qn').allTextContents()).map(Number), ids);
  });
  // An answered question: the box appears without any action.
  await withPage(openHeld('#/review?set=all&q=1'), async ({ page, release }) => {
    await page.click('.ans[data-k="2"]');
    assert.equal(await page.locator('.explain, #expl').count(), 0);
    release(true);
    await arrived(page);
    assert.deepEqual(await box(page), await want(page, 1));
    assert.ok(await page.isChecked('#expl'));
  });
  // The search page keeps what was typed and gains its switch.
  await withPage(openHeld('#/search'), async ({ page, release }) => {
    await page.fill('#s', 'nguoc chieu');
    const before = await page.textContent('#cnt');
    assert.equal(await page.locator('#sx').count(), 0);
    release(true);
    await arrived(page);
    await page.waitForSelector('#sx');
    assert.equal(await page.inputValue('#s'), 'nguoc chieu');
    assert.equal(await page.textContent('#cnt'), before);
    assert.ok(await page.evaluate(() => document.activeElement?.id === 's'), 'focus stays in the field');
  });
});
