import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  exceptionLines,
  explainReady,
  explanationOf,
  foldedExplanationOf,
  initExplain,
  tipAt,
  tipCounts,
  tipQuestions,
  tipsByChapter,
  tipsOf,
} from '../../web/core/explain.js';
import { searchBank } from '../../web/core/search.js';

const TIPS = [
  { title: 'Về số thấp', text: 'Xuống dốc dài về số thấp.', ids: [9, 3, 3, 700], ch: 3, mark: 'số thấp' },
  { title: 7, text: 'bad title', ids: [1], ch: 1 },
  { title: 'Nhường bên phải', text: 'Nơi không có báo hiệu, nhường xe bên phải.', ids: [3], ch: 1 },
];
const EXPLAIN = {
  1: { why: 'Biển P.102 “Cấm đi ngược chiều”.', tips: [1] },
  3: { why: 'Đường ưu tiên đi trước.', tips: [2, 0, 9, '2'] },
  9: { tips: [0] },
  x: { why: 'no id' },
  12: 'not an object',
  13: { why: 5 },
};
const BANK = [1, 3, 9, 12].map((id) => ({ id, text: 'Câu ' + id, answers: ['a', 'b'], correct: 1 }));
const byId = (id) => BANK.find((q) => q.id === id);

test('before the data, and for data of no use, nothing is explained', () => {
  for (const [ex, tips] of [[undefined, undefined], [null, 'x'], [{}, []], [{ 1: { why: '' } }, [null, 3]]]) {
    assert.equal(initExplain(ex, tips), false, JSON.stringify([ex, tips]));
    assert.equal(explainReady(), false);
    assert.equal(explanationOf(1), '');
    assert.deepEqual(tipsOf(1), []);
    assert.deepEqual(tipsByChapter(), []);
    assert.deepEqual(tipCounts(), { tips: 0, questions: 0 });
  }
});

test('explanations and tips per question; malformed entries are left out, indexes hold', () => {
  assert.equal(initExplain(EXPLAIN, TIPS), true);
  assert.equal(explainReady(), true);
  assert.equal(explanationOf(1), 'Biển P.102 “Cấm đi ngược chiều”.');
  assert.equal(explanationOf('3'), 'Đường ưu tiên đi trước.');
  for (const id of [9, 12, 13, 600]) assert.equal(explanationOf(id), '', String(id));
  // Tip 1 has no text title: question 1 loses it; question 3 keeps tips 2 and 0 in its order.
  assert.deepEqual(tipsOf(1), []);
  assert.deepEqual(tipsOf(3).map((t) => t.title), ['Nhường bên phải', 'Về số thấp', 'Nhường bên phải']);
  assert.deepEqual(tipsOf(9).map((t) => t.title), ['Về số thấp']);
  assert.equal(foldedExplanationOf(1), 'bien p.102 “cam di nguoc chieu”.');
  assert.equal(foldedExplanationOf(9), '');
});

test('tips by chapter, by number, their questions and counts', () => {
  initExplain(EXPLAIN, TIPS);
  assert.deepEqual(
    tipsByChapter().map((g) => [g.ch, g.tips.map((x) => x.n)]),
    [[1, [2]], [3, [0]]],
  );
  const cases = [
    [0, 'Về số thấp'], ['0', 'Về số thấp'], ['2', 'Nhường bên phải'], [1, null], ['', null],
    [undefined, null], ['3', null], [-1, null], ['1.5', null], [' 2', null], ['0x2', null],
  ];
  for (const [n, title] of cases) assert.equal(tipAt(n)?.title ?? null, title, String(n));
  // Sorted, each question once, unknown ids left out.
  assert.deepEqual(tipQuestions('0', byId).map((q) => q.id), [3, 9]);
  assert.deepEqual(tipQuestions('1', byId), []);
  assert.deepEqual(tipQuestions('', byId), []);
  assert.deepEqual(tipCounts(), { tips: 2, questions: 3 }, 'distinct ids of the usable tips');
});

test('a tip\'s exceptions as lines, by question; malformed entries left out', () => {
  const cases = [
    [{ except: [{ id: 578, why: 'xe lùi vào nơi đỗ' }, { id: 219, why: 'cả hai ý' }] },
      ['Ngoại lệ: câu 219 — cả hai ý', 'Ngoại lệ: câu 578 — xe lùi vào nơi đỗ']],
    [{ except: [{ id: '5', why: 'x' }, { id: 6, why: '' }, null, { id: 7 }] }, []],
    [{ except: 'x' }, []],
    [{}, []],
    [null, []],
  ];
  for (const [tip, lines] of cases) assert.deepEqual(exceptionLines(tip), lines, JSON.stringify(tip));
});

test('search in explanations: only with the extra text, and marked when found there alone', () => {
  initExplain(EXPLAIN, TIPS);
  const also = (q) => foldedExplanationOf(q.id);
  const run = (v, extra) => {
    const r = searchBank(v, BANK, byId, extra ? also : null);
    return [r.hits.map((q) => q.id), [...r.only]];
  };
  assert.deepEqual(run('nguoc chieu', false), [[], []]);
  assert.deepEqual(run('NGƯỢC CHIỀU', true), [[1], [1]]);
  assert.deepEqual(run('câu', true), [[1, 3, 9, 12], []], 'a question-text hit is not marked');
  assert.deepEqual(run('uu tien', true), [[3], [3]]);
  assert.deepEqual(run('3', true), [[3], []], 'a number still finds the id only');
});
