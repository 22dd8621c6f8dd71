// The whole app by keyboard alone: where the focus goes after every screen change, the exam's
// answers as radio groups (also in the browser's accessibility tree), the focus ring's width and
// contrast on every kind of control in both themes, stray double clicks, and the exam numbers and
// exam dates that cannot be meant.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';

const env = pagesSuite();
const T0 = Date.UTC(2026, 11, 30, 8, 0, 0);

/** A page on `hash` with an optional seeded store, its clock installed and paused. */
const openAt = (hash, store, { width = 1366, height = 768, colorScheme = 'light' } = {}) =>
  env.open(hash, store, { width, height, clock: T0, context: { colorScheme } });

const go = (page, hash) =>
  page.evaluate((h) => {
    location.hash = h;
  }, hash);
const text = (page, sel) => page.locator(sel).innerText();

/** The focused element as the test sees it, and whether it lies under an open dialog. */
function focusInfo(page) {
  return page.evaluate(() => {
    const a = document.activeElement;
    const m = document.getElementById('modal');
    const dlg = m && !m.classList.contains('hidden') ? m : document.querySelector('.rd');
    return {
      body: !a || a === document.body || a === document.documentElement,
      under: !!dlg && !dlg.contains(a),
      id: a ? a.id : '',
      tag: a ? a.tagName : '',
      role: a ? a.getAttribute('role') : null,
      checked: a ? a.getAttribute('aria-checked') : null,
      text: a ? (a.textContent || '').trim().slice(0, 80) : '',
      href: a ? a.getAttribute('href') : null,
    };
  });
}

/** Asserts that the focus is on something (not the page body, not under a dialog) matching `sel`. */
async function focusIs(page, sel, step) {
  const f = await focusInfo(page);
  assert.ok(!f.body, `${step}: focus on <body>`);
  assert.ok(!f.under, `${step}: focus under the open dialog (${f.tag}#${f.id} ${f.text})`);
  if (sel) {
    const on = await page.evaluate((s) => document.activeElement.matches(s), sel);
    assert.ok(on, `${step}: focus on ${f.tag}#${f.id} "${f.text}", not ${sel}`);
  }
  return f;
}

/** Presses Tab (Shift+Tab with `back`) until the focus is on `sel`; every stop on the way is checked. */
async function tabTo(page, sel, step, { max = 40, back = false } = {}) {
  for (let n = 1; n <= max; n++) {
    await page.keyboard.press(back ? 'Shift+Tab' : 'Tab');
    await focusIs(page, null, `${step} (Tab ${n})`);
    if (await page.evaluate((s) => document.activeElement.matches(s), sel)) return n;
  }
  throw new Error(`${step}: ${sel} not reached in ${max} Tab presses`);
}

/** The radio buttons of the browser's own accessibility tree under the element `sel`. */
async function axRadios(page, ctx, sel) {
  const cdp = await ctx.newCDPSession(page);
  const { root } = await cdp.send('DOM.getDocument', { depth: -1 });
  const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector: sel });
  const { nodes } = await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
  const group = nodes[0];
  const { nodes: all } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(all.map((n) => [n.nodeId, n]));
  const g = byId.get(group.nodeId) || group;
  const out = [];
  const walk = (n) => {
    if (!n) return;
    if (n.role && n.role.value === 'radio') {
      const checked = (n.properties || []).find((p) => p.name === 'checked');
      out.push({ name: n.name ? n.name.value : '', checked: checked ? checked.value.value : null });
    }
    for (const c of n.childIds || []) walk(byId.get(c));
  };
  walk(g);
  await cdp.detach();
  return { role: g.role && g.role.value, radios: out };
}

