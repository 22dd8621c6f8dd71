// The exam room in a real browser: login, answering, confirmation, result, review, retake,
// countdown and time-out under a controlled clock, session discarding and the screen layout.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchErrors, withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();
const T0 = Date.UTC(2026, 11, 30, 8, 0, 0);
const WORKER_404 = /bad HTTP response code \(404\)|status of 404/;

/** A page on `hash` with an optional seeded store, its clock installed and paused. */
const openAt = (hash, store, { width = 1280, height = 880, colorScheme = 'light' } = {}) =>
  env.open(hash, store, { width, height, clock: T0, context: { colorScheme } });

const go = (page, hash) =>
  page.evaluate((h) => {
    location.hash = h;
  }, hash);
const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('vexaro_v1') || '{}'));
const text = (page, sel) => page.locator(sel).innerText();
const cls = async (page, sel) => (await page.locator(sel).getAttribute('class')) || '';

/** The questions of fixed exam `n` of class `k` as the generator gives them. */
function examQs(page, k, mode, n) {
  return page.evaluate(
    ([k, mode, n]) => {
      const { buildExam, CLASSES, QBY, isLiet } = globalThis.__vexaro;
      const c = CLASSES.find((r) => r.k === k);
      return buildExam(c, mode, n).map((id) => ({
        id,
        text: QBY[id].text,
        correct: QBY[id].correct,
        count: QBY[id].answers.length,
        img: !!QBY[id].img,
        liet: !!isLiet(QBY[id], c),
      }));
    },
    [k, mode, n],
  );
}

/** From the login window on screen: check the candidate and enter the exam. */
async function enter(page) {
  await page.click('#lgChk');
  await page.click('#lgGo');
  await page.waitForSelector('.ex');
}

