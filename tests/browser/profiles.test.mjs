// Several learners on one device: each learner's stores stay apart through every action and
// every switch; the first learner is the stored progress of before, which an earlier build still
// reads; two windows on two learners; the PIN; the class page taking every learner; the size of
// 100 seasoned learners in the browser's storage.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';
import { pagesSuite } from './pages-open.mjs';
import { seedPlan } from '../lib/browser.mjs';
import { learnerTexts } from '../../bench/lib/learner.mjs';
import { memStorage } from '../web/helpers.mjs';
import { packText, unpackText } from '../../web/core/profile-pack.js';
import { FIRST, PROFILES_KEY, storedKey } from '../../web/core/profiles.js';
import { addLearner as addThrough } from '../lib/learners.mjs';

const env = pagesSuite();
const KEY = 'vexaro_v1';
const PLAN_KEY = 'vexaro_plan_v1';
const TMP = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-profiles-'));
const ROOT = path.resolve(import.meta.dirname, '../..');
/** The build before learners per device. */
const OLDER = '9d57cd6';

/** Every entry of the page's local storage. */
const dump = (page) =>
  page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));

/** The learners' ids by name, from the stored list. */
async function ids(page) {
  const d = await dump(page);
  const list = d[PROFILES_KEY] ? JSON.parse(d[PROFILES_KEY]).list : [{ id: FIRST, name: '' }];
  return Object.fromEntries(list.map((p, i) => [p.name || 'Học viên ' + (i + 1), p.id]));
}

/** Learner `id`'s progress store and plan as stored (parsed), null where none is. */
function storesOf(d, id) {
  const read = (key, kind) => {
    const t = d[storedKey(key, id)];
    return t === undefined ? null : JSON.parse(unpackText(kind, t));
  };
  return { store: read(KEY, 'store'), plan: read(PLAN_KEY, 'plan') };
}

const shown = (page) => page.locator('#profName').innerText();

async function addLearner(page, name, pin = '') {
  await addThrough(page, name, pin);
  assert.equal(await shown(page), name);
}

async function switchTo(page, name, pin) {
  await page.click('#profBtn');
  await page.locator('.pf-item', { hasText: name }).click();
  if (pin !== undefined) {
    await page.fill('#pfPin', pin);
    await page.click('#pfGo');
  }
  await page.waitForSelector('#modal.hidden', { state: 'attached' });
  assert.equal(await shown(page), name);
}

const go = (page, hash, wait) => env.go(page, hash, wait);

/** The local date `n` days from today, as the date field writes it. */
function day(n) {
  const d = new Date();
  d.setDate(d.getDate() + n);
  const two = (x) => String(x).padStart(2, '0');
  return d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate());
}

/** A progress file of two answers (questions 7 and 8), written for the import. */
function progressFile(correct) {
  const t = Date.UTC(2026, 5, 1, 8);
  const rec = (id, ok) => ({ n: 1, w: ok ? 0 : 1, last: ok ? correct[id] : (correct[id] % 2) + 1, ok, t, d: 'FileDev1', by: { FileDev1: [1, ok ? 0 : 1] } });
  const file = {
    app: 'vexaro',
    format: 2,
    exported: new Date(t + 60_000).toISOString(),
    progress: { cls: 'B', mode: 'now', theme: '', dev: 'FileDev1', ans: { 7: rec(7, true), 8: rec(8, false) }, saved: [], exams: {}, history: [], cal: {} },
  };
  const f = path.join(TMP, 'progress.json');
  fs.writeFileSync(f, JSON.stringify(file));
  return f;
}

