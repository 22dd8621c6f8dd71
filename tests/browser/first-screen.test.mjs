// The exam room's first screen by keyboard and by screen reader: every control reached with Tab
// does its own action on Enter and on Space (Enter in the fields still checks, then starts), the
// two dialogs and the countdown carry names and descriptions in Chromium's accessibility tree,
// and the countdown speaks only at 5 minutes and at 1 minute left.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();
const T0 = Date.UTC(2026, 11, 30, 8, 0, 0);
const STORE = { cls: 'B', mode: 'now', sbd: '12', name: 'An' };

const openAt = (hash, store = STORE) =>
  env.open(hash, store, { width: 1366, height: 768, clock: T0, wait: '.lg-win, .ex, #app > *' });

/**
 * From the main button, where the screen puts the focus, presses Tab (then, from there again,
 * Shift+Tab) until the focus is on `sel`; the focus never falls to the page body on the way.
 */
async function tabTo(page, sel) {
  for (const key of ['Tab', 'Shift+Tab']) {
    await page.focus('#lgGo');
    for (let n = 0; n < 20; n++) {
      if (await page.evaluate((s) => document.activeElement.matches(s), sel)) return;
      await page.keyboard.press(key);
      const f = await page.evaluate(() => {
        const a = document.activeElement;
        return { body: !a || a === document.body };
      });
      // Past the window's last control the browser's own controls come: the other way round then.
      if (f.body && key === 'Tab') break;
      assert.ok(!f.body, `${key} to ${sel}: focus on <body>`);
    }
  }
  throw new Error(`${sel} not reached by Tab`);
}

/** What the screen is now: the address, the login state or the running exam's number. */
const state = (page) =>
  page.evaluate(() => {
    const e = globalThis.__vexaro && globalThis.__vexaro.examSession();
    return {
      hash: location.hash,
      screen: document.querySelector('.ex') ? 'exam' : document.querySelector('.lg-state') ? 'checked' : document.querySelector('.lg-win') ? 'login' : 'page',
      exam: e && !e.done ? String(e.n) : null,
    };
  });

test('login screen: Tab to each control, Enter and Space each do that control\'s own action', { timeout: 120_000 }, async () => {
  // [control, what the key leads to]
  const links = [
    ['.lg-x', '#/home'],
    ['.lg-act a', '#/home'],
    ['.lg-links a[href="#/home"]', '#/home'],
    ['.lg-links a[href="#/exams"]', '#/exams'],
    ['.lg-links a[href="#/review?set=liet"]', '#/review?set=liet'],
    ['.lg-links a[href="#/stats"]', '#/stats'],
  ];
  const cases = [
    ...links.map(([sel, hash]) => [sel, { hash, screen: 'page', exam: null }]),
    ['#lgRand', { hash: '#/exam?n=3', screen: 'exam', exam: 'r' }],
    ['#lgChk', { hash: '#/exam?n=3', screen: 'checked', exam: null }],
    ['#lgGo', { hash: '#/exam?n=3', screen: 'checked', exam: null }],
  ];
  for (const key of ['Enter', 'Space']) {
    for (const [sel, want] of cases) {
      await withPage(openAt('#/exam?n=3'), async (t) => {
        const { page } = t;
        await tabTo(page, sel);
        await page.keyboard.press(key);
        await page.waitForFunction(
          (w) => location.hash === w.hash && (w.screen !== 'page' || !document.querySelector('.lg-win')) && (w.screen !== 'exam' || document.querySelector('.ex')),
          want,
        );
        await page.waitForSelector('#app > *');
        assert.deepEqual(await state(page), want, `${key} on ${sel}`);
      });
    }
  }
});

test('login screen: Enter in each field and select checks, and a second Enter starts the exam', async () => {
  for (const sel of ['#lgCls', '#lgDe', '#lgSbd', '#lgName']) {
    await withPage(openAt('#/exam?n=3'), async (t) => {
      const { page } = t;
      await tabTo(page, sel);
      await page.keyboard.press('Enter');
      await page.waitForSelector('.lg-state');
      assert.deepEqual(await state(page), { hash: '#/exam?n=3', screen: 'checked', exam: null }, sel);
      // The name field gives way to the name; the focus goes on to the main button there.
      if (sel === '#lgName') await tabTo(page, '#lgSbd');
      await page.keyboard.press('Enter');
      await page.waitForSelector('.ex');
      assert.deepEqual(await state(page), { hash: '#/exam?n=3', screen: 'exam', exam: '3' }, sel);
    });
  }
});