test('login, answering three ways, confirmation, result, review, retake and the list cell', async () => {
  const t = await openAt('', null);
  const { page } = t;
  try {
    // No hash: the login window for exam 1, nothing stored yet.
    assert.equal(await page.inputValue('#lgDe'), '1');
    assert.equal(await page.inputValue('#lgSbd'), '');
    assert.equal(await text(page, '#lgGo'), 'Đăng nhập');
    await page.click('#lgChk');
    assert.equal((await stored(page)).sbd, '1');
    const info = await text(page, '.lg-info');
    for (const want of ['B', 'THÍ SINH SỐ 1', '30 câu', '20 phút', '27/30, không sai câu điểm liệt']) {
      assert.ok(info.includes(want), `${want} in ${info}`);
    }
    assert.equal(await text(page, '.lg-state'), 'CHƯA THI');
    assert.match(await cls(page, '#lgGo'), /\bon\b/);
    await page.click('#lgGo');
    await page.waitForSelector('.ex');
    assert.equal(await text(page, '#timer'), '20:00');
    assert.ok(await page.evaluate(() => document.body.classList.contains('exam-mode')));

    const qs = await examQs(page, 'B', 'now', 1);
    assert.equal(qs.length, 30);
    assert.equal(await page.locator('.ex-c').count(), 30);
    assert.ok((await text(page, '.ex-qt')).includes(qs[0].text));

    // By the answer list: the answer is chosen, the question stays current.
    await page.click('.ex-a[data-k="2"]');
    assert.match(await cls(page, '.ex-a[data-k="2"]'), /\bon\b/);
    assert.match(await cls(page, '.ex-c[data-k="0"]'), /\bcur\b/);
    assert.match(await cls(page, '.ex-c[data-k="0"] .ab[data-a="2"]'), /\bon\b/);
    // By a grid box: question 7 answered 1 and current.
    await page.click('.ex-c[data-k="6"] .ab[data-a="1"]');
    assert.match(await cls(page, '.ex-c[data-k="6"]'), /\bcur\b/);
    assert.match(await cls(page, '.ex-c[data-k="0"]'), /\bdone\b/);
    assert.match(await cls(page, '.ex-c[data-k="6"] .ab[data-a="1"]'), /\bon\b/);
    // By digit key; a digit above the answer count is ignored.
    await page.keyboard.press('2');
    assert.match(await cls(page, '.ex-c[data-k="6"] .ab[data-a="2"]'), /\bon\b/);
    assert.doesNotMatch(await cls(page, '.ex-c[data-k="6"] .ab[data-a="1"]'), /\bon\b/);
    const short = qs.findIndex((q, k) => q.count < 4 && k !== 0 && k !== 6);
    await page.click(`.ex-c[data-k="${short}"] b`);
    await page.keyboard.press(String(qs[short].count + 1));
    assert.equal(await page.locator(`.ex-c[data-k="${short}"] .ab.on`).count(), 0);
    // Arrows move, clamped at the ends.
    await page.click('.ex-c[data-k="29"] b');
    await page.keyboard.press('ArrowDown');
    assert.match(await cls(page, '.ex-c[data-k="29"]'), /\bcur\b/);
    await page.keyboard.press('PageUp');
    assert.match(await cls(page, '.ex-c[data-k="28"]'), /\bcur\b/);

    // 25 right, 3 wrong, 2 unanswered; the critical question answered right.
    const plain = qs.map((q, k) => k).filter((k) => !qs[k].liet);
    const wrong = new Set(plain.slice(0, 3));
    const skip = new Set(plain.slice(-2));
    for (let k = 0; k < 30; k++) {
      if (skip.has(k)) continue;
      const q = qs[k];
      const a = wrong.has(k) ? (q.correct % q.count) + 1 : q.correct;
      await page.click(`.ex-c[data-k="${k}"] .ab[data-a="${a}"]`);
    }
    assert.equal(await page.locator('.ex-c .ab.on').count(), 28);

    // F10 opens the confirmation with the focus on Cancel; Enter chooses Cancel.
    await page.keyboard.press('F10');
    await page.waitForSelector('#modal.wbm .wb');
    assert.equal(await text(page, '.wb-t span'), 'Kết thúc thi');
    assert.ok((await text(page, '.wb-b')).includes('Bạn có muốn kết thúc phần thi?'));
    assert.deepEqual(await page.locator('.wb-f .wb-btn').allInnerTexts(), ['OK', 'Cancel']);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'mNo2');
    await page.keyboard.press('Enter');
    assert.match(await cls(page, '#modal'), /\bhidden\b/);
    assert.doesNotMatch(await cls(page, '#modal'), /\bwbm\b/);
    assert.equal(await page.locator('.rd').count(), 0);
    // Escape opens and Escape closes.
    await page.keyboard.press('Escape');
    await page.waitForSelector('#modal.wbm');
    await page.keyboard.press('Escape');
    assert.match(await cls(page, '#modal'), /\bhidden\b/);
    // The × and a click on the almost clear backdrop close it too.
    await page.keyboard.press('F10');
    await page.click('#modal .wb-x');
    assert.match(await cls(page, '#modal'), /\bhidden\b/);
    await page.keyboard.press('F10');
    // The backdrop takes no click in the first 400 ms: that is the end of the opening double click.
    await page.mouse.click(640, 80);
    assert.doesNotMatch(await cls(page, '#modal'), /\bhidden\b/);
    await page.clock.runFor(400);
    await page.mouse.click(640, 80);
    assert.match(await cls(page, '#modal'), /\bhidden\b/);
    assert.doesNotMatch(await cls(page, '#modal'), /\bwbm\b/);
    assert.equal(await page.locator('.rd').count(), 0);

    await page.clock.runFor(61_000);
    await page.click('#submit');
    await page.click('#mYes');
    await page.waitForSelector('.rd');
    assert.match(await cls(page, '#modal'), /\bhidden\b/);
    const kv2 = await page.locator('.rd-kv2 b').allInnerTexts();
    assert.deepEqual(kv2, ['25', '3', '2']);
    assert.equal(await text(page, '.rd-verdict b'), 'KHÔNG ĐẠT');
    assert.match(await cls(page, '.rd-verdict b'), /\bfail\b/);
    assert.ok((await text(page, '.rd-verdict small')).includes('Yêu cầu: đúng từ 27/30 câu'));
    assert.equal(await page.locator('.rd-liet').count(), 0);
    const who = await page.locator('.rd-kv b').allInnerTexts();
    assert.deepEqual(who, ['1', 'THÍ SINH SỐ 1', 'B', 'Số 1', '01:01']);
    assert.equal(await text(page, '#timer'), '00:00');
    assert.ok(await page.locator('#submit').isDisabled());

    // What the finish stored.
    const s = await stored(page);
    assert.deepEqual(
      { ...s.exams['B|now|1'], t: undefined },
      { score: 25, total: 30, pass: false, t: undefined },
    );
    assert.equal(s.history.length, 1);
    const { t: ht, ids: hids, sel: hsel, ...h } = s.history[0];
    assert.deepEqual(h, {
      cls: 'B', mode: 'now', n: '1', score: 25, total: 30, pass: false, lietWrong: false, lietBlank: false,
    });
    // The entry keeps the exam's questions and the answers given, 0 for a blank.
    assert.deepEqual(hids, qs.map((q) => q.id));
    assert.deepEqual(hsel, qs.map((q, k) => (skip.has(k) ? 0 : wrong.has(k) ? (q.correct % q.count) + 1 : q.correct)));
    assert.equal(ht, s.exams['B|now|1'].t);
    assert.equal(Object.keys(s.ans).length, 28);
    const w0 = [...wrong][0];
    assert.equal(s.ans[qs[w0].id].ok, false);

    // Review: marks, tag, status, no answering, navigation by boxes.
    await page.click('#rdView');
    assert.equal(await page.locator('.rd').count(), 0);
    assert.equal(await text(page, '#submit'), 'KẾT QUẢ');
    assert.equal(await page.locator('.ex-c.ok').count(), 25);
    assert.equal(await page.locator('.ex-c.bad').count(), 5);
    assert.match(await cls(page, '.ex-c[data-k="0"]'), /\bcur2\b/);
    assert.equal(await page.locator('.ex-c .ab.right').count(), 30);
    assert.ok((await text(page, '.ex-status')).startsWith('Đang xem bài thi và đáp án'));
    assert.ok((await text(page, '.ex-tag')).startsWith('Câu 1'));
    const lietK = qs.findIndex((q) => q.liet);
    if (lietK >= 0) {
      await page.click(`.ex-c[data-k="${lietK}"] b`);
      assert.equal(await text(page, '.ex-tag'), `Câu ${lietK + 1} – câu điểm liệt`);
    }
    await page.click(`.ex-c[data-k="${w0}"] b`);
    const q = qs[w0];
    const chosen = (q.correct % q.count) + 1;
    assert.match(await cls(page, `.ex-a[data-k="${chosen}"]`), /\bwrong\b/);
    assert.match(await cls(page, `.ex-a[data-k="${q.correct}"]`), /\bright\b/);
    await page.click(`.ex-a[data-k="${q.correct}"]`);
    await page.keyboard.press(String(q.correct));
    assert.match(await cls(page, `.ex-a[data-k="${chosen}"]`), /\bwrong\b/);
    // A box of a wrong answer in a right cell only moves there.
    const other = qs.findIndex((x, k) => !wrong.has(k) && !skip.has(k));
    await page.click(`.ex-c[data-k="${other}"] .ab[data-a="${(qs[other].correct % qs[other].count) + 1}"]`);
    assert.equal(await cls(page, `.ex-c[data-k="${other}"]`), 'ex-c ok cur2');
    assert.equal(await page.locator('.ex-c.ok').count(), 25);
    await page.keyboard.press('F10');
    assert.match(await cls(page, '#modal'), /\bhidden\b/);

    // "KẾT QUẢ" brings the box back; "Thi lại" leads to the checked login window.
    await page.click('#submit');
    await page.waitForSelector('.rd');
    await page.click('#rdAgain');
    await page.waitForSelector('.lg-win');
    assert.equal(await text(page, '.lg-state'), 'CHƯA THI');
    assert.equal(await text(page, '#lgGo'), 'Vào thi');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.ex');
    assert.ok((await text(page, '.ex-qt')).includes(qs[0].text));
    assert.equal(await page.locator('.ex-c .ab.on').count(), 0);
    await page.keyboard.press('F10');
    await page.click('#mYes');
    await page.click('.rd-f .rdClose');
    await page.waitForSelector('.exam-grid');
    assert.equal(await page.evaluate(() => location.hash), '#/exams');
    const cell1 = page.locator('.exam-cell').first();
    assert.match(await cell1.getAttribute('class'), /\bfail\b/);
    assert.ok((await cell1.innerText()).includes('0/30'));
    assert.ok((await page.locator('.exam-cell').nth(1).innerText()).includes('Chưa thi'));
    t.check();
  } finally {
    await t.close();
  }
});

