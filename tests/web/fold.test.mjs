import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { norm } from '../../web/core/fold.js';
import { searchBank, SHOW_MAX } from '../../web/core/search.js';

test('norm drops case, tone marks, circumflex, breve, horn and the stroke of đ', () => {
  const cases = [
    ['NỒNG ĐỘ CỒN', 'nong do con'],
    ['Đường cao tốc', 'duong cao toc'],
    ['ưởng ắ ờ ữ', 'uong a o u'],
    ['Xe "ô tô", (PCCC)!', 'xe "o to", (pccc)!'],
    ['  hai  khoảng ', '  hai  khoang '],
    [null, ''],
  ];
  for (const [input, want] of cases) assert.equal(norm(input), want, String(input));
  // Precomposed and decomposed spellings fold alike.
  assert.equal(norm('Đ\u00f4'), norm('D\u006f\u0302'));
});

test('a query of one character finds nothing, also one outside the BMP', () => {
  const qs = [{ id: 1, text: 'Xe \u{1F697} a', answers: ['b'] }];
  const run = (v) => searchBank(v, qs, () => undefined).hits.length;
  assert.equal(run('\u{1F697}'), 0);
  assert.equal(run('a'), 0);
  assert.equal(run('\u{1F697} '), 0);
  assert.equal(run('xe'), 1);
});

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const BANK = process.env.VEXARO_BANK || path.join(ROOT, '../shared/bank');
const file = path.join(BANK, 'questions.json');
const real = fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')) : null;

test('search over the real bank', { skip: real ? false : 'no bank at ' + BANK }, () => {
  const by = Object.fromEntries(real.map((q) => [q.id, q]));
  const find = (v) => searchBank(v, real, (id) => by[id]);
  const ids = (v) => find(v).hits.map((q) => q.id);
  assert.deepEqual(ids('125'), [125]);
  assert.deepEqual(ids(' 0125 '), [125]);
  assert.deepEqual(ids('601'), []);
  assert.deepEqual(ids('a'), []);
  assert.equal(find('').v, '');
  assert.equal(find('   ').v, '');
  assert.deepEqual(find('  ').hits, []);
  assert.deepEqual(ids('nồng độ cồn'), [24, 25]);
  assert.deepEqual(ids('nong do con'), [24, 25]);
  const hw = ids('ĐƯỜNG CAO TỐC');
  assert.equal(hw.length, 38);
  assert.deepEqual(ids('cao toc'), hw);
  const xe = ids('xe');
  assert.equal(xe.length, 496);
  assert.ok(xe.every((id, k) => k === 0 || id > xe[k - 1]), 'hits in id order');
  assert.equal(SHOW_MAX, 80);
  // Answers count too: the query is matched over text + answers.
  const q = real.find((r) => r.id === 1);
  const word = norm(q.answers[q.answers.length - 1]).split(' ').slice(-3).join(' ');
  assert.ok(ids(word).includes(1), word);
});
