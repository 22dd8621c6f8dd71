// Progress moving between pages as a learner moves it: the exported file imported elsewhere,
// merged or replaced, bad files refused, the hand-over code and its QR code, #/import?c=.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import qrcode from 'qrcode-generator';
import { seedPlan, withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';
import { fullStore } from '../web/full-store.mjs';

const env = pagesSuite();
const TMP = fs.mkdtempSync(path.join(os.tmpdir(), 'vexaro-transfer-'));
after(() => fs.rmSync(TMP, { recursive: true, force: true }));
const T = Date.UTC(2026, 11, 20, 8, 30, 0, 250);

const DEV_A = 'AAAAAAAA';
const DEV_O = 'OOOOOOOO';
/** A record of device `dev` (of page A unless said). */
const rec = (n, ok, t = T, dev = DEV_A) => ({ n, w: ok ? 0 : 1, last: 1, ok, t, d: dev, by: { [dev]: [n, ok ? 0 : 1] } });
/** Records as the store holds them once loaded (times to the second). */
const counted = (ans) =>
  Object.fromEntries(Object.entries(ans).map(([id, r]) => [id, { ...r, t: Math.floor(r.t / 1000) * 1000 }]));
const entry = (n, t, extra = {}) => ({
  cls: 'B', mode: 'now', n, score: 28, total: 30, pass: true, lietWrong: false, t, ...extra,
});
const learnerA = () => ({
  cls: 'C1',
  mode: 'y27',
  theme: 'dark',
  dev: DEV_A,
  ans: { 1: rec(3, true), 2: rec(1, false), 300: rec(2, true, T - 86400000) },
  saved: [300, 2],
  exams: { 'B|now|3': { score: 28, total: 30, pass: true, t: T } },
  history: [entry('3', T, { ids: [1, 2], sel: [1, 0] }), entry('r', T - 3600000)],
  sbd: '000777',
  name: 'Trần Thị Bình',
});
const planA = () => ({ v: 1, exam: '2027-01-20', q: { 1: { b: 2, l: '2026-12-20', u: '2026-12-20' } } });

/** Opens `hash` with `store` (and `plan`) stored. */
async function open(hash, store, plan, opts = {}) {
  const setup = async (ctx) => {
    if (opts.setup) await opts.setup(ctx);
    if (!plan) return;
    await seedPlan(ctx, plan);
  };
  return env.open(hash, store, { ...opts, setup });
}

const storedAll = (page) =>
  page.evaluate(() => ({
    s: JSON.parse(localStorage.getItem('vexaro_v1') || 'null'),
    plan: JSON.parse(localStorage.getItem('vexaro_plan_v1') || 'null'),
  }));

/** Clicks "Xuất tiến độ" and returns the downloaded file's name and path. */
let exports = 0;
async function exportFile(page) {
  const [dl] = await Promise.all([page.waitForEvent('download'), page.click('#trExport')]);
  // Each export in a folder of its own: two pages export under the same day's name.
  const dir = fs.mkdtempSync(path.join(TMP, String(++exports) + '-'));
  const file = path.join(dir, dl.suggestedFilename());
  await dl.saveAs(file);
  return { name: dl.suggestedFilename(), file };
}

/** Chooses `file` through "Nhập tiến độ" and waits for the dialog it leads to. */
async function chooseFile(page, file) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#trImport')]);
  await chooser.setFiles(file);
  await page.waitForSelector('#impMerge, .imp-msg');
}

const previewRows = (page) =>
  page.$$eval('.imp-sum tr', (rows) => rows.map((r) => [r.cells[0].textContent, r.cells[1].textContent]));