test('the whole journey by keyboard: focus is always on the screen, never on <body> or under a dialog', async () => {
  await withPage(openAt('#/home', { cls: 'B', mode: 'now', sbd: '12', name: 'An' }), async (t) => {
    const { page, ctx } = t;
    await focusIs(page, 'h1', 'home opened');

    await tabTo(page, 'a[href="#/exams"]', 'home → exam list');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.exam-grid');
    const list = await focusIs(page, 'h1', 'exam list');
    assert.equal(list.text, 'Thi thử hạng B');

    await tabTo(page, 'a[href="#/exam?n=1"]', 'exam list → exam 1');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.lg-win');
    assert.equal((await focusIs(page, '#lgGo', 'login')).text, 'Đăng nhập');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.lg-state');
    assert.equal((await focusIs(page, '#lgGo', 'checked')).text, 'Vào thi');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.ex');
    await focusIs(page, '#exQt', 'exam screen');

    // Into the answers: one tab stop; ↓ moves, Space chooses, → goes to the next question.
    await page.keyboard.press('Tab');
    await focusIs(page, '.ex-as [role=radio]', 'answers');
    const count = await page.locator('.ex-c').count();
    for (let k = 0; k < count; k++) {
      assert.match(await page.locator(`.ex-c[data-k="${k}"]`).getAttribute('class'), /\bcur\b/, `question ${k + 1}`);
      await page.keyboard.press('ArrowDown');
      const f = await focusIs(page, '.ex-as [role=radio][data-k="2"]', `question ${k + 1}, answer 2`);
      assert.equal(f.checked, 'false');
      await page.keyboard.press('Space');
      const c = await focusIs(page, '.ex-as [role=radio][data-k="2"]', `question ${k + 1} answered`);
      assert.equal(c.checked, 'true');
      if (k === 0) {
        const ax = await axRadios(page, ctx, '.ex-as');
        assert.equal(ax.role, 'radiogroup');
        assert.ok(ax.radios.length >= 2, JSON.stringify(ax));
        assert.deepEqual(ax.radios.map((r) => r.checked), ax.radios.map((_, j) => (j === 1 ? 'true' : 'false')));
        assert.ok(ax.radios[1].name.startsWith('2. '), ax.radios[1].name);
        const grid = await axRadios(page, ctx, '.ex-c[data-k="0"] .abs');
        assert.equal(grid.role, 'radiogroup');
        assert.deepEqual(grid.radios.slice(0, 2), [{ name: '1', checked: 'false' }, { name: '2', checked: 'true' }]);
      }
      await page.keyboard.press('ArrowRight');
      await focusIs(page, '.ex-as [role=radio]', `after question ${k + 1}`);
    }
    assert.equal(await page.locator('.ex-c .ab.on[data-a="2"]').count(), count);
    // The key hint of the exam screen.
    assert.match(await text(page, '#exKeys'), /^Phím tắt: 1–[234] chọn đáp án, ←\/→ chuyển câu$/);

    // The grid is one tab stop, on a box of the current question; then the end button.
    await page.keyboard.press('Tab');
    const box = await focusIs(page, '.ex-grid [role=radio]', 'grid');
    assert.equal(box.checked, 'true');
    await page.keyboard.press('ArrowUp');
    await focusIs(page, `.ex-c[data-k="${count - 2}"] [role=radio]`, 'grid ↑');
    assert.match(await page.locator(`.ex-c[data-k="${count - 2}"]`).getAttribute('class'), /\bcur\b/);
    await page.keyboard.press('ArrowLeft');
    await focusIs(page, `.ex-c[data-k="${count - 2}"] [role=radio][data-a="1"]`, 'grid ←');
    await page.keyboard.press('Enter');
    const moved = await focusIs(page, `.ex-c[data-k="${count - 2}"] [role=radio][data-a="1"]`, 'grid Enter');
    assert.equal(moved.checked, 'true');
    await page.keyboard.press('Tab');
    await focusIs(page, '#submit', 'end button');

    // The confirmation: the focus on Cancel, back to OK, Enter; the result box takes the focus.
    await page.keyboard.press('Enter');
    await page.waitForSelector('#modal.wbm .wb');
    await focusIs(page, '#mNo2', 'confirmation');
    await page.keyboard.press('Shift+Tab');
    await focusIs(page, '#mYes', 'confirmation OK');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.rd');
    await focusIs(page, '#rdView', 'result');
    // Tab and Shift+Tab go round the result box's own controls.
    for (let n = 0; n < 12; n++) {
      await page.keyboard.press('Tab');
      await focusIs(page, '.rd *', `result Tab ${n + 1}`);
    }
    for (let n = 0; n < 12; n++) {
      await page.keyboard.press('Shift+Tab');
      await focusIs(page, '.rd *', `result Shift+Tab ${n + 1}`);
    }
    await tabTo(page, '#rdView', 'back to the review button');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('submit')?.textContent === 'KẾT QUẢ');
    await focusIs(page, '#exQt', 'review');
    await page.keyboard.press('Tab');
    await focusIs(page, '.ex-as [role=radio]', 'review answers');
    assert.equal(await page.locator('.ex-as').getAttribute('aria-readonly'), 'true');
    await page.keyboard.press('ArrowRight');
    await focusIs(page, '.ex-as [role=radio]', 'review, next question');
    assert.match(await page.locator('.ex-c[data-k="1"]').getAttribute('class'), /\bcur2\b/);
    await tabTo(page, '#submit', 'review → result');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.rd');
    await focusIs(page, '#rdView', 'result again');
    // Escape closes the result box as its × does: the exam list.
    await page.keyboard.press('Escape');
    await page.waitForSelector('.exam-grid');
    await focusIs(page, 'h1', 'exam list after the result');

    await tabTo(page, 'a[href="#/home"]', 'exam list → home', { back: true, max: 4 });
    await page.keyboard.press('Enter');
    await page.waitForSelector('.hero');
    await focusIs(page, 'h1', 'home again');
    await tabTo(page, 'a[href="#/review?set=bank"]', 'home → study');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.qcard');
    await focusIs(page, 'h1', 'study');
    // The skip link first, past the 300 numbers to the question.
    await page.keyboard.press('Tab');
    assert.equal((await focusIs(page, '.skip', 'skip link')).text, 'Đến câu hỏi');
    await page.keyboard.press('Enter');
    await focusIs(page, '.qcard *, .qcard', 'question');
    const toAnswer = await tabTo(page, '.ans[data-k="1"]', 'first answer', { max: 4 });
    assert.ok(toAnswer <= 4, String(toAnswer));
    await page.keyboard.press('Enter');
    await page.waitForSelector('.feedback');
    await focusIs(page, '.feedback', 'answered');
    // The number grid: one tab stop on the current number, arrows inside, Enter goes there.
    await tabTo(page, '.qn', 'number grid', { back: true, max: 12 });
    await focusIs(page, '.qn.cur', 'current number');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await focusIs(page, '.qn[data-i="2"]', 'number 3');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('.qnav')?.textContent.includes('3 / '));
    await focusIs(page, '.qn.cur[data-i="2"]', 'at number 3');
    await tabTo(page, 'a[href="#/home"]', 'study → back home', { back: true, max: 10 });
    await page.keyboard.press('Enter');
    await page.waitForSelector('.hero');
    await focusIs(page, 'h1', 'home at the end');
  });
});