test('verdicts in one red, the critical-question line, last result kept, a retaken random exam drawn anew', async () => {
  const t = await openAt('#/exam?n=1', { cls: 'B', mode: 'now', sbd: '5' });
  const { page } = t;
  const answerAll = async (qs, wrongK = -1) => {
    for (let k = 0; k < qs.length; k++) {
      const q = qs[k];
      const a = k === wrongK ? (q.correct % q.count) + 1 : q.correct;
      await page.click(`.ex-c[data-k="${k}"] .ab[data-a="${a}"]`);
    }
  };
  const finish = async () => {
    await page.keyboard.press('F10');
    await page.click('#mYes');
    await page.waitForSelector('.rd');
  };
  const verdict = () =>
    page.$eval('.rd-verdict b', (el) => [el.textContent, el.className, getComputedStyle(el).color]);
  /** The question texts of the exam on screen, read by walking it with the arrow key. */
  const texts = async () => {
    const out = [];
    const n = await page.locator('.ex-c').count();
    for (let k = 0; k < n; k++) {
      out.push(await text(page, '.ex-qt'));
      await page.keyboard.press('ArrowDown');
    }
    return out;
  };
  try {
    const qs = await examQs(page, 'B', 'now', 1);
    const lietK = qs.findIndex((q) => q.liet);
    assert.ok(lietK >= 0, 'a fixed exam has its critical question');

    // All right and confirmed at once: passed, no time used.
    await enter(page);
    await answerAll(qs);
    await finish();
    assert.deepEqual(await verdict(), ['ĐẠT', 'pass', 'rgb(213, 0, 0)']);
    assert.deepEqual(await page.locator('.rd-kv2 b').allInnerTexts(), ['30', '0', '0']);
    assert.equal((await page.locator('.rd-kv b').allInnerTexts())[4], '00:00');
    assert.equal(await page.locator('.rd-liet').count(), 0);
    assert.equal((await stored(page)).exams['B|now|1'].pass, true);

    // Retaken with only the critical question wrong: failed in the same red, and the list
    // keeps the last result rather than the best.
    await page.click('#rdAgain');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.ex');
    await answerAll(qs, lietK);
    await page.clock.runFor(90_000);
    await finish();
    assert.deepEqual(await verdict(), ['KHÔNG ĐẠT', 'fail', 'rgb(213, 0, 0)']);
    assert.equal(
      await text(page, '.rd-liet'),
      `Trả lời sai câu điểm liệt (câu số ${lietK + 1} của đề, câu ${qs[lietK].id} trong bộ 600) nên bài thi KHÔNG ĐẠT.`,
    );
    assert.equal((await page.locator('.rd-kv b').allInnerTexts())[4], '01:30');
    const s = await stored(page);
    assert.deepEqual({ ...s.exams['B|now|1'], t: 0 }, { score: 29, total: 30, pass: false, t: 0 });
    assert.deepEqual(
      s.history.map((h) => [h.score, h.pass, h.lietWrong, h.lietBlank]),
      [
        [29, false, true, false],
        [30, true, false, false],
      ],
    );

    // A random exam retaken through "Thi lại" is a new draw.
    await page.click('#rdAgain');
    await page.click('#lgRand');
    await page.waitForSelector('.ex');
    const first = await texts();
    await finish();
    await page.click('#rdAgain');
    assert.equal(await page.inputValue('#lgDe'), 'r');
    assert.equal(await text(page, '.lg-state'), 'CHƯA THI');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.ex');
    assert.equal(await page.locator('.ex-c .ab.on').count(), 0);
    assert.notDeepEqual(await texts(), first);
    assert.equal(Object.keys((await stored(page)).exams).length, 1);
    t.check();
  } finally {
    await t.close();
  }
});

