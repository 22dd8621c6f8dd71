// The class page as a teacher uses it: many learners' files dropped and codes pasted at once,
// the refused ones listed, the table sorted, a hard question opened, the CSV read back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { withPage } from '../lib/browser.mjs';
import { pagesSuite } from './pages-open.mjs';
import { rng } from '../../web/core/generator.js';
import { encodeCode } from '../../web/core/handover.js';
import { readCsv } from '../../web/core/roster-csv.js';
import { exportObject, exportText } from '../../web/core/transfer.js';

const env = pagesSuite();
const T = Date.UTC(2026, 11, 20, 8, 0, 0);

/** The shipped questions, for the keys the generated learners answer against. */
function bank() {
  const file = fileURLToPath(new URL('../../build/site/data/questions.js', import.meta.url));
  const box = {};
  box.window = box;
  vm.createContext(box);
  vm.runInContext(fs.readFileSync(file, 'utf8'), box);
  return box.QUESTIONS;
}
const QS = bank();
const KEY = Object.fromEntries(QS.map((q) => [q.id, q.correct]));
const correct = (id) => KEY[id];

/** Learner `k`: a few dozen answers, a share of them wrong, question 1 wrong for every third. */
function learner(k, { name = 'Học viên ' + String(k).padStart(2, '0'), t = T } = {}) {
  const r = rng(100 + k);
  const ans = {};
  for (let i = 0; i < 40; i++) {
    const id = 1 + Math.floor(r() * 600);
    const ok = r() < 0.7;
    ans[id] = { n: 1, w: ok ? 0 : 1, last: ok ? KEY[id] : (KEY[id] % QS[id - 1].answers.length) + 1, ok, t: t - i * 1000 };
  }
  if (k % 3 === 0) ans[1] = { n: 1, w: 1, last: (KEY[1] % 2) + 1, ok: false, t };
  return { cls: 'B', mode: 'now', theme: '', ans, saved: [], exams: {}, history: [], name, dev: 'dev' + String(k).padStart(5, '0') };
}

const fileOf = (s, t = T) => exportObject(s, null, t);

test('a class gathered at once: 30 files and 5 codes, the bad ones listed, a newer file replacing its learner; sorted, opened, out as CSV', async () => {
  const files = [];
  for (let k = 1; k <= 30; k++) files.push({ name: 'hv' + k + '.json', text: exportText(fileOf(learner(k))) });
  // One file is not a progress file at all.
  files[29] = { name: 'ghi-chu.json', text: '{"ghi":"chú"}' };
  const codes = [];
  for (let k = 31; k <= 33; k++) codes.push(await encodeCode(fileOf({ ...learner(k), name: '' }), correct));
  // A newer export of learner 5, from the same device under the same name: it replaces the row.
  const newer = learner(5, { t: T + 86400000 });
  newer.ans[2] = { n: 1, w: 1, last: (KEY[2] % 2) + 1, ok: false, t: T + 86400000 };
  codes.push('#/import?c=' + (await encodeCode(fileOf(newer, T + 86400000), correct)));
  codes.push('khong-phai-ma');

  await withPage(env.open('#/class', null), async ({ page }) => {
    await page.waitForSelector('#roDrop');
    await page.evaluate((list) => {
      const dt = new DataTransfer();
      for (const f of list) dt.items.add(new File([f.text], f.name, { type: 'application/json' }));
      document.querySelector('#roDrop').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    }, files);
    await page.waitForSelector('.ro-lines');
    assert.match(await page.textContent('.ro-lines'), /Đã nhận 29 tệp hoặc mã \(0 cập nhật học viên đã có\), không nhận 1/);
    assert.match(await page.textContent('.ro-lines li'), /ghi-chu\.json: nội dung không phải tiến độ ôn tập/);

    await page.fill('#roCodes', codes.join('\n'));
    await page.click('#roAddCodes');
    await page.waitForFunction(() => /Đã nhận 4 tệp hoặc mã \(1 cập nhật học viên đã có\), không nhận 1/.test(document.querySelector('.ro-lines').textContent));
    assert.match(await page.textContent('.ro-lines li'), /Mã dòng 5: /);
    const rows = await page.$$eval('.ro-tbl tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.equal(rows.length, 29 + 3);
    // Learner 5's row is the newer one: question 2 wrong now, active on the later day.
    const five = rows.find((r) => r[0].startsWith('Học viên 05'));
    assert.match(five[10], /^21\/12\/2026$/);
    // The chance column holds chances only, the readiness score its own column.
    for (const r of rows) {
      assert.match(r[8], /^(\d+%|Chưa đủ dữ liệu)$/, r[0]);
      assert.match(r[9], /^\d+\/100$/, r[0]);
    }
    assert.ok(rows.some((r) => /%$/.test(r[8])), 'learners with enough answers have a chance');
    const unnamed = await page.$$('.ro-name');
    assert.equal(unnamed.length, 3);
    await unnamed[0].fill('Nguyễn Văn Mới');
    await unnamed[0].dispatchEvent('change');
    await page.waitForFunction(() => document.querySelectorAll('.ro-name').length === 2);

    // Sorted by the wrong-now column, most first, then back.
    await page.click('.ro-sort[data-k="wrong"]');
    await page.click('.ro-sort[data-k="wrong"]');
    const wrongCol = await page.$$eval('.ro-tbl tbody tr', (trs) => trs.map((tr) => Number(tr.cells[4].textContent)));
    assert.deepEqual(wrongCol, wrongCol.slice().sort((a, b) => b - a));
    assert.equal(await page.getAttribute('.ro-sort[data-k="wrong"] >> xpath=..', 'aria-sort'), 'descending');
    // Rows at risk are marked: here every learner has little data or a critical question wrong.
    assert.ok((await page.$$('.ro-risk')).length > 0);

    // The CSV holds the table as shown.
    const [dl] = await Promise.all([page.waitForEvent('download'), page.click('#roCsv')]);
    assert.match(dl.suggestedFilename(), /^vexaro-lop-hoc-\d{8}\.csv$/);
    const text = fs.readFileSync(await dl.path(), 'utf8');
    assert.ok(text.startsWith('\ufeff'));
    const csv = readCsv(text);
    const shown = await page.$$eval('.ro-tbl tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    assert.equal(csv.length, shown.length + 1);
    assert.deepEqual(csv[0].slice(0, 2), ['Học viên', 'Hạng']);
    for (let i = 0; i < shown.length; i++) {
      const [name, cls, done, , learnt, wrong, liet] = csv[i + 1];
      assert.ok(shown[i][0].startsWith(name), name);
      assert.deepEqual([cls, done + '/' + csv[i + 1][3], learnt, wrong, liet], shown[i].slice(1, 6).map((c) => c.trim()));
    }
    assert.ok(csv.some((r) => r[0] === 'Nguyễn Văn Mới'));
    // "Cần chú ý" names the figure it used, on the page and in the CSV.
    const col = (name) => csv[0].indexOf(name);
    for (let i = 0; i < shown.length; i++) {
      const why = csv[i + 1][col('Cần chú ý')];
      const chance = csv[i + 1][col('Khả năng đỗ (%)')];
      assert.equal(chance, shown[i][8].replace('%', ''));
      if (why) assert.ok(shown[i][0].endsWith('Cần chú ý: ' + why), shown[i][0]);
      else assert.ok(!shown[i][0].includes('Cần chú ý'), shown[i][0]);
      if (why.startsWith('khả năng đỗ')) assert.match(chance, /^\d+$/);
      if (why.startsWith('mức sẵn sàng')) assert.equal(chance, 'Chưa đủ dữ liệu');
    }

    // Question 1 is wrong for every third learner: it heads the hard questions, and opens in
    // study mode with its explanation.
    const first = await page.textContent('.ro-hard li a');
    assert.match(first, /^Câu 1 · \d+ học viên sai$/);
    await page.click('.ro-hard li a');
    await page.waitForSelector('.stem, .qtext, #app h1');
    assert.match(page.url(), /#\/review\?set=class&q=1$/);
    assert.match(await page.textContent('#app'), /Câu khó của lớp/);

    // Kept on this device under its own key, apart from the progress; "Xóa lớp" empties it.
    const stored = await page.evaluate(() => [JSON.parse(localStorage.getItem('vexaro_class_v1')).learners.length, localStorage.getItem('vexaro_v1')]);
    assert.equal(stored[0], 32);
    assert.ok(!stored[1] || !JSON.parse(stored[1]).ans[1]);
    await page.goBack();
    await page.waitForSelector('#roClear');
    await page.click('#roClear');
    await page.click('#mYes');
    await page.waitForFunction(() => !document.querySelector('.ro-tbl'));
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('vexaro_class_v1')).learners.length), 0);
  });
});