test('from the top of the bank study page to its first answer: a handful of Tab presses', async () => {
  await withPage(openAt('#/review?set=bank', { cls: 'B' }), async (t) => {
    const { page } = t;
    await focusIs(page, 'h1', 'study opened');
    // Without the skip link: the grid counts once.
    const n = await tabTo(page, '.ans[data-k="1"]', 'first answer', { max: 12 });
    assert.ok(n <= 12, String(n));
    assert.equal(await page.locator('.qn[tabindex="0"]').count(), 1);
  });
});

/** Relative luminance of an sRGB colour [r, g, b] (0…255). */
function luminance([r, g, b]) {
  const lin = (c) => {
    const v = c / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}
function contrast(a, b) {
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => p - q);
  return (y + 0.05) / (x + 0.05);
}

/**
 * The ring of the focused element and the colours around it: the outline's computed width,
 * style and colour, and every colour the surface just outside it can have (the first ancestor
 * with a background: its colour and the stops of its gradient, composed over what lies below
 * when translucent).
 */
function ringOf(page) {
  return page.evaluate(() => {
    const rgba = (s) => {
      const m = /rgba?\(([^)]+)\)/.exec(s);
      if (!m) return null;
      const p = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
      return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1];
    };
    const over = (top, below) => top.slice(0, 3).map((c, i) => c * top[3] + below[i] * (1 - top[3]));
    // Colours of one element's own background (colour and gradient stops), or [] when none.
    const own = (el) => {
      const cs = getComputedStyle(el);
      const out = [];
      const c = rgba(cs.backgroundColor);
      if (c && c[3] > 0) out.push(c);
      const img = cs.backgroundImage;
      if (img && img !== 'none') for (const m of img.matchAll(/rgba?\([^)]+\)/g)) out.push(rgba(m[0]));
      return out;
    };
    // Opaque colours behind element `el` (itself excluded).
    const behind = (el) => {
      for (let p = el.parentElement; p; p = p.parentElement) {
        const cols = own(p);
        if (!cols.length) continue;
        if (cols.every((c) => c[3] >= 1)) return cols.map((c) => c.slice(0, 3));
        const below = behind(p);
        return cols.flatMap((c) => below.map((b) => over(c, b)));
      }
      return [[255, 255, 255]];
    };
    const a = document.activeElement;
    const cs = getComputedStyle(a);
    return {
      what: a.tagName + (a.id ? '#' + a.id : '') + '.' + String(a.className).split(' ').join('.'),
      width: parseFloat(cs.outlineWidth),
      style: cs.outlineStyle,
      color: rgba(cs.outlineColor),
      offset: parseFloat(cs.outlineOffset),
      around: behind(a),
    };
  });
}