// The actions a learner takes, each with what it leaves in the acting learner's stores.
const ACTIONS = [
  {
    name: 'study',
    async run(page) {
      await go(page, '#/review?set=all&q=1', '.answers');
      await page.click('#app .answers .ans[data-k="1"]');
    },
    check: (s) => assert.equal(s.store.ans['1'].n >= 1, true),
  },
  {
    name: 'save',
    async run(page) {
      await go(page, '#/review?set=all&q=2', '.answers');
      await page.click('#starBtn');
    },
    check: (s) => assert.deepEqual(s.store.saved, [2]),
  },
  {
    name: 'exam',
    async run(page) {
      await go(page, '#/exam?n=r', '#lgGo');
      await page.click('#lgChk');
      await page.click('#lgGo');
      await page.waitForSelector('.ex');
      await page.keyboard.press('1');
      await page.click('#submit');
      await page.click('#mYes');
      await page.waitForSelector('.rd');
      await go(page, '#/home', '.hero');
    },
    check: (s) => assert.equal(s.store.history.length, 1),
  },
  {
    name: 'plan date',
    async run(page) {
      await go(page, '#/home', '#examDay');
      await page.fill('#examDay', day(30));
      await page.locator('#examDay').blur();
    },
    check: (s) => assert.equal(s.plan.exam, day(30)),
  },
  {
    name: 'import',
    async run(page, ctx) {
      await go(page, '#/stats', '#trImport');
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#trImport')]);
      await chooser.setFiles(ctx.file);
      await page.click('#impMerge');
      await page.waitForSelector('.imp-msg');
      await page.click('#modal #mNo');
    },
    check: (s) => assert.deepEqual([s.store.ans['7'].ok, s.store.ans['8'].ok], [true, false]),
  },
  {
    name: 'reset',
    async run(page, ctx) {
      await go(page, '#/stats', '#reset');
      await page.click('#reset');
      assert.match(await page.locator('#modal').innerText(), new RegExp('Chỉ xóa tiến độ của học viên ' + ctx.actor + ';'));
      await page.click('#mYes');
    },
    check: (s) => assert.deepEqual([s.store.ans, s.store.saved, s.store.history], [{}, [], []]),
  },
  {
    name: 'code',
    async run(page, ctx) {
      await go(page, '#/stats', '#trPaste');
      await page.click('#trPaste');
      await page.fill('#ciText', ctx.code);
      await page.click('#ciGo');
      await page.click('#impMerge');
      await page.waitForSelector('.imp-msg');
      await page.click('#modal #mNo');
    },
    // After the reset: only the code brings question 7 back.
    check: (s) => assert.deepEqual(Object.keys(s.store.ans), ['7', '8']),
  },
];

/** A hand-over code of the progress file, made by the app itself in a page of its own. */
async function codeOf(file) {
  const o = await env.open('#/stats', null, { wait: '#trImport' });
  const [chooser] = await Promise.all([o.page.waitForEvent('filechooser'), o.page.click('#trImport')]);
  await chooser.setFiles(file);
  await o.page.click('#impReplace');
  await o.page.waitForSelector('.imp-msg');
  await o.page.click('#modal #mNo');
  await o.page.click('#trCode');
  await o.page.waitForSelector('#hoCode');
  const code = await o.page.$eval('#hoCode', (t) => t.value);
  await o.close();
  return code;
}

for (const count of [2, 3]) {
  test(`${count} learners on one page: each action changes its learner's stores alone, through switches back and forth`, async () => {
    const o = await env.open('#/home', null, { wait: '.hero' });
    const { page } = o;
    const correct = await page.evaluate(() => Object.fromEntries([7, 8].map((i) => [i, globalThis.__vexaro.QBY[i].correct])));
    const ctx = { file: progressFile(correct) };
    ctx.code = await codeOf(ctx.file);
    const names = ['Học viên 1', 'Lan', 'Minh'].slice(0, count);
    for (const n of names.slice(1)) await addLearner(page, n);
    const id = await ids(page);
    for (const actor of names) {
      await switchTo(page, actor);
      ctx.actor = actor;
      for (const a of ACTIONS) {
        const before = await dump(page);
        await a.run(page, ctx);
        const after = await dump(page);
        // Only the acting learner's stores changed.
        for (const other of names.filter((n) => n !== actor)) {
          assert.deepEqual(storesOf(after, id[other]), storesOf(before, id[other]), `${a.name} by ${actor} left ${other} alone`);
        }
        a.check(storesOf(after, id[actor]));
        // Back and forth through every other learner: nothing is written on the way, and the
        // acting learner's page shows its own figures again.
        const mine = storesOf(after, id[actor]);
        for (const other of names.filter((n) => n !== actor)) {
          await switchTo(page, other);
          await switchTo(page, actor);
        }
        const again = await dump(page);
        for (const n of names) assert.deepEqual(storesOf(again, id[n]), storesOf(after, id[n]), `${n} after switching`);
        await go(page, '#/home', '.hero');
        const savedTile = await page.locator('a[href="#/review?set=saved"]').innerText();
        assert.match(savedTile, new RegExp(mine.store.saved.length + ' câu'), `${a.name} by ${actor}: the saved tile`);
      }
    }
    // The first learner's stores are under the keys of before, in the plain form; the others' under
    // keys of their own, in the compact one.
    const d = await dump(page);
    assert.ok(d[KEY].startsWith('{'));
    for (const n of names.slice(1)) assert.ok(d[storedKey(KEY, id[n])].startsWith('~1'), n);
    o.check();
    await o.close();
  });
}