test('export, then import into an empty page: the same progress and plan, the page keeps its choices; twice changes nothing', async () => {
  const exported = await withPage(open('#/stats', learnerA(), planA()), async ({ page }) => {
    const { name, file } = await exportFile(page);
    assert.match(name, /^vexaro-tien-do-\d{8}\.json$/);
    const text = fs.readFileSync(file, 'utf8');
    assert.match(text, /^\{\n {2}"app": "vexaro",\n {2}"format": 2,\n {2}"exported": "/);
    const f = JSON.parse(text);
    assert.deepEqual(Object.keys(f.progress), ['cls', 'mode', 'theme', 'dev', 'name', 'ans', 'saved', 'exams', 'history', 'cal']);
    assert.deepEqual(f.progress.ans, counted(learnerA().ans));
    for (const k of ['saved', 'exams', 'history']) assert.deepEqual(f.progress[k], learnerA()[k], k);
    assert.deepEqual(f.plan, planA());
    assert.ok(Math.abs(Date.parse(f.exported) - Date.now()) < 600000);
    return file;
  });

  await withPage(open('#/stats', null), async ({ page }) => {
    await chooseFile(page, exported);
    assert.deepEqual(await previewRows(page), [
      ['Câu đã trả lời', '3'],
      ['Câu đã lưu', '2'],
      ['Kết quả đề cố định', '1'],
      ['Lịch sử thi', '2 lần'],
      ['Kế hoạch ôn tập', '1 câu'],
      ['Xuất lúc', await page.evaluate((t) => new Date(t).toLocaleString('vi-VN'), JSON.parse(fs.readFileSync(exported, 'utf8')).exported)],
    ]);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'impMerge', 'Gộp is the default');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.imp-msg');
    assert.equal(await page.locator('.imp-msg').innerText(), 'Đã gộp tiến độ.');
    await page.click('#mNo');
    const { s, plan } = await storedAll(page);
    assert.deepEqual(s.ans, counted(learnerA().ans));
    for (const k of ['saved', 'exams', 'history']) assert.deepEqual(s[k], learnerA()[k], k);
    assert.deepEqual(plan, planA());
    assert.deepEqual([s.cls, s.mode, s.theme, s.sbd, s.name], ['B', 'now', '', undefined, undefined]);
    assert.match(s.dev, /^[A-Za-z0-9_-]{8}$/);
    assert.notEqual(s.dev, DEV_A, 'the page keeps its own device id');
    // The page shows what it took in: class B's statistics now count the history.
    assert.match(await page.locator('.stat').nth(3).innerText(), /^Số lần thi thử\s*2/);

    const before = JSON.stringify(await storedAll(page));
    await chooseFile(page, exported);
    await page.click('#impMerge');
    await page.waitForSelector('.imp-msg');
    assert.equal(JSON.stringify(await storedAll(page)), before, 'the second import changes nothing');
  });
});

test('merge into another page loses nothing of either; replace takes the file; both keep this page\'s choices', async () => {
  const file = await withPage(open('#/stats', learnerA(), planA()), async ({ page }) => (await exportFile(page)).file);
  const other = () => ({
    cls: 'A',
    mode: 'now',
    theme: 'light',
    dev: DEV_O,
    ans: { 1: rec(5, false, T, DEV_O), 2: rec(1, true, T + 5000, DEV_O), 77: rec(1, true, T, DEV_O) },
    saved: [77, 2],
    exams: { 'B|now|3': { score: 20, total: 30, pass: false, t: T - 86400000 }, 'A|now|1': { score: 25, total: 25, pass: true, t: T } },
    history: [entry('3', T + 100), entry('1', T - 500000, { cls: 'A', total: 25, score: 25 })],
    sbd: '000123',
    name: 'Lê Văn An',
    lastDe: '7',
  });
  const otherPlan = { v: 1, exam: '', q: { 1: { b: 0, l: '2026-12-21', u: '' }, 77: { b: 1, l: '2026-12-19', u: '2026-12-19' } } };

  await withPage(open('#/stats', other(), otherPlan), async ({ page }) => {
    await chooseFile(page, file);
    await page.click('#impMerge');
    await page.waitForSelector('.imp-msg');
    const { s, plan } = await storedAll(page);
    const a = learnerA();
    const o = other();
    const oa = counted(o.ans);
    assert.deepEqual(s.ans, {
      // Answered at the same time on both: the larger device id's answer; the attempts of both.
      1: { ...oa[1], n: 8, w: 1, by: { [DEV_A]: [3, 0], [DEV_O]: [5, 1] } },
      // The page's answer is the newer one.
      2: { ...oa[2], n: 2, w: 1, by: { [DEV_A]: [1, 1], [DEV_O]: [1, 0] } },
      77: oa[77],
      300: counted(a.ans)[300],
    });
    assert.deepEqual(s.saved, [77, 2, 300]);
    assert.deepEqual(s.exams, { 'B|now|3': a.exams['B|now|3'], 'A|now|1': o.exams['A|now|1'] });
    // The file's entry of B 3 finished in the same second as the page's: one entry, the copy
    // with the question list.
    assert.deepEqual(s.history, [a.history[0], o.history[1], a.history[1]]);
    assert.deepEqual(plan, { v: 1, exam: '2027-01-20', q: { 1: otherPlan.q[1], 77: otherPlan.q[77] } });
    assert.deepEqual([s.cls, s.mode, s.theme, s.sbd, s.name, s.lastDe], ['A', 'now', 'light', '000123', 'Lê Văn An', '7']);
  });

  await withPage(open('#/stats', other(), otherPlan), async ({ page }) => {
    await chooseFile(page, file);
    await page.click('#impReplace');
    await page.waitForSelector('.imp-msg');
    assert.equal(await page.locator('.imp-msg').innerText(), 'Đã thay thế tiến độ.');
    const { s, plan } = await storedAll(page);
    assert.deepEqual(s.ans, counted(learnerA().ans));
    for (const k of ['saved', 'exams', 'history']) assert.deepEqual(s[k], learnerA()[k], k);
    assert.deepEqual(plan, planA());
    assert.deepEqual([s.cls, s.theme, s.sbd, s.lastDe, s.dev], ['A', 'light', '000123', '7', DEV_O]);
  });

  // "Hủy" changes nothing.
  await withPage(open('#/stats', other(), otherPlan), async ({ page }) => {
    const before = JSON.stringify(await storedAll(page));
    await chooseFile(page, file);
    await page.click('#mNo');
    assert.equal(await page.locator('#modal').getAttribute('class'), 'modal hidden');
    assert.equal(JSON.stringify(await storedAll(page)), before);
  });
});

/** A JSON text with the keys of every object in order, so that equal stores give equal texts. */
const canon = (v) =>
  JSON.stringify(v, (k, x) => (x && typeof x === 'object' && !Array.isArray(x) ? Object.fromEntries(Object.entries(x).sort()) : x));

test('two pages answer the same question differently, each imports the other\'s file: both end equal', async () => {
  const answer = (pick) => async ({ page }) => {
    const q = await page.evaluate(() => window.QUESTIONS.find((x) => x.id === 1));
    const wrong = q.correct === 1 ? 2 : 1;
    await page.click(`.ans[data-k="${pick === 'right' ? q.correct : wrong}"]`);
    if (pick === 'twice') {
      await page.click('#redo');
      await page.click(`.ans[data-k="${wrong}"]`);
    }
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('vexaro_v1')).ans['1']);
    await env.go(page, '#/stats', '#trExport');
    return { q, file: (await exportFile(page)).file, before: await storedAll(page) };
  };
  // Page A answers question 1 wrongly twice; page C, later, rightly.
  const a = await withPage(open('#/review?set=all&q=1', { dev: 'AAAAAAAA' }), answer('twice'));
  const fileA = fs.readFileSync(a.file, 'utf8');
  assert.equal(JSON.parse(fileA).progress.ans['1'].n, 2);
  // Answers are kept to the second: C answers in a later one.
  await new Promise((r) => setTimeout(r, 1100));
  const afterC = await withPage(open('#/review?set=all&q=1', { dev: 'CCCCCCCC' }), async (t) => {
    const c = await answer('right')(t);
    await chooseFile(t.page, a.file);
    await t.page.click('#impMerge');
    await t.page.waitForSelector('.imp-msg');
    return { ...c, after: await storedAll(t.page) };
  });
  assert.notEqual(fs.readFileSync(afterC.file, 'utf8'), fileA);
  const afterA = await withPage(open('#/stats', a.before.s, a.before.plan), async ({ page }) => {
    await chooseFile(page, afterC.file);
    await page.click('#impMerge');
    await page.waitForSelector('.imp-msg');
    return storedAll(page);
  });
  const progress = ({ s, plan }) => canon({ ans: s.ans, saved: s.saved, exams: s.exams, history: s.history, plan });
  assert.equal(progress(afterA), progress(afterC.after));
  const { m, first, c, ...r } = afterA.s.ans['1'];
  const c1 = afterC.before.s.ans['1'];
  assert.equal(c, c1.c, 'the place of the newest answer among the attempts');
  assert.deepEqual(r, { n: 3, w: 2, last: a.q.correct, ok: true, t: c1.t, d: 'CCCCCCCC', by: { AAAAAAAA: [2, 2], CCCCCCCC: [1, 0] } });
  assert.deepEqual(m, c1.m, 'the memory of the newest answer');
  assert.equal(first, false, 'the first answer, on A, was wrong');
  assert.ok(c1.t > a.before.s.ans['1'].t, 'C answered later');
  assert.deepEqual(afterA.plan.q['1'], afterC.before.plan.q['1'], 'the plan follows the newest answer');
  assert.deepEqual([afterA.s.dev, afterC.after.s.dev], ['AAAAAAAA', 'CCCCCCCC']);
});

