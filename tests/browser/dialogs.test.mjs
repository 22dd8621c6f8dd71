// Every dialog by keyboard: the focus moves in, Tab goes round inside, Escape closes, the focus
// returns to the opener, and the page behind takes no keys meanwhile.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();

/** The focused element as "tag#id.class", and whether it sits in the dialog host. */
const focus = (page) =>
  page.evaluate(() => {
    const a = document.activeElement;
    return {
      el: a ? `${a.tagName.toLowerCase()}${a.id ? '#' + a.id : ''}${a.dataset.k ? '[' + a.dataset.k + ']' : ''}` : null,
      inside: !!a && document.getElementById('modal').contains(a),
    };
  });

/** What the open dialog says about itself: its name, aria-modal, its controls, the page inert. */
const dialog = (page) =>
  page.evaluate(() => {
    const m = document.getElementById('modal');
    const by = m.getAttribute('aria-labelledby');
    return {
      open: !m.classList.contains('hidden'),
      modal: m.getAttribute('aria-modal'),
      name: by ? document.getElementById(by)?.textContent : m.getAttribute('aria-label'),
      controls: m.querySelectorAll('button, [href], input, select').length,
      inert: document.getElementById('app').inert,
    };
  });

/**
 * The keyboard path of one dialog: `open(page)` opens it from the control `opener`; `first` is
 * where the focus must land, `back` where Shift+Tab takes it from there, `name` the dialog's name.
 */
async function keyboardPath(page, { open, opener, first, back, name }) {
  await open(page);
  const d = await dialog(page);
  assert.deepEqual([d.open, d.modal, d.name, d.inert], [true, 'true', name, true], name);
  assert.deepEqual(await focus(page), { el: first, inside: true }, `${name}: first focus`);
  // Tab goes round the dialog's controls and comes back; Shift+Tab goes back one, round the end
  // when the focus is on the first control.
  for (let k = 0; k < d.controls; k++) {
    await page.keyboard.press('Tab');
    assert.equal((await focus(page)).inside, true, `${name}: Tab ${k + 1} stays inside`);
  }
  assert.equal((await focus(page)).el, first, `${name}: round trip`);
  await page.keyboard.press('Shift+Tab');
  assert.deepEqual(await focus(page), { el: back, inside: true }, `${name}: Shift+Tab`);
  await page.keyboard.press('Tab');
  await page.keyboard.press('Escape');
  assert.equal((await dialog(page)).open, false, `${name}: Escape closes`);
  assert.equal((await dialog(page)).inert, false, `${name}: the page is live again`);
  assert.equal((await focus(page)).el, opener, `${name}: focus back on the opener`);
}

test('class picker, reset and end-of-exam confirmations by keyboard', async () => {
  const viaKey = (sel, key = 'Enter') => async (page) => {
    await page.focus(sel);
    await page.keyboard.press(key);
  };
  const cases = [
    ['#/home', null, { open: viaKey('#clsPill'), opener: 'button#clsPill', first: 'button[B]', back: 'button[B1]', name: 'Chọn hạng giấy phép lái xe' }],
    ['#/home', null, { open: viaKey('#chg', ' '), opener: 'button#chg', first: 'button[B]', back: 'button[B1]', name: 'Chọn hạng giấy phép lái xe' }],
    ['#/stats', null, { open: viaKey('#reset'), opener: 'button#reset', first: 'button#mNo', back: 'button#mYes', name: 'Xóa toàn bộ kết quả ôn tập, câu đã lưu và lịch sử thi trên thiết bị này?' }],
    ['#/exam?n=1', { sbd: '3' }, {
      open: async (page) => {
        await page.click('#lgChk');
        await page.click('#lgGo');
        await page.waitForSelector('.ex');
        await page.focus('#submit');
        await page.keyboard.press('Enter');
      },
      opener: 'button#submit',
      first: 'button#mNo2',
      back: 'button#mYes',
      name: 'Kết thúc thi',
    }],
  ];
  for (const [hash, store, c] of cases) {
    await withPage(env.open(hash, store), (t) => keyboardPath(t.page, c));
  }
});

test('while a dialog is open the page behind takes no key; a choice made by keyboard goes back to the page', async () => {
  await withPage(env.open('#/exam?n=1', { sbd: '3' }), async (t) => {
    const { page } = t;
    await page.click('#lgChk');
    await page.click('#lgGo');
    await page.waitForSelector('.ex');
    await page.keyboard.press('F10');
    for (const k of ['1', 'ArrowDown', 'F10']) await page.keyboard.press(k);
    assert.equal(await page.locator('.ex-a.on').count(), 0, 'no answer chosen behind the box');
    assert.equal(await page.locator('.ex-c.cur').getAttribute('data-k'), '0');
    await page.keyboard.press('Escape');
    assert.equal((await dialog(page)).open, false);
    assert.equal(await page.locator('.rd').count(), 0, 'Escape does not end the exam');
    await page.keyboard.press('1');
    assert.equal(await page.locator('.ex-a.on').count(), 1, 'keys reach the exam again');
  });
  await withPage(env.open('#/home'), async (t) => {
    const { page } = t;
    await page.focus('#chg');
    await page.keyboard.press('Enter');
    // The chip of the current class has the focus and its description shows; the next chip's
    // shows as the focus moves on.
    const desc = (k) => page.evaluate((k) => globalThis.__vexaro.CLASSES.find((c) => c.k === k).desc, k);
    assert.equal(await page.textContent('#pcd'), await desc('B'));
    await page.keyboard.press('Tab');
    assert.equal((await focus(page)).el, 'button[C1]');
    assert.equal(await page.textContent('#pcd'), await desc('C1'));
    await page.keyboard.press('Enter');
    assert.equal((await dialog(page)).open, false);
    assert.equal(await page.textContent('.hero .big'), 'C1');
    assert.equal((await focus(page)).el, 'button#chg', 'the redrawn opener has the focus');
  });
});

test('class descriptions show for a pressed chip too (touch)', async () => {
  const ctx = await env.browser.newContext({ hasTouch: true, isMobile: true, viewport: { width: 390, height: 844 } });
  try {
    const page = await ctx.newPage();
    await page.goto(env.site.url + '#/home');
    await page.waitForSelector('.hero');
    await page.tap('#clsPill');
    const d1 = await page.evaluate(() => globalThis.__vexaro.CLASSES.find((c) => c.k === 'D1').desc);
    // A press that does not end in a tap (the finger slides off) still shows the description.
    const box = await page.locator('#pc .chip[data-k="D1"]').boundingBox();
    const cdp = await ctx.newCDPSession(page);
    const point = [{ x: box.x + box.width / 2, y: box.y + box.height / 2 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
    assert.equal(await page.textContent('#pcd'), d1);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] });
    assert.equal((await dialog(page)).open, true);
  } finally {
    await ctx.close();
  }
});