test('countdown: seconds cut, last-minute mark, time bar, time-out over the open confirmation', async () => {
  await withPage(openAt('#/exam?n=2', { cls: 'B', mode: 'now', sbd: '42', name: 'lê thị hoa' }), async (t) => {
    const { page } = t;
    await enter(page);
    assert.equal(await text(page, '#timer'), '20:00');
    assert.equal(await text(page, '#progTxt'), '100%');
    await page.clock.runFor(1000);
    assert.equal(await text(page, '#timer'), '19:59');
    await page.clock.runFor(599_000); // 600 s left
    assert.equal(await text(page, '#progTxt'), '50%');
    await page.clock.runFor(539_500); // 60.5 s left
    assert.equal(await text(page, '#timer'), '01:00');
    assert.doesNotMatch(await cls(page, '#timer'), /\blow\b/);
    await page.clock.runFor(500); // 60 s left
    assert.equal(await text(page, '#timer'), '01:00');
    assert.match(await cls(page, '#timer'), /\blow\b/);
    await page.clock.runFor(500);
    assert.equal(await text(page, '#timer'), '00:59');
    assert.equal(await text(page, '#progTxt'), '5%');

    await page.keyboard.press('Escape');
    await page.waitForSelector('#modal.wbm');
    await page.clock.runFor(60_000);
    await page.waitForSelector('.rd');
    assert.match(await cls(page, '#modal'), /\bhidden\b/);
    assert.doesNotMatch(await cls(page, '#modal'), /\bwbm\b/);
    assert.equal(await text(page, '#timer'), '00:00');
    assert.equal(await text(page, '#progTxt'), '0%');
    const who = await page.locator('.rd-kv b').allInnerTexts();
    assert.deepEqual(who, ['42', 'LÊ THỊ HOA', 'B', 'Số 2', '20:00 (hết giờ)']);
    // Nothing answered: the critical question fails the exam as left blank, not as answered wrongly.
    assert.deepEqual(await page.locator('.rd-kv2 b').allInnerTexts(), ['0', '0', '30']);
    const qs = await examQs(page, 'B', 'now', 2);
    const lietK = qs.findIndex((q) => q.liet);
    assert.equal(
      await text(page, '.rd-liet'),
      `Bỏ trống câu điểm liệt (câu số ${lietK + 1} của đề, câu ${qs[lietK].id} trong bộ 600) nên bài thi KHÔNG ĐẠT.`,
    );
    const s = await stored(page);
    assert.equal(s.history.length, 1);
    assert.deepEqual([s.history[0].lietWrong, s.history[0].lietBlank], [true, true]);
    assert.deepEqual(s.ans, {});
    // Further time changes nothing: finished once.
    await page.clock.runFor(5000);
    assert.equal((await stored(page)).history.length, 1);
  });
});

test('away and back: the clock keeps running, a passed deadline finishes at the first tick', async () => {
  await withPage(openAt('#/exam?n=3', null), async (t) => {
    const { page } = t;
    await enter(page);
    await page.click('.ex-c[data-k="4"] .ab[data-a="1"]');
    await go(page, '#/home');
    await page.waitForSelector('.topbar:visible');
    assert.ok(!(await page.evaluate(() => document.body.classList.contains('exam-mode'))));
    await page.clock.runFor(300_000);
    await go(page, '#/');
    await page.waitForSelector('.ex');
    assert.equal(await text(page, '#timer'), '15:00');
    assert.match(await cls(page, '.ex-c[data-k="4"]'), /\bcur\b/);

    // The list leads back to the running exam through its cell.
    await go(page, '#/exams');
    await page.waitForSelector('.exam-grid');
    await page.clock.runFor(16 * 60_000);
    assert.equal((await stored(page)).history.length, 0);
    await page.click('.exam-cell:nth-child(3)');
    await page.waitForSelector('.ex');
    assert.equal(await text(page, '#timer'), '00:00');
    assert.equal(await page.locator('.rd').count(), 0);
    await page.clock.runFor(500);
    await page.waitForSelector('.rd');
    assert.ok((await text(page, '.rd-kv')).includes('20:00 (hết giờ)'));
    // The result route leads back to it; the list drops the finished session.
    await go(page, '#/result');
    await page.waitForFunction(() => location.hash === '#/exam?n=3');
    await page.waitForSelector('.rd');
    await go(page, '#/exams');
    await page.waitForSelector('.exam-grid');
    await go(page, '#/result');
    await page.waitForFunction(() => location.hash === '#/exams');
  });
});

