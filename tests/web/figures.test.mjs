import { test } from 'node:test';
import assert from 'node:assert/strict';
import { CLASSES, clsOf, distFor } from '../../web/core/classes.js';
import {
  readiness,
  classHistory,
  recentPassed,
  passedCount,
  compositionText,
  bankSizeText,
  resultBadge,
  examName,
  modeName,
  pct,
} from '../../web/core/figures.js';

test('readiness score', () => {
  const p = (ok, total) => ({ ok, bad: 0, total });
  const cases = [
    [p(300, 600), p(30, 60), 3, 52],
    [p(6, 600), p(0, 60), 0, 1], // exactly 0.5 rounds up
    [p(0, 600), p(0, 60), 1, 4],
    [p(0, 600), p(0, 60), 0, 0],
    [p(0, 0), p(0, 0), 0, 0],
    [p(600, 600), p(60, 60), 5, 100],
    [p(250, 250), p(20, 20), 5, 100],
    [p(1, 250), p(0, 20), 0, 0], // 0.2
    [p(3, 250), p(0, 20), 0, 1], // 0.6
  ];
  for (const [bank, liet, passed, want] of cases) {
    assert.equal(readiness(bank, liet, passed), want, JSON.stringify([bank, liet, passed]));
  }
});

test('class history and the five newest exams', () => {
  const h = [
    { cls: 'B', pass: true },
    { cls: 'A', pass: true },
    { cls: 'B', pass: false },
    { cls: 'B', pass: true },
    { cls: 'B', pass: true },
    { cls: 'B', pass: false },
    { cls: 'B', pass: true },
  ];
  const hb = classHistory(h, 'B');
  assert.equal(hb.length, 6);
  assert.equal(recentPassed(hb), 3);
  assert.deepEqual(classHistory(null, 'B'), []);
});

test('passed count per class and structure', () => {
  const ex = {
    'B|now|3': { pass: true },
    'B|now|5': { pass: true },
    'B|now|6': { pass: false },
    'B|y27|3': { pass: true },
    'B1|now|1': { pass: true },
    'BE|now|2': { pass: true },
    // Keys the exam list never shows: another spelling of 3, numbers past the list, random.
    'B|now|03': { pass: true },
    'B|now|21': { pass: true },
    'B|now|999': { pass: true },
    'B|now|r': { pass: true },
    'B|now|': { pass: true },
  };
  assert.equal(passedCount(ex, 'B', 'now'), 2);
  assert.equal(passedCount(ex, 'B', 'y27'), 1);
  assert.equal(passedCount(ex, 'B1', 'now'), 1);
  assert.equal(passedCount({}, 'B', 'now'), 0);
});

test('composition texts of the guide table', () => {
  const base = [
    'quy định chung, quy tắc',
    'văn hóa, đạo đức, PCCC',
    'kỹ thuật lái xe',
    'cấu tạo, sửa chữa',
    'báo hiệu đường bộ',
    'sa hình, tình huống',
  ];
  const of = (counts) => counts.map((n, i) => n + ' ' + base[i]).join('; ') + '; 1 câu điểm liệt';
  const moto =
    '8 quy định chung, quy tắc; 1 văn hóa, đạo đức, PCCC; 1 kỹ thuật lái xe hoặc cấu tạo, sửa chữa; 8 báo hiệu đường bộ; 6 sa hình, tình huống; 1 câu điểm liệt';
  const want = {
    A1: moto,
    A: moto,
    B1: moto,
    B: of([8, 1, 1, 1, 9, 9]),
    C1: of([10, 1, 2, 1, 10, 10]),
    C: of([10, 1, 2, 1, 14, 11]),
  };
  for (const k of ['D1', 'D2', 'D', 'BE', 'C1E', 'CE', 'D1E', 'D2E', 'DE']) {
    want[k] = of([10, 1, 2, 1, 16, 14]);
  }
  for (const c of CLASSES) assert.equal(compositionText(distFor(c, 'now')), want[c.k], c.k);
  assert.equal(bankSizeText(clsOf('A').bank), '250 câu');
  assert.equal(bankSizeText(clsOf('B1').bank), '300 câu');
  assert.equal(bankSizeText(clsOf('CE').bank), '600 câu');
});

test('history labels and bar width', () => {
  // [entry, badge]; an entry stored before `lietBlank` existed keeps "Sai điểm liệt".
  const badges = [
    [{ pass: true, lietWrong: false }, 'ok', 'Đạt'],
    [{ pass: false, lietWrong: true, score: 29 }, 'bad', 'Sai điểm liệt'],
    [{ pass: false, lietWrong: true, lietBlank: false }, 'bad', 'Sai điểm liệt'],
    [{ pass: false, lietWrong: true, lietBlank: true }, 'bad', 'Bỏ trống điểm liệt'],
    [{ pass: false, lietWrong: false, lietBlank: false }, 'bad', 'Không đạt'],
  ];
  for (const [h, cls, text] of badges) assert.deepEqual(resultBadge(h), { cls, text }, JSON.stringify(h));
  assert.equal(examName('r'), 'Ngẫu nhiên');
  assert.equal(examName('7'), 'Đề 7');
  assert.equal(modeName('y27'), 'Từ 01/3/2027');
  assert.equal(modeName('now'), 'Hiện hành');
  assert.equal(pct(1, 3), 100 / 3);
  assert.equal(pct(0, 0), 0);
});