test('a bad file changes nothing and says what is wrong', async () => {
  const good = { app: 'vexaro', format: 1, exported: new Date(T).toISOString(), progress: learnerA() };
  const write = (name, body) => {
    const f = path.join(TMP, name);
    fs.writeFileSync(f, body);
    return f;
  };
  const cases = [
    [write('notjson.json', '{"app": "vexaro", '), 'Tệp không hợp lệ: không đọc được nội dung, tệp bị hỏng hoặc không phải tệp tiến độ.'],
    [write('other.json', JSON.stringify({ ...good, app: 'other' })), 'Tệp không hợp lệ: nội dung không phải tiến độ ôn tập của Vexaro.'],
    [write('old.json', JSON.stringify({ app: 'vexaro', progress: learnerA() })), 'Tệp không hợp lệ: nội dung thiếu số phiên bản, có thể đã bị sửa hoặc mất một phần.'],
    [write('field.json', JSON.stringify({ ...good, progress: { ...learnerA(), saved: 'x' } })), 'Tệp không hợp lệ: một phần tiến độ bị hỏng, có thể đã bị sửa (chi tiết: progress.saved không phải một danh sách).'],
    [write('big.json', ' '.repeat(2 * 1024 * 1024 + 1)), 'Tệp không hợp lệ: tệp lớn hơn 2 MB.'],
  ];
  await withPage(open('#/stats', learnerA(), planA()), async ({ page }) => {
    const before = JSON.stringify(await storedAll(page));
    for (const [file, message] of cases) {
      await chooseFile(page, file);
      assert.equal(await page.locator('.imp-msg').innerText(), message, path.basename(file));
      assert.match(await page.locator('.imp-msg + p').innerText(), /^Tiến độ trên thiết bị này không thay đổi\. Hãy xuất lại tệp/, 'and what to do');
      assert.equal(await page.locator('#impMerge').count(), 0);
      await page.click('#mNo');
      assert.equal(JSON.stringify(await storedAll(page)), before, path.basename(file));
    }
  });
});