test('a changed structure or class, or another exam number, drops the running session', async () => {
  await withPage(openAt('#/exam?n=1', null), async (t) => {
    const { page } = t;
    const again = async () => {
      await go(page, '#/exam?n=1');
      await page.waitForSelector('.lg-win');
    };
    await enter(page);
    await go(page, '#/exams');
    const note = () => page.evaluate(() => document.querySelector('.exam-grid').closest('.card').querySelector('p').textContent);
    assert.match(await note(), /mỗi đề đúng cơ cấu Công văn 2262\/CSGT-P5\./);
    await page.click('#mode button[data-m="y27"]');
    assert.equal((await stored(page)).mode, 'y27');
    // The new structure's shares are not published: the list says so, as home does.
    await page.waitForFunction(() => document.querySelector('.exam-grid'));
    assert.match(await note(), /theo Thông tư 108\/2026\/TT-BCA; tỷ lệ các phần là dự kiến\./);
    assert.doesNotMatch(await note(), /Công văn 2262/);
    await again();
    assert.ok((await text(page, '.lg-note')).includes('từ 01/3/2027'));

    await enter(page);
    await go(page, '#/exams');
    await page.click('#clsPill');
    await page.click('#pc .chip[data-k="C"]');
    await page.waitForSelector('text=Thi thử hạng C');
    await again();

    await enter(page);
    await go(page, '#/exam?n=2');
    await page.waitForSelector('.lg-win');
    await go(page, '#/exam?n=1');
    await page.waitForSelector('.lg-win');
    assert.equal((await stored(page)).history.length, 0);
  });
});

test('leaving the page is guarded only on the exam routes while an exam runs', async () => {
  const t = await openAt('#/exam?n=1', null);
  const { page } = t;
  const guarded = () =>
    page.evaluate(() => {
      const ev = new Event('beforeunload', { cancelable: true });
      window.dispatchEvent(ev);
      return ev.defaultPrevented;
    });
  try {
    assert.equal(await guarded(), false);
    await enter(page);
    assert.equal(await guarded(), true);
    await go(page, '#/exams');
    await page.waitForSelector('.exam-grid');
    assert.equal(await guarded(), true);
    await go(page, '#/home');
    await page.waitForFunction(() => location.hash === '#/home');
    assert.equal(await guarded(), false);
    await go(page, '#/exam?n=1');
    await page.waitForSelector('.ex');
    await page.keyboard.press('F10');
    await page.click('#mYes');
    assert.equal(await guarded(), false);
    // An exam entered from the default route, whose address names no page, is guarded too.
    await page.click('#rdAgain');
    await go(page, '#/');
    await page.waitForSelector('.lg-win');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.ex');
    assert.equal(await guarded(), true);
    await go(page, '#/stats');
    await page.waitForFunction(() => location.hash === '#/stats');
    assert.equal(await guarded(), false);
    t.check();
  } finally {
    await t.close();
  }
});

test('login window: upper-cased name, re-check after an edit, class and exam selectors, random exam', async () => {
  await withPage(openAt('#/exam?n=5', { cls: 'B', mode: 'now', sbd: '77' }), async (t) => {
    const { page } = t;
    assert.equal(await page.inputValue('#lgSbd'), '77');
    await page.fill('#lgName', '  trần văn ánh ');
    await page.keyboard.press('Enter');
    assert.equal(await text(page, '.lg-name'), 'TRẦN VĂN ÁNH');
    assert.equal((await stored(page)).name, 'trần văn ánh');
    assert.equal(await page.locator('#lgName').count(), 0);

    // Editing the number clears the check: Enter checks again, a second Enter starts.
    await page.fill('#lgSbd', '');
    await page.keyboard.press('Enter');
    assert.equal((await stored(page)).sbd, '1');
    assert.equal(await page.locator('.ex').count(), 0);
    assert.equal(await text(page, '.lg-state'), 'CHƯA THI');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.ex');
    assert.ok((await text(page, '.ex-info')).includes('Đề thi: Số 5 · 30 câu'));
    assert.ok((await text(page, '.ex-info')).includes('Họ và tên: TRẦN VĂN ÁNH'));

    // The class selector clears the check and retitles the window.
    await go(page, '#/exam?n=6');
    await page.waitForSelector('.lg-win');
    await page.click('#lgChk');
    await page.selectOption('#lgCls', 'A1');
    // The new class's window moved the button: the spot stays dead for 400 ms.
    await page.clock.runFor(400);
    assert.equal(await page.locator('.lg-state').count(), 0);
    assert.ok((await text(page, '.lg-title')).includes('Mô tô hạng A1, A, B1'));
    assert.equal(await text(page, '.lg-bar'), 'SÁT HẠCH CẤP GPLX MÔ TÔ');
    assert.ok((await text(page, '.lg-rand')).includes('Rút ngẫu nhiên 25 câu đúng cấu trúc đề hạng A1'));
    assert.equal(await text(page, '#clsPillName'), 'A1');
    assert.equal(await page.evaluate(() => location.hash), '#/exam?n=6');

    // The exam selector changes the address and keeps the check.
    await page.click('#lgChk');
    await page.selectOption('#lgDe', '7');
    await page.waitForFunction(() => location.hash === '#/exam?n=7');
    assert.equal(await text(page, '.lg-state'), 'CHƯA THI');
    assert.equal((await stored(page)).lastDe, '7');

    // The random exam with an emptied number keeps the stored one and runs under this address.
    await page.fill('#lgSbd', '');
    await page.click('#lgRand');
    await page.waitForSelector('.ex');
    assert.equal(await page.evaluate(() => location.hash), '#/exam?n=7');
    const info = await text(page, '.ex-info');
    assert.ok(info.includes('Đề thi: Ngẫu nhiên · 25 câu'), info);
    assert.equal((await stored(page)).sbd, '1');
    await go(page, '#/home');
    await go(page, '#/exam?n=7');
    await page.waitForSelector('.lg-win');
    // From another address the random exam moves to its own.
    await go(page, '#/exams');
    await page.click('a[href="#/exam?n=r"]');
    await page.waitForSelector('.lg-win');
    await page.click('#lgRand');
    await page.waitForSelector('.ex');
    assert.equal(await page.evaluate(() => location.hash), '#/exam?n=r');
  });
});