/** The questions whose latest answer in `store` was right. */
const rightCount = (store) => Object.values(store.ans).filter((r) => r.ok).length;

/** The web core of the build before learners per device, taken from the history into a folder. */
function olderCore() {
  // Inside the checkout, so that its modules find the packages they import.
  fs.mkdirSync(path.join(ROOT, 'build'), { recursive: true });
  const dir = fs.mkdtempSync(path.join(ROOT, 'build', 'older-core-'));
  execFileSync('sh', ['-c', `git archive ${OLDER} web/core | tar -x -C "${dir}"`], { cwd: ROOT });
  return dir;
}

test('the first learner is the stored progress of before: left as it was, read whole by the build before', async (t) => {
  // A seasoned learner's stores as the app itself wrote them.
  const texts = learnerTexts();
  const store = JSON.parse(texts[KEY]);
  const plan = JSON.parse(texts[PLAN_KEY]);
  const o = await env.open('#/home', store, { wait: '.hero', setup: (ctx) => seedPlan(ctx, plan) });
  const { page } = o;
  const before = await dump(page);
  assert.equal(before[KEY], JSON.stringify(store));
  await addLearner(page, 'Lan');
  await go(page, '#/review?set=all&q=1', '.answers');
  await page.click('#app .answers .ans[data-k="1"]');
  await switchTo(page, 'Học viên 1');
  await go(page, '#/home', '.hero');
  assert.match(await page.locator('a[href="#/review?set=all"]').innerText(), new RegExp('Đúng ' + rightCount(store) + '/600'));
  const after = await dump(page);
  assert.equal(after[KEY], before[KEY]);
  assert.equal(after[PLAN_KEY], before[PLAN_KEY]);
  o.check();
  await o.close();

  // The build before, over this storage: its stores take the first learner's texts in whole (nothing
  // is set aside) and hold exactly what they say.
  const dir = olderCore();
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const old = await import(pathToFileURL(path.join(dir, 'web/core/store.js')));
  const oldPlan = await import(pathToFileURL(path.join(dir, 'web/core/plan.js')));
  const mem = memStorage(after);
  const S = old.initStore({ storage: mem });
  const P = oldPlan.initPlan({ storage: mem });
  assert.deepEqual(JSON.parse(JSON.stringify(S)), store);
  // The plan as the first learner's home page left it (it notes the day's chance).
  assert.deepEqual(JSON.parse(JSON.stringify(P)), JSON.parse(after[PLAN_KEY]));
  assert.deepEqual(JSON.parse(JSON.stringify(P)).q, plan.q);
  assert.deepEqual([...mem.data.keys()].sort(), Object.keys(after).sort());
  // Answering there writes the old key, which this build's first learner reads.
  old.record({ id: 1, correct: 1 }, 1);
  assert.equal(JSON.parse(mem.data.get(KEY)).ans['1'].n, store.ans['1'].n + 1);
});

test('two windows on two learners stay apart; two on one learner share their answers', async () => {
  const ctx = await env.browser.newContext({ viewport: { width: 1280, height: 800 } });
  const open = async (hash) => {
    const p = await ctx.newPage();
    await p.goto(env.site.url + hash);
    await p.waitForSelector('#app > *');
    return p;
  };
  const answer = async (page, q) => {
    await go(page, '#/review?set=all&q=' + q, '.answers');
    await page.click('#app .answers .ans[data-k="1"]');
  };
  /** Runs `act` and waits until `page` has seen the storage event of its save. */
  const seen = async (page, act) => {
    await page.evaluate(() => {
      window.__saved = new Promise((r) => addEventListener('storage', r, { once: true }));
    });
    await act();
    await page.evaluate(() => window.__saved);
  };
  const a = await open('#/home');
  await addLearner(a, 'Lan');
  // A new window opens the learner last opened on the device.
  const b = await open('#/home');
  assert.equal(await shown(b), 'Lan');
  await switchTo(b, 'Học viên 1');
  const id = await ids(a);
  await seen(b, () => answer(a, 1));
  await seen(a, () => answer(b, 2));
  await seen(b, () => answer(a, 3));
  let d = await dump(a);
  assert.deepEqual(Object.keys(storesOf(d, id.Lan).store.ans), ['1', '3']);
  assert.deepEqual(Object.keys(storesOf(d, FIRST).store.ans), ['2']);
  // A reload keeps each window's learner.
  await b.reload();
  await b.waitForSelector('#app > *');
  assert.equal(await shown(b), 'Học viên 1');
  // Both windows on Lan: each takes the other's answers over, none is lost.
  await switchTo(b, 'Lan');
  await seen(a, () => answer(b, 4));
  await seen(b, () => answer(a, 5));
  d = await dump(a);
  assert.deepEqual(Object.keys(storesOf(d, id.Lan).store.ans), ['1', '3', '4', '5']);
  assert.deepEqual(Object.keys(storesOf(d, FIRST).store.ans), ['2']);
  // Lan deleted in one window: the other opens the first learner.
  await seen(b, async () => {
    await a.click('#profBtn');
    await a.click('#pfDel');
    await a.click('#mYes');
  });
  assert.equal(await shown(a), 'Học viên 1');
  assert.equal(await shown(b), 'Học viên 1');
  d = await dump(a);
  assert.deepEqual(Object.keys(d).filter((k) => k.includes(id.Lan)), []);
  await ctx.close();
});