test('values that cannot be are left out of an import, the preview says how many and why', async () => {
  const f = {
    app: 'vexaro',
    format: 2,
    exported: new Date(T).toISOString(),
    progress: {
      ...learnerA(),
      dev: DEV_O,
      ans: { 5: rec(1, false), 6: rec(1e308, false), 7: rec(2, true, 8.64e15), 8: rec(1, true, 1000) },
      history: [entry('r', 1e308), entry('4', T)],
    },
    plan: { v: 1, exam: '9999-12-31', q: { 5: { b: 1, l: '2026-12-20', u: '2026-12-20' }, 9: { b: 2, l: '9999-12-31', u: '' } } },
  };
  const file = path.join(TMP, 'absurd.json');
  fs.writeFileSync(file, JSON.stringify(f));
  await withPage(open('#/stats', null), async ({ page }) => {
    await chooseFile(page, file);
    assert.deepEqual((await previewRows(page)).slice(0, 5), [
      ['Câu đã trả lời', '1'],
      ['Câu đã lưu', '2'],
      ['Kết quả đề cố định', '1'],
      ['Lịch sử thi', '1 lần'],
      ['Kế hoạch ôn tập', '1 câu'],
    ]);
    assert.equal(
      await page.locator('#impDrop').innerText(),
      'Bỏ qua 6 mục có giá trị không thể có: 1 vì thời điểm trước 07/5/2025, ngày của bộ câu hỏi; 2 vì thời điểm muộn hơn đồng hồ của thiết bị này quá một ngày; 1 vì số lần trả lời hoặc số câu của bài thi lớn quá mức có thể có; 2 vì ngày trong kế hoạch ôn tập nằm ngoài khoảng kế hoạch có thể giữ.',
    );
    await page.click('#impMerge');
    await page.waitForSelector('.imp-msg');
    const { s, plan } = await storedAll(page);
    assert.deepEqual(Object.keys(s.ans), ['5']);
    assert.deepEqual(s.history.map((h) => h.n), ['4']);
    assert.deepEqual([plan.exam, Object.keys(plan.q)], ['', ['5']]);
    // A code of what was taken in is made at once.
    await page.click('#mNo');
    await page.click('#trCode');
    await page.waitForSelector('#hoCode');
  });
});