test('numbers the room does not offer start nothing and say so', async () => {
  const BAD = 'Đề số không hợp lệ: chọn đề từ 1 đến 20 hoặc đề ngẫu nhiên.';
  await withPage(openAt('#/exam?n=0', { cls: 'B', mode: 'now', name: '<img src=x onerror="window.pwned=1">' }), async (t) => {
    const { page } = t;
    await page.click('#lgChk');
    assert.ok((await text(page, '.lg-name')).startsWith('<IMG SRC=X'));
    await page.click('#lgGo');
    assert.equal(await page.locator('.ex').count(), 0);
    assert.equal(await text(page, '.lg-err'), BAD);
    // [number, refused, what the exam selector shows]
    const cases = [
      ['-3', true, '— Chọn đề —'],
      ['1.5', true, '— Chọn đề —'],
      ['abc', true, '— Chọn đề —'],
      ['21', true, '— Chọn đề —'],
      ['7', false, 'Đề số 7'],
      ['r', false, '🎲 Đề ngẫu nhiên'],
    ];
    for (const [n, refused, shown] of cases) {
      await go(page, '#/exam?n=' + n);
      await page.waitForFunction((n) => document.querySelector('.lg-win') && location.hash.endsWith(n), n);
      assert.equal(await page.$eval('#lgDe', (el) => el.selectedOptions[0].textContent), shown, n);
      assert.equal(await page.locator('.lg-err').count(), refused ? 1 : 0, n);
      await page.keyboard.press('Enter');
      await page.keyboard.press('Enter');
      assert.equal(await page.locator('.ex').count(), refused ? 0 : 1, n);
      if (!refused) {
        assert.ok((await text(page, '.ex-info')).includes(n === 'r' ? 'Ngẫu nhiên' : 'Số ' + n), n);
        await go(page, '#/home');
        await page.waitForSelector('.topbar:visible');
      }
    }
    assert.equal(await page.evaluate(() => globalThis.pwned), undefined);
  });
});

test('a redraw after actions gives the same screen as a fresh drawing, in every state', async () => {
  const t = await openAt('#/exam?n=4', { cls: 'C', mode: 'now', sbd: '9' });
  const { page } = t;
  const html = () => page.locator('#app').innerHTML();
  const fresh = async () => {
    await go(page, '#/home');
    await page.waitForFunction(() => !document.querySelector('.ex'));
    await go(page, '#/exam?n=4');
    await page.waitForSelector('.ex');
    return html();
  };
  try {
    await enter(page);
    await page.click('.ex-c[data-k="3"] .ab[data-a="2"]');
    await page.click('.ex-a[data-k="1"]');
    await page.keyboard.press('ArrowDown');
    const running = await html();
    assert.equal(await fresh(), running);
    await page.keyboard.press('F10');
    await page.click('#mYes');
    await page.waitForSelector('.rd');
    const finished = await html();
    assert.equal(await fresh(), finished);
    await page.click('#rdView');
    await page.click('.ex-c[data-k="3"] b');
    const review = await html();
    assert.equal(await fresh(), review);
    // In review the answer rows do not answer.
    await page.click('.ex-a[data-k="1"]');
    assert.equal(await html(), review);
    t.check();
  } finally {
    await t.close();
  }
});

test('exam list cells show the results of the current class and structure only', async () => {
  const exams = {
    'B|now|2': { score: 28, total: 30, pass: true, t: T0 - 1000 },
    'B|now|5': { score: 20, total: 30, pass: false, t: T0 - 2000 },
    'B|y27|3': { score: 33, total: 35, pass: true, t: T0 - 3000 },
    'C|now|4': { score: 30, total: 35, pass: false, t: T0 - 4000 },
  };
  const t = await openAt('#/exams', { cls: 'B', mode: 'now', exams });
  const { page } = t;
  const cells = async () =>
    (await page.locator('.exam-cell').evaluateAll((els) =>
      els.map((el) => [el.className.replace('exam-cell', '').trim(), el.lastElementChild.textContent]),
    )).slice(0, 5);
  try {
    assert.equal(await page.locator('.exam-cell').count(), 20);
    assert.equal(await page.locator('main .card b').first().innerText(), '30 câu · 20 phút · đạt 27/30');
    assert.deepEqual(await cells(), [
      ['', 'Chưa thi'],
      ['pass', '28/30'],
      ['', 'Chưa thi'],
      ['', 'Chưa thi'],
      ['fail', '20/30'],
    ]);
    await page.click('#mode button[data-m="y27"]');
    assert.match(await page.getAttribute('#mode button[data-m="y27"]', 'class'), /\bon\b/);
    assert.deepEqual((await cells())[2], ['pass', '33/35']);
    assert.deepEqual((await cells())[1], ['', 'Chưa thi']);
    t.check();
  } finally {
    await t.close();
  }
});