/** The node of the browser's accessibility tree for the element `sel`: role, name, description. */
async function axOf(page, ctx, sel) {
  const cdp = await ctx.newCDPSession(page);
  const { root } = await cdp.send('DOM.getDocument', { depth: -1 });
  const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: sel });
  assert.ok(nodeId, `${sel} is on the page`);
  const { nodes } = await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
  const n = nodes[0];
  const v = (x) => (x ? String(x.value).replace(/\s+/g, ' ').trim() : '');
  await cdp.detach();
  return { role: v(n.role), name: v(n.name), description: v(n.description) };
}

test('the confirmation, the result box and the countdown: names and descriptions as a screen reader gets them', async () => {
  // Ended at once with nothing answered: the critical question is left blank, so the exam fails.
  await withPage(openAt('#/exam?n=1'), async (t) => {
    const { page, ctx } = t;
    await page.click('#lgChk');
    await page.click('#lgGo');
    await page.waitForSelector('.ex');
    assert.deepEqual(await axOf(page, ctx, '#timer'), { role: 'timer', name: 'Thời gian còn lại', description: '' });
    await page.click('#submit');
    await page.waitForSelector('#mNo2');
    assert.deepEqual(await axOf(page, ctx, '#modal'), {
      role: 'dialog',
      name: 'Kết thúc thi',
      description: 'Bạn có muốn kết thúc phần thi?',
    });
    // The test centres' buttons, the focus on "Cancel".
    assert.deepEqual(await page.$$eval('.wb-f button', (bs) => bs.map((b) => b.textContent)), ['OK', 'Cancel']);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'mNo2');
    await page.click('#mYes');
    await page.waitForSelector('.rd');
    const rd = await axOf(page, ctx, '.rd');
    assert.equal(rd.role, 'dialog');
    assert.equal(rd.name, 'Kết quả thi thí sinh');
    assert.match(rd.description, /^SỐ CÂU TRẢ LỜI ĐÚNG: 0 SỐ CÂU TRẢ LỜI SAI: 0 SỐ CÂU CHƯA TRẢ LỜI: 30 KẾT QUẢ: KHÔNG ĐẠT Yêu cầu: đúng từ 27\/30 câu Bỏ trống câu điểm liệt \(câu số \d+ của đề, câu \d+ trong bộ 600\) nên bài thi KHÔNG ĐẠT\.$/);
  });
});

test('the countdown speaks politely at 5 minutes and at 1 minute left, and at no other time', async () => {
  await withPage(openAt('#/exam?n=2'), async (t) => {
    const { page } = t;
    await page.click('#lgChk');
    await page.click('#lgGo');
    await page.waitForSelector('.ex');
    assert.equal(await page.getAttribute('#timerSay', 'aria-live'), 'polite');
    await page.evaluate(() => {
      window.__said = [];
      new MutationObserver(() => window.__said.push(document.getElementById('timerSay').textContent)).observe(
        document.getElementById('timerSay'),
        { childList: true, characterData: true, subtree: true },
      );
    });
    // 20 minutes: answers and moves on the way redraw the screen, which says nothing new.
    for (let s = 0; s < 20 * 60; s += 30) {
      await page.clock.runFor(30_000);
      if (s % 120 === 0) await page.keyboard.press('ArrowDown');
      const left = 20 * 60 - s - 30;
      if (left === 300 || left === 60) assert.equal(await page.textContent('#timerSay'), `Còn ${left / 60} phút làm bài.`);
    }
    await page.waitForSelector('.rd');
    assert.deepEqual(await page.evaluate(() => window.__said), ['Còn 5 phút làm bài.', 'Còn 1 phút làm bài.']);
  });
});