test('a code that cannot be made says so, never leaves the dialog waiting', async () => {
  // The packing step fails, as it would on data it cannot hold.
  const failing = {
    setup: (ctx) =>
      ctx.addInitScript(() => {
        globalThis.CompressionStream = class {
          constructor() {
            throw new Error('packing fails');
          }
        };
      }),
  };
  await withPage(open('#/stats', learnerA(), planA(), failing), async ({ page }) => {
    await page.click('#trCode');
    await page.waitForFunction(() => !/Đang tạo mã/.test(document.getElementById('hoWait').textContent));
    assert.equal(
      await page.locator('#hoWait').innerText(),
      'Không tạo được mã. Hãy dùng "Xuất tiến độ" để chuyển bằng tệp.',
    );
    await page.click('#mNo');
    assert.equal(await page.locator('#modal').isVisible(), false);
  });
});

/** The QR module matrix the library makes of `text`. */
function matrixOf(text) {
  const q = qrcode(0, 'L');
  q.addData(text, 'Byte');
  q.make();
  const n = q.getModuleCount();
  return Array.from({ length: n }, (_, r) => Array.from({ length: n }, (_, c) => (q.isDark(r, c) ? 1 : 0)));
}

/** The dark modules of the drawn QR code, read back from its path. */
function drawnMatrix(page) {
  return page.$eval('.ho-qr svg', (svg) => {
    const n = Number(svg.dataset.modules);
    const margin = (Number(svg.getAttribute('viewBox').split(' ')[2]) - n) / 2;
    const m = Array.from({ length: n }, () => new Array(n).fill(0));
    const d = svg.querySelector('path').getAttribute('d');
    for (const [, x, y, run] of d.matchAll(/M(\d+) (\d+)h(\d+)/g)) {
      for (let k = 0; k < Number(run); k++) m[Number(y) - margin][Number(x) - margin + k] = 1;
    }
    return m;
  });
}