/** Focuses `sel` as the keyboard would show it (a key pressed first, so that :focus-visible holds). */
async function focusByKey(page, sel) {
  await page.keyboard.press('Shift');
  await page.locator(sel).first().focus({ timeout: 5000 });
}

const STORE = { cls: 'B', mode: 'now', sbd: '12' };
/** [control kind, address, action that brings it on screen, selector]. */
const CONTROLS = [
  ['top bar: class pill', '#/home', null, '#clsPill'],
  ['top bar: theme button', '#/home', null, '#themeBtn'],
  ['top bar: brand link', '#/home', null, '.topbar .brand'],
  ['tile', '#/home', null, '.tile'],
  ['date field', '#/home', null, '#examDay'],
  ['button', '#/exams', null, '#chg'],
  ['switch button', '#/exams', null, '#mode button.on'],
  ['exam cell', '#/exams', null, '.exam-cell'],
  ['primary button', '#/exams', null, '.btn.pri'],
  ['chip in a dialog', '#/exams', (p) => p.click('#chg'), '#pc .chip.on'],
  ['study: number', '#/review?set=bank', null, '.qn.cur'],
  ['study: answer', '#/review?set=bank', null, '.ans'],
  ['study: star', '#/review?set=bank', null, '#starBtn'],
  ['study: jump box', '#/review?set=bank', null, '#jump'],
  ['study: skip link', '#/review?set=bank', null, '.skip'],
  ['search field', '#/search', null, '.search'],
  ['login: close box', '#/exam?n=1', null, '.lg-x'],
  ['login: select', '#/exam?n=1', null, '#lgCls'],
  ['login: number field', '#/exam?n=1', null, '#lgSbd'],
  ['login: check button', '#/exam?n=1', null, '#lgChk'],
  ['login: main button', '#/exam?n=1', null, '#lgGo'],
  ['login: random button', '#/exam?n=1', null, '#lgRand'],
  ['login: link', '#/exam?n=1', null, '.lg-links a'],
  ['exam: answer', '#/exam?n=1', enterExam, '.ex-as [role=radio]'],
  ['exam: grid box', '#/exam?n=1', enterExam, '.ex-grid [tabindex="0"]'],
  ['exam: grid box of the current cell', '#/exam?n=1', enterExam, '.ex-c.cur .ab'],
  ['exam: end button', '#/exam?n=1', enterExam, '#submit'],
  ['message box button', '#/exam?n=1', (p) => enterExam(p).then(() => p.keyboard.press('F10')), '#mNo2'],
  ['message box ×', '#/exam?n=1', (p) => enterExam(p).then(() => p.keyboard.press('F10')), '#mNo'],
  ['result box button', '#/exam?n=1', finishIt, '#rdAgain'],
  ['result box highlighted button', '#/exam?n=1', finishIt, '#rdView'],
  ['result box ×', '#/exam?n=1', finishIt, '.rd-t .rdClose'],
];