test('an empty question bank starts no exam and breaks no screen', async () => {
  const ctx = await env.browser.newContext();
  await ctx.route(/\/data\/questions\.js(\?.*)?$/, (r) =>
    r.fulfill({ status: 200, contentType: 'text/javascript', body: 'window.QUESTIONS = [];' }),
  );
  const page = await ctx.newPage();
  const w = watchErrors(page);
  try {
    await page.goto(env.site.url + '#/exam?n=1');
    await page.waitForSelector('.lg-win');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await page.click('#lgRand');
    assert.equal(await page.locator('.ex').count(), 0);
    assert.equal(await page.locator('.lg-win').count(), 1);
    await go(page, '#/exams');
    await page.waitForSelector('.exam-grid');
    await page.evaluate(() => {
      const s = JSON.parse(localStorage.getItem('vexaro_v1'));
      s.cls = 'A1';
      localStorage.setItem('vexaro_v1', JSON.stringify(s));
    });
    await page.reload();
    await go(page, '#/exams');
    await page.waitForSelector('text=Chưa có dữ liệu ngân hàng câu cho hạng A1.');
    const real = w.errors.filter((e) => !WORKER_404.test(e));
    assert.deepEqual(real, []);
  } finally {
    await ctx.close();
  }
});

test('the deadline holds: keys held across it count only before it, the result comes within half a second', async () => {
  // Exam 1 of class B starts at T0 + 60 s (the paused clock) and lasts 20 minutes.
  const DEADLINE = T0 + 60_000 + 1200_000;
  // [case, ms between key presses, with answers, clock set straight to the deadline]
  const cases = [
    ['answers and moves', 150, true, false],
    ['moves only', 100, false, false],
    ['an answer at the deadline itself', 0, true, true],
  ];
  for (const [name, step, answers, jump] of cases) {
    await withPage(openAt('#/exam?n=1', { cls: 'B', mode: 'now' }), async (t) => {
      const { page } = t;
      await enter(page);
      const qs = await examQs(page, 'B', 'now', 1);
      let before = 0;
      if (jump) {
        await page.clock.setSystemTime(DEADLINE); // no timer runs
        await page.keyboard.press(String(qs[0].correct));
      } else {
        await page.clock.runFor(1200_000 - 2000);
        // Question p + 1 is on screen at step p: answered rightly and left, or moved away from.
        for (let p = 0, at = DEADLINE - 2000; at < DEADLINE + 1500; p++, at += step) {
          if (answers) {
            if (at < DEADLINE) before++;
            await page.keyboard.press(String(qs[p].correct));
            await page.keyboard.press('ArrowDown');
          } else await page.keyboard.press(p % 2 ? 'ArrowUp' : 'ArrowDown');
          await page.clock.runFor(step);
        }
      }
      await page.waitForSelector('.rd');
      const s = await stored(page);
      assert.equal(s.history.length, 1, name);
      const late = s.history[0].t - DEADLINE;
      assert.ok(late >= 0 && late <= 500, `${name}: finished ${late} ms after the deadline`);
      assert.equal(s.history[0].score, answers && !jump ? before : 0, name);
      assert.equal(Object.keys(s.ans).length, answers && !jump ? before : 0, name);
      assert.ok((await text(page, '.rd-kv')).includes('20:00 (hết giờ)'), name);
    });
  }
});

/** A point of box `b` that lies inside one of the rectangles `cells` ([left, top, right, bottom]). */
function spotOver(b, cells) {
  for (let y = b.y + 2; y < b.y + b.height - 2; y += 2) {
    for (let x = b.x + 2; x < b.x + b.width - 2; x += 4) {
      if (cells.some(([l, t, r, bt]) => x > l + 1 && x < r - 1 && y > t + 1 && y < bt - 1)) return { x, y };
    }
  }
  return null;
}