test('the hand-over code of a full store: within 2,900 characters, copied, drawn as QR, and taken in by another page', async () => {
  const keys = await withPage(env.open('#/home', null), ({ page }) =>
    page.evaluate(() => Object.fromEntries(globalThis.QUESTIONS.map((q) => [q.id, q.correct]))),
  );
  const { store, plan } = fullStore({ seed: 5, keys });
  const left = { history: 0, results: 0 };
  const perms = { setup: (ctx) => ctx.grantPermissions(['clipboard-read', 'clipboard-write']) };
  const code = await withPage(open('#/stats', store, plan, perms), async ({ page }) => {
    await page.click('#trCode');
    await page.waitForSelector('#hoCode');
    const code = await page.$eval('#hoCode', (t) => t.value);
    assert.ok(code.length <= 2900, `${code.length} characters`);
    console.log('hand-over code of a full store: ' + code.length + ' characters');
    assert.match(code, /^[A-Za-z0-9_-]+$/);
    assert.equal(await page.locator('#hoCode + .row .muted').first().innerText(), code.length + ' ký tự');
    // The QR code holds the code (this build names no hosted copy).
    assert.deepEqual(await drawnMatrix(page), matrixOf(code));
    // What the code leaves out to fit, as the dialog says it.
    const note = await page.locator('#hoCode ~ p.muted.small, .modal p.muted.small').allInnerTexts();
    const said = note.join(' ');
    left.history = Number((/không mang (\d+) lần thi cũ nhất/.exec(said) || [0, 0])[1]);
    left.results = Number((/(\d+) kết quả đề cố định cũ nhất/.exec(said) || [0, 0])[1]);
    await page.click('#hoCopy');
    await page.waitForFunction(() => document.getElementById('hoDone').textContent !== '');
    assert.equal(await page.locator('#hoDone').innerText(), 'Đã chép mã.');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), code);
    return code;
  });

  const sameContent = (s, p) => {
    for (const k of ['saved']) assert.deepEqual(s[k], store[k]);
    assert.deepEqual(Object.keys(s.ans).sort(), Object.keys(store.ans).sort());
    for (const id of Object.keys(store.ans)) {
      assert.deepEqual({ ...s.ans[id], t: 0 }, { ...store.ans[id], t: 0 }, 'answer ' + id);
      assert.equal(new Date(s.ans[id].t).toDateString(), new Date(store.ans[id].t).toDateString());
    }
    const sec = (h) => ({ ...h, t: Math.floor(h.t / 1000) * 1000 });
    assert.deepEqual(s.history, keptHistory().map(({ ids, sel, ...h }) => sec(h)));
    assert.deepEqual(s.exams, Object.fromEntries(keptResults().map(([k, r]) => [k, sec(r)])));
    assert.deepEqual(p, plan);
  };
  // The newest exams and results the code kept.
  const keptHistory = () => store.history.slice(0, store.history.length - left.history);
  const keptResults = () => {
    const all = Object.entries(store.exams).sort((a, b) => b[1].t - a[1].t);
    return all.slice(0, all.length - left.results);
  };

  // Pasted into "Nhập mã" of an empty page, spread over lines as a chat may wrap it.
  await withPage(open('#/stats', null), async ({ page }) => {
    await page.click('#trPaste');
    await page.fill('#ciText', code.replace(/(.{70})/g, '$1\n'));
    await page.click('#ciGo');
    await page.waitForSelector('#impMerge');
    assert.deepEqual((await previewRows(page)).slice(0, 5), [
      ['Câu đã trả lời', '600'],
      ['Câu đã lưu', '40'],
      ['Kết quả đề cố định', String(keptResults().length)],
      ['Lịch sử thi', keptHistory().length + ' lần'],
      ['Kế hoạch ôn tập', '600 câu'],
    ]);
    await page.click('#impMerge');
    await page.waitForSelector('.imp-msg');
    const { s, plan: p } = await storedAll(page);
    sameContent(s, p);
  });

  // Opened as #/import?c=…, as a phone's camera opens the hosted copy: the preview at once, and
  // the code leaves the address.
  await withPage(open('#/import?c=' + code, null, null, { wait: '#impMerge' }), async ({ page }) => {
    assert.equal(await page.evaluate(() => location.hash), '#/stats');
    assert.ok(await page.locator('.transfer').isVisible(), 'over the statistics page');
    await page.click('#impMerge');
    await page.waitForSelector('.imp-msg');
    const { s, plan: p } = await storedAll(page);
    sameContent(s, p);
  });

  // A damaged code is refused and changes nothing.
  const broken = code.slice(0, 500) + (code[500] === 'A' ? 'B' : 'A') + code.slice(501);
  await withPage(open('#/stats', learnerA()), async ({ page }) => {
    const before = JSON.stringify(await storedAll(page));
    for (const [text, message] of [
      [broken, 'Mã không hợp lệ: mã bị hỏng hoặc thiếu.'],
      ['xin chào', 'Mã không hợp lệ: mã có ký tự lạ hoặc bị cắt.'],
    ]) {
      await page.click('#trPaste');
      await page.fill('#ciText', text);
      await page.click('#ciGo');
      await page.waitForSelector('.imp-msg');
      assert.equal(await page.locator('.imp-msg').innerText(), message);
      await page.click('#mNo');
    }
    assert.equal(JSON.stringify(await storedAll(page)), before);
  });
});