async function enterExam(page) {
  await page.keyboard.press('Enter');
  await page.waitForSelector('.lg-state');
  await page.keyboard.press('Enter');
  await page.waitForSelector('.ex');
}
async function finishIt(page) {
  await enterExam(page);
  await page.keyboard.press('F10');
  await page.click('#mYes');
  await page.waitForSelector('.rd');
}

test('focus rings: at least 2 px and 3:1 against what surrounds them, on every kind of control, both themes', async () => {
  const rows = [];
  for (const theme of ['light', 'dark']) {
    let open = null;
    let at = '';
    try {
      for (const [kind, hash, action, sel] of CONTROLS) {
        // One page per address and theme; an action opens it afresh.
        if (!open || at !== hash || action) {
          if (open) await open.close();
          open = await openAt(hash, { ...STORE, theme });
          at = hash;
          if (action) await action(open.page);
        }
        const { page } = open;
        await focusByKey(page, sel);
        const r = await ringOf(page);
        const worst = Math.min(...r.around.map((c) => contrast(r.color.slice(0, 3), c)));
        const where = `${kind} (${theme}, ${r.what})`;
        assert.equal(r.style, 'solid', where);
        assert.ok(r.width >= 2, `${where}: ring ${r.width}px`);
        assert.equal(r.color[3], 1, `${where}: translucent ring`);
        assert.ok(worst >= 3, `${where}: ring ${r.color} against ${JSON.stringify(r.around)} is ${worst.toFixed(2)}:1`);
        rows.push(`${theme.padEnd(5)} ${kind.padEnd(36)} ${r.width}px ${worst.toFixed(2)}:1`);
      }
    } finally {
      if (open) await open.close();
    }
  }
  console.log(rows.join('\n'));
});

test('double clicks: "Đăng nhập" only checks, "KẾT THÚC" leaves the confirmation open', async () => {
  await withPage(openAt('#/exam?n=1', STORE), async (t) => {
    const { page } = t;
    const b = await page.locator('#lgGo').boundingBox();
    await page.mouse.dblclick(b.x + b.width / 2, b.y + b.height / 2);
    await page.waitForSelector('.lg-state');
    assert.equal(await page.locator('.ex').count(), 0, 'the clock started');
    assert.equal(await text(page, '#lgGo'), 'Vào thi');
    // 400 ms on, the same spot starts the exam.
    await page.clock.runFor(400);
    await page.mouse.click(b.x + b.width / 2, b.y + b.height / 2);
    await page.waitForSelector('.ex');

    const s = await page.locator('#submit').boundingBox();
    await page.mouse.dblclick(s.x + s.width / 2, s.y + s.height / 2);
    await page.waitForSelector('#modal.wbm .wb');
    assert.doesNotMatch(await page.locator('#modal').getAttribute('class'), /\bhidden\b/);
    await focusIs(page, '#mNo2', 'confirmation after the double click');
    await page.clock.runFor(400);
    await page.mouse.click(s.x + s.width / 2, s.y + s.height / 2);
    assert.match(await page.locator('#modal').getAttribute('class'), /\bhidden\b/);
    assert.equal(await page.locator('.rd').count(), 0);
  });
});

