import { test } from 'node:test';
import assert from 'node:assert/strict';
import { pagesSuite } from './pages-open.mjs';
import { LIET } from '../web/fixture-bank.mjs';

/** The readiness card's line saying what the score is made of. */
const READY = 'Tính từ câu đúng của ngân hàng (50 điểm), câu điểm liệt đúng (30 điểm) và số đề đạt trong 5 lần thi gần nhất (20 điểm).';

const T = pagesSuite();
/** A time of stored answers and results: after the bank's day, before the tests' clocks. */
const T1 = Date.UTC(2025, 6, 1, 12);

const rec = (ok) => ({ n: 1, w: ok ? 0 : 1, last: 1, ok, t: T1 });
const entry = (cls, pass, extra = {}) => ({
  cls,
  mode: 'now',
  n: '1',
  score: pass ? 28 : 20,
  total: 30,
  pass,
  lietWrong: false,
  t: Date.UTC(2026, 11, 1, 8, 30),
  ...extra,
});

const stats = (page) =>
  page.evaluate(() => ({
    h1: document.querySelector('h1').textContent,
    cards: [...document.querySelectorAll('.stat')].map((c) => c.textContent),
    bar: document.querySelector('.stat .bar > i').getAttribute('style'),
    rows: [...document.querySelectorAll('.tbl tbody tr')].map((tr) =>
      [...tr.cells].map((td) => td.textContent),
    ),
    badges: [...document.querySelectorAll('.tbl tbody .badge')].map((b) => b.className),
    empty: [...document.querySelectorAll('.card .muted')].some((p) => p.textContent === 'Chưa có bài thi nào.'),
  }));

test('readiness 52: half the bank, half the critical questions, 3 of the 5 newest exams', async () => {
  const ans = {};
  const liet = [...LIET].slice(0, 30);
  for (const id of liet) ans[id] = rec(true);
  let right = 0;
  let wrong = 0;
  for (let id = 1; id <= 600; id++) {
    if (LIET.has(id)) continue;
    if (right < 270) (ans[id] = rec(true)), right++;
    else if (wrong < 10) (ans[id] = rec(false)), wrong++;
  }
  const history = [
    entry('B', true),
    entry('A', true),
    entry('B', false),
    entry('B', true, { n: 'r', mode: 'y27', score: 47, total: 50 }),
    entry('B', false, { lietWrong: true, score: 29 }),
    entry('B', true, { n: '7' }),
    entry('B', true),
  ];
  const o = await T.open('#/stats', { cls: 'B', ans, history });
  const s = await stats(o.page);
  assert.equal(s.h1, 'Thống kê hạng B');
  assert.deepEqual(s.cards, [
    'Mức sẵn sàng52/100' + READY,
    'Ngân hàng câu300/600đúng · sai 10 · chưa làm 290',
    'Câu điểm liệt30/60đúng',
    'Số lần thi thử6đạt 4',
  ]);
  assert.equal(s.bar, 'width:52%');
  const when = await o.page.evaluate((t) => new Date(t).toLocaleString('vi-VN'), history[0].t);
  assert.deepEqual(s.rows.slice(0, 5), [
    [when, 'Đề 1', 'Hiện hành', '28/30', 'Đạt'],
    [when, 'Đề 1', 'Hiện hành', '20/30', 'Không đạt'],
    [when, 'Ngẫu nhiên', 'Từ 01/3/2027', '47/50', 'Đạt'],
    [when, 'Đề 1', 'Hiện hành', '29/30', 'Sai điểm liệt'],
    [when, 'Đề 7', 'Hiện hành', '28/30', 'Đạt'],
  ]);
  assert.deepEqual(s.badges.slice(0, 4), ['badge ok', 'badge bad', 'badge ok', 'badge bad']);
  o.check();
  await o.close();
});