test('the class page keeps the focus where the teacher works, and the refused code lines in the box', async () => {
  const good = [];
  for (let k = 41; k <= 42; k++) good.push(await encodeCode(fileOf({ ...learner(k), name: '' }), correct));
  // Pasted lines: a good code, a broken one, a good one, another broken one.
  const pasted = [good[0], 'ma-hong-1', good[1], 'ma-hong-2'];
  await withPage(env.open('#/class', null, { wait: '#roCodes' }), async (t) => {
    const { page } = t;
    const focus = () =>
      page.evaluate(() => {
        const a = document.activeElement;
        return a === document.body ? 'body' : a.id || a.className;
      });
    await page.fill('#roCodes', pasted.join('\n'));
    await page.focus('#roAddCodes');
    await page.keyboard.press('Enter');
    await page.waitForSelector('.ro-lines');
    await page.waitForFunction(() => document.activeElement !== document.body);
    assert.equal(await focus(), 'card ro-lines', 'after "Thêm mã": on the list of what happened');
    assert.match(await page.textContent('.ro-lines'), /Đã nhận 2 .*không nhận 2/);
    // The two broken lines stay, in their order, marked for correction; the good ones are gone.
    assert.equal(await page.inputValue('#roCodes'), 'ma-hong-1\nma-hong-2');
    assert.equal(await page.getAttribute('#roCodes', 'aria-invalid'), 'true');
    assert.equal(await page.textContent('#roKept'), 'Các mã chưa nhận được vẫn ở trong ô để sửa lại.');
    assert.deepEqual(await page.$$eval('#roBad li b', (bs) => bs.map((b) => b.textContent)), ['Mã dòng 2', 'Mã dòng 4']);

    // Naming a learner and Tab: the focus goes on to the next learner without a name, then to the table.
    assert.equal(await page.locator('.ro-name').count(), 2);
    await page.focus('.ro-name');
    await page.keyboard.type('Trần Văn Ba');
    await page.keyboard.press('Tab');
    await page.waitForFunction(() => document.querySelectorAll('.ro-name').length === 1);
    assert.equal(await focus(), 'ro-name', 'after the first name');
    await page.keyboard.type('Lê Thị Tư');
    await page.keyboard.press('Tab');
    await page.waitForFunction(() => !document.querySelector('.ro-name'));
    assert.equal(await focus(), 'tbl ro-tbl', 'after the last name');
  });
});