test('exam numbers: one canonical number in the address and the results; what the room lacks is refused', async () => {
  const BAD = 'Đề số không hợp lệ: chọn đề từ 1 đến 20 hoặc đề ngẫu nhiên.';
  // Results under spellings the list never shows do not count as passed exams.
  const full = { score: 30, total: 30, pass: true, t: T0 };
  const store = { ...STORE, exams: { 'B|now|01': full, 'B|now|21': full } };
  await withPage(openAt('#/home', store), async (t) => {
    const { page } = t;
    assert.ok((await text(page, 'a[href="#/exams"]')).includes('Đã đạt 0/20 đề'));
    // [address number, address after, refused, what the exam selector shows]
    const cases = [
      ['01', '#/exam?n=1', false, 'Đề số 1'],
      ['', '#/exam?n=1', false, 'Đề số 1'],
      ['020', '#/exam?n=20', false, 'Đề số 20'],
      ['21', '#/exam?n=21', true, '— Chọn đề —'],
      ['999', '#/exam?n=999', true, '— Chọn đề —'],
      ['0', '#/exam?n=0', true, '— Chọn đề —'],
    ];
    for (const [n, after, refused, shown] of cases) {
      await go(page, '#/exam?n=' + n);
      await page.waitForFunction(() => document.querySelector('.lg-win'));
      assert.equal(await page.evaluate(() => location.hash), after, n);
      assert.equal(await page.$eval('#lgDe', (el) => el.selectedOptions[0].textContent), shown, n);
      assert.equal(await page.locator('.lg-err').count(), refused ? 1 : 0, n);
      if (refused) assert.equal(await text(page, '.lg-err'), BAD);
      await page.keyboard.press('Enter');
      await page.keyboard.press('Enter');
      assert.equal(await page.locator('.ex').count(), refused ? 0 : 1, n);
      if (!refused) {
        await page.keyboard.press('F10');
        await page.click('#mYes');
        await page.waitForSelector('.rd');
        // Escape leaves the result for the exam list, which drops the finished session.
        await page.keyboard.press('Escape');
        await page.waitForSelector('.exam-grid');
      }
    }
    const keys = await page.evaluate(() => Object.keys(JSON.parse(localStorage.getItem('vexaro_v1')).exams).sort());
    assert.deepEqual(keys, ['B|now|01', 'B|now|1', 'B|now|20', 'B|now|21']);
    await go(page, '#/exams');
    await page.waitForSelector('.exam-grid');
    assert.deepEqual(
      await page.$$eval('.exam-cell.fail .n', (els) => els.map((e) => e.textContent)),
      ['1', '20'],
    );
    assert.equal(await page.locator('.exam-cell.pass').count(), 0);
  });
});

test('exam dates: today to two years ahead are taken, anything else is refused with the reason', async () => {
  const WHY = 'Ngày thi phải từ hôm nay đến 30/12/2028.';
  await withPage(openAt('#/home', STORE), async (t) => {
    const { page } = t;
    assert.equal(await page.getAttribute('#examDay', 'max'), '2028-12-30');
    // [typed date, taken, line under the field]
    const cases = [
      ['2026-12-30', true, 'Hôm nay là ngày thi'],
      ['2028-12-30', true, 'Còn 731 ngày đến ngày thi'],
      ['2207-01-14', false, WHY],
      ['2028-12-31', false, WHY],
      ['2026-12-29', false, WHY],
      ['2027-01-09', true, 'Còn 10 ngày đến ngày thi'],
    ];
    let stored = '';
    for (const [day, taken, line] of cases) {
      await page.fill('#examDay', day);
      await page.locator('#examDay').blur();
      const plan = await page.evaluate(() => JSON.parse(localStorage.getItem('vexaro_plan_v1') || '{}').exam || '');
      if (taken) stored = day;
      assert.equal(plan, stored, day);
      const shown = await page.locator('.plan').innerText();
      assert.ok(shown.includes(line), `${day}: ${shown}`);
      assert.equal(await page.inputValue('#examDay'), stored, day);
      if (!taken) assert.ok(!shown.includes('65758'), day);
    }
  });
});