test('readiness edges, and the history limited to the class and to 30 rows', async () => {
  const cases = [
    // 6 of 600 right is exactly 0.5: rounds up.
    [{ ans: Object.fromEntries([1, 2, 3, 4, 5, 6].map((id) => [id, rec(true)])) }, '1/100'],
    [{ history: [entry('B', true)] }, '4/100'],
    [{ history: [entry('A', true), entry('B1', true)] }, '0/100'],
    [{}, '0/100'],
  ];
  for (const [store, want] of cases) {
    const o = await T.open('#/stats', { cls: 'B', ...store });
    const s = await stats(o.page);
    assert.equal(s.cards[0], 'Mức sẵn sàng' + want + READY, JSON.stringify(store).slice(0, 60));
    o.check();
    await o.close();
  }
  const history = [];
  for (let k = 0; k < 45; k++) history.push(k % 9 === 4 ? entry('C', true) : entry('B', k % 2 === 0, { n: String(k) }));
  const o = await T.open('#/stats', { cls: 'B', history });
  const s = await stats(o.page);
  assert.equal(s.cards[3], 'Số lần thi thử40đạt 20');
  assert.equal(s.rows.length, 30);
  assert.deepEqual(s.rows.slice(0, 5).map((r) => r[1]), ['Đề 0', 'Đề 1', 'Đề 2', 'Đề 3', 'Đề 5']);
  assert.ok(!s.empty);
  o.check();
  await o.close();
});

test('the reset empties progress and keeps the learner\'s choices', async () => {
  const store = {
    cls: 'C',
    mode: 'y27',
    theme: 'dark',
    sbd: '123456',
    name: 'Nguyễn Văn B',
    lastDe: '7',
    ans: { 1: rec(true), 2: rec(false) },
    saved: [5, 6],
    exams: { 'C|y27|7': { score: 60, total: 70, pass: false, t: T1 } },
    history: [entry('C', true)],
  };
  const o = await T.open('#/stats', store);
  const { page } = o;
  assert.equal((await stats(page)).cards[1], 'Ngân hàng câu1/600đúng · sai 1 · chưa làm 598');
  await page.click('#reset');
  assert.equal(
    await page.textContent('#modal h3'),
    'Xóa toàn bộ kết quả ôn tập, câu đã lưu và lịch sử thi trên thiết bị này?',
  );
  assert.equal(
    await page.textContent('#modal p'),
    'Thiết bị này bắt đầu lại như một thiết bị mới. Gộp tiến độ của thiết bị khác (từ tệp hoặc mã) sẽ mang lại những gì thiết bị đó còn giữ, kể cả tiến độ cũ của thiết bị này mà nó đã nhận.',
  );
  assert.equal(await page.textContent('#mYes'), 'Xóa');
  await page.click('#mNo');
  const before = await T.stored(page);
  assert.deepEqual(before.saved, [5, 6], '"Hủy" changes nothing');

  await page.click('#reset');
  await page.click('#mYes');
  const s = await stats(page);
  assert.deepEqual(s.cards, [
    'Mức sẵn sàng0/100' + READY,
    'Ngân hàng câu0/600đúng · sai 0 · chưa làm 600',
    'Câu điểm liệt0/60đúng',
    'Số lần thi thử0đạt 0',
  ]);
  assert.ok(s.empty);
  assert.equal(s.rows.length, 0);
  const kept = await T.stored(page);
  assert.deepEqual(kept, {
    ...kept,
    cls: 'C',
    mode: 'y27',
    theme: 'dark',
    sbd: '123456',
    name: 'Nguyễn Văn B',
    lastDe: '7',
    ans: {},
    saved: [],
    exams: {},
    history: [],
  });
  assert.match(kept.dev, /^[\w-]{8}$/);
  assert.notEqual(kept.dev, before.dev, 'a new device from now on');
  await page.reload();
  await page.waitForSelector('.stat');
  assert.equal(await page.textContent('h1'), 'Thống kê hạng C');
  assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
  o.check();
  await o.close();
});