test('a PIN: asked before its learner opens, stored only as a salted hash, a new window waits for it', async () => {
  const o = await env.open('#/home', null, { wait: '.hero' });
  const { page } = o;
  await page.click('#profBtn');
  await page.click('#pfAdd');
  assert.match(await page.locator('#modal').innerText(), /không bảo vệ dữ liệu trước người biết mở phần lưu trữ của trình duyệt/);
  await page.click('#mNo');
  await page.click('#pfAdd');
  await page.fill('#pfName', 'Minh');
  for (const bad of ['12', '12a4']) {
    await page.fill('#pfPin', bad);
    await page.click('#pfGo');
    assert.equal(await page.locator('#pfErr').innerText(), 'Mã PIN gồm đúng 4 chữ số.');
  }
  await page.fill('#pfPin', '2468');
  // A double click while the PIN's hash is made adds him once.
  await page.dblclick('#pfGo');
  await page.waitForSelector('#modal.hidden', { state: 'attached' });
  assert.equal(await shown(page), 'Minh');
  assert.deepEqual(Object.keys(await ids(page)), ['Học viên 1', 'Minh']);
  await answerFirst(page);
  const d = await dump(page);
  assert.ok(!Object.values(d).some((v) => v.includes('2468')), 'the PIN is nowhere in the clear');
  const entry = JSON.parse(d[PROFILES_KEY]).list.find((p) => p.name === 'Minh');
  assert.deepEqual(Object.keys(entry.pin), ['s', 'h', 'r']);

  await switchTo(page, 'Học viên 1');
  // The list names the learners only.
  await page.click('#profBtn');
  const items = await page.locator('.pf-item').allInnerTexts();
  assert.deepEqual(items.map((x) => x.replace(/\s+/g, ' ')), ['Học viên 1 đang mở', 'Minh có mã PIN']);
  await page.locator('.pf-item', { hasText: 'Minh' }).click();
  await page.fill('#pfPin', '1357');
  await page.click('#pfGo');
  // The hash takes a moment.
  await page.locator('#pfErr', { hasText: 'Mã PIN không đúng.' }).waitFor();
  assert.equal(await page.inputValue('#pfPin'), '');
  await page.click('#mNo');
  await page.click('#mNo');
  assert.equal(await shown(page), 'Học viên 1');
  await switchTo(page, 'Minh', '2468');

  // A new window opens Minh, the last learner, locked: no page of his until the PIN is given.
  const w = await o.ctx.newPage();
  await w.goto(env.site.url + '#/stats');
  await w.waitForSelector('.pf-lock');
  assert.equal(await w.locator('.pf-lock h1').innerText(), 'Học viên Minh');
  await go(w, '#/home', '.pf-lock');
  assert.equal(await w.locator('.hero, .stat').count(), 0);
  // Nothing of his changes meanwhile: the class pill and the theme button do nothing.
  const locked = await dump(w);
  await w.click('#clsPill');
  await w.click('#themeBtn');
  assert.equal(await w.locator('#modal.hidden').count(), 1);
  assert.deepEqual(await dump(w), locked);
  await w.click('#pfOpen');
  await w.fill('#pfPin', '2468');
  await w.press('#pfPin', 'Enter');
  await w.waitForSelector('.hero');
  assert.equal(await shown(w), 'Minh');
  // Or another learner, without it.
  const w2 = await o.ctx.newPage();
  await w2.goto(env.site.url + '#/home');
  await w2.waitForSelector('.pf-lock');
  await w2.click('#pfOther');
  await w2.locator('.pf-item', { hasText: 'Học viên 1' }).click();
  await w2.waitForSelector('.hero');
  assert.equal(await shown(w2), 'Học viên 1');
  o.check();
  await o.close();
});