test('a double click on a result button does what one click does; the spot wakes after 400 ms', async () => {
  // [button, window, what shows after the double click, what a later click on `target` does]
  const cases = [
    ['.rd-f .rdClose', [1366, 768], '.exam-grid', '#/exam?n=', '.exam-cell'],
    ['.rd-t .rdClose', [1366, 768], '.exam-grid', null],
    ['#rdAgain', [390, 844], '.lg-win', '.ex', '#lgRand'],
    ['#rdView', [1366, 768], '#submit:enabled', null],
  ];
  for (const [button, [width, height], then, later, target] of cases) {
    await withPage(openAt('#/exam?n=1', { cls: 'B', mode: 'now' }, { width, height }), async (t) => {
      const { page } = t;
      const where = `${button} at ${width}`;
      await enter(page);
      await page.keyboard.press('F10');
      await page.click('#mYes');
      await page.waitForSelector('.rd');
      await page.clock.runFor(500);
      const hash = await page.evaluate(() => location.hash);
      const b = await page.locator(button).boundingBox();
      const x = b.x + b.width / 2;
      const y = b.y + b.height / 2;
      await page.mouse.dblclick(x, y);
      await page.waitForSelector(then);
      if (button === '#rdView') {
        assert.equal(await text(page, '#submit'), 'KẾT QUẢ', where);
        assert.match(await cls(page, '.ex-c[data-k="0"]'), /\bcur2\b/, where);
      } else if (then === '.exam-grid') {
        assert.equal(await page.evaluate(() => location.hash), '#/exams', where);
      } else {
        assert.equal(await page.evaluate(() => location.hash), hash, where);
        assert.equal(await page.locator('.ex').count(), 0, where);
      }
      if (later) {
        await page.clock.runFor(400);
        // The spot of the button over `target` of this screen when they overlap (the dialog's
        // height decides it), else the target itself: 400 ms on, clicks count again.
        const rects = await page.$$eval(target, (els) =>
          els.map((e) => {
            const r = e.getBoundingClientRect();
            return [r.left, r.top, r.right, r.bottom];
          }),
        );
        const [l, tp, r, bt] = rects[0];
        const spot = spotOver(b, rects) || { x: (l + r) / 2, y: (tp + bt) / 2 };
        await page.mouse.click(spot.x, spot.y);
        if (later.startsWith('#')) await page.waitForFunction((h) => location.hash.startsWith(h), later);
        else await page.waitForSelector(later);
      }
    });
  }
});

test('words: the name label, "CÒN LẠI" kept together, a drawn power mark, a time bar that stops', async () => {
  await withPage(openAt('#/exam?n=1', { cls: 'B', mode: 'now', name: 'An' }), async (t) => {
    const { page } = t;
    const labels = (sel) => page.locator(sel).allInnerTexts();
    assert.ok((await labels('.lg-info > span')).includes('Họ và tên:'));
    await enter(page);
    assert.deepEqual((await text(page, '.ex-tl')).split('\n'), ['THỜI GIAN', 'CÒN LẠI:']);
    assert.ok((await text(page, '.ex-info')).includes('Họ và tên: AN'));
    await page.clock.runFor(61_000);
    await page.keyboard.press('F10');
    await page.click('#mYes');
    await page.waitForSelector('.rd');
    assert.ok((await labels('.rd-kv span')).includes('Họ và tên:'));
    assert.equal(await page.locator('.rd-pw svg').count(), 1);
    assert.ok(!(await page.locator('body').innerText()).includes('\u23FB'));
    // The bar keeps the share left at the finish (1139 of 1200 s), also in the review later on.
    assert.equal(await text(page, '#progTxt'), '95%');
    await page.click('#rdView');
    await page.clock.runFor(600_000);
    await page.click('.ex-c[data-k="2"] b');
    assert.equal(await text(page, '#progTxt'), '95%');
    assert.equal(await page.$eval('#progBar', (el) => el.style.width), '95%');
    assert.equal(await text(page, '#timer'), '00:00');
  });
});

test('the exam screen\'s code comes after the first route: the room waits busy for it, and a page left meanwhile stays', async () => {
  // The script of the exam screen is held until released, each time it is asked for.
  const holds = [];
  const setup = (ctx) =>
    ctx.route('**/pages/exam.js', async (r) => {
      await new Promise((release) => holds.push(release));
      await r.continue();
    });
  const busy = (page) =>
    page.evaluate(() => {
      const app = document.getElementById('app');
      return { busy: app.getAttribute('aria-busy'), kids: app.childElementCount, room: document.body.classList.contains('exam-mode') };
    });
  const released = async (page) => {
    await page.waitForFunction(() => document.querySelector('script[src$="pages/exam.js"]'));
    while (!holds.length) await new Promise((r) => setTimeout(r, 20));
    holds.shift()();
  };
  await withPage(env.open('#/exam?n=2', null, { setup }), async ({ page }) => {
    // The login window draws without it.
    await page.waitForSelector('.lg-win');
    await page.click('#lgChk');
    await page.click('#lgGo');
    assert.deepEqual(await busy(page), { busy: 'true', kids: 0, room: true });
    // Away to the home page before it comes: the home page stays when it does.
    await go(page, '#/home');
    await page.waitForSelector('.tiles');
    await released(page);
    await page.waitForFunction(() => window.__vexaroPages?.modules?.exam);
    assert.equal(await page.locator('.ex').count(), 0);
    assert.ok(await page.locator('.tiles').count() > 0);
    // Back in the room, the session still in memory draws at once.
    await go(page, '#/exam?n=2');
    await page.waitForSelector('.ex');
    assert.equal((await busy(page)).busy, null);
    assert.equal(await page.locator('.ex-c').count(), 30);
  });
  await withPage(env.open('#/exam?n=3', null, { setup }), async ({ page }) => {
    await page.waitForSelector('.lg-win');
    await page.click('#lgChk');
    await page.click('#lgGo');
    assert.deepEqual(await busy(page), { busy: 'true', kids: 0, room: true });
    await released(page);
    await page.waitForSelector('.ex');
    assert.equal((await busy(page)).busy, null);
    assert.ok((await text(page, '.ex-qt')).length > 0);
  });
});
