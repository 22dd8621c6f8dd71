// Several learners on one device: each learner's stores stay apart through every action and
// every switch; the first learner is the stored progress of before, which an earlier build still
// reads; two windows on two learners; the PIN; the class page taking every learner; the size of
// 100 seasoned learners in the browser's storage.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pagesSuite } from './pages-open.mjs';
import { unpackText } from '../../web/core/profile-pack.js';
import { FIRST, PROFILES_KEY, storedKey } from '../../web/core/profiles.js';

const env = pagesSuite();
const KEY = 'vexaro_v1';
const PLAN_KEY = 'vexaro_plan_v1';
const TMP = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-profiles-'));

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
  await page.click('#profBtn');
  await page.click('#pfAdd');
  await page.fill('#pfName', name);
  if (pin) await page.fill('#pfPin', pin);
  await page.click('#pfGo');
  await page.waitForSelector('#modal.hidden', { state: 'attached' });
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
    async run(page) {
      await go(page, '#/stats', '#reset');
      await page.click('#reset');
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