async function answerFirst(page) {
  await go(page, '#/review?set=all&q=1', '.answers');
  await page.click('#app .answers .ans[data-k="1"]');
}

test('the class page takes every learner of the device at once, and updates them when asked again', async () => {
  const o = await env.open('#/home', null, { wait: '.hero' });
  const { page } = o;
  await answerFirst(page);
  await addLearner(page, 'Lan');
  await answerFirst(page);
  await go(page, '#/review?set=all&q=2', '.answers');
  await page.click('#app .answers .ans[data-k="1"]');
  await addLearner(page, 'Minh');
  await go(page, '#/class', '#roLocal');
  await page.click('#roLocal');
  await page.waitForSelector('.ro-lines');
  assert.match(await page.locator('.ro-lines').innerText(), /Đã nhận 3 tệp hoặc mã \(0 cập nhật học viên đã có\), không nhận 0\./);
  const rows = await page.$$eval('.ro-tbl tbody tr', (trs) => trs.map((tr) => [tr.cells[0].firstChild.textContent.trim(), tr.cells[2].textContent]));
  assert.deepEqual(rows.sort(), [
    ['Học viên 1', '1/600'],
    ['Lan', '2/600'],
    ['Minh', '0/600'],
  ]);
  await page.click('#roLocal');
  await page.waitForSelector('.ro-lines');
  assert.match(await page.locator('.ro-lines').innerText(), /Đã nhận 3 tệp hoặc mã \(3 cập nhật học viên đã có\)/);
  assert.equal(await page.locator('.ro-tbl tbody tr').count(), 3);
  // One class for the device, whichever learner is open.
  await switchTo(page, 'Lan');
  await go(page, '#/class', '.ro-tbl');
  assert.equal(await page.locator('.ro-tbl tbody tr').count(), 3);
  o.check();
  await o.close();
});

test('100 seasoned learners fit the browser storage: the first in the plain form, 99 compact', async () => {
  const t = learnerTexts();
  const plain = t[KEY].length + t[PLAN_KEY].length;
  const o = await env.open('#/about', null, { wait: '#app > *' });
  const { page } = o;
  const entries = { [KEY]: t[KEY], [PLAN_KEY]: t[PLAN_KEY] };
  const list = [{ id: FIRST, name: 'Giáo viên' }];
  for (let i = 1; i < 100; i++) {
    const id = 'l' + String(i).padStart(5, '0');
    list.push({ id, name: 'Học viên số ' + i, pin: { s: 'A'.repeat(22), h: 'B'.repeat(43), r: 100000 } });
    entries[storedKey(KEY, id)] = packText('store', t[KEY]);
    entries[storedKey(PLAN_KEY, id)] = packText('plan', t[PLAN_KEY]);
  }
  entries[PROFILES_KEY] = JSON.stringify({ v: 1, list, last: FIRST });
  const chars = Object.entries(entries).reduce((n, [k, v]) => n + k.length + v.length, 0);
  const compact = entries[storedKey(KEY, list[1].id)].length + entries[storedKey(PLAN_KEY, list[1].id)].length;
  console.log(
    `100 seasoned learners: ${chars} characters of 5242880 (one plain ${plain}, one compact ${compact}, ` +
      `the list ${entries[PROFILES_KEY].length}); 100 in the plain form would be ${plain * 100}`,
  );
  const failed = await page.evaluate((all) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(all)) {
      try {
        localStorage.setItem(k, v);
      } catch (e) {
        return k + ': ' + e.name;
      }
    }
    return '';
  }, entries);
  assert.equal(failed, '');
  assert.ok(chars < 5242880);
  // The 100th learner opens with all its progress, and there is no room for a 101st.
  await page.reload();
  await page.waitForSelector('#app > *');
  await page.evaluate((id) => sessionStorage.setItem('vexaro_window_profile', id), list[99].id);
  await page.reload();
  await go(page, '#/home', '.hero');
  assert.equal(await shown(page), 'Học viên số 99');
  assert.match(await page.locator('a[href="#/review?set=all"]').innerText(), new RegExp('Đúng ' + rightCount(JSON.parse(t[KEY])) + '/600'));
  await page.click('#profBtn');
  assert.equal(await page.locator('.pf-item').count(), 100);
  assert.ok(await page.locator('#pfAdd').isDisabled());
  o.check();
  await o.close();
});
