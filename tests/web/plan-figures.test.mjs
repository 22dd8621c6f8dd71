import { test } from 'node:test';
import assert from 'node:assert/strict';
import { CHAPTERS, QBY, initBank } from '../../web/core/bank.js';
import { chapterLearnt, scoreChart, weakestChapter } from '../../web/core/plan-figures.js';
import { findPast, pastSession, pastSetName, pastSetTime, pastWrong, reopenable } from '../../web/core/past-exams.js';
import { setHeading, setQuestions } from '../../web/core/study-sets.js';
import { fixtureBank } from './fixture-bank.mjs';

initBank(fixtureBank());
const byId = (id) => QBY[id];
const wrongOf = (id) => (QBY[id].correct === 1 ? 2 : 1);

test('learnt per chapter and the weakest chapter', () => {
  const bank = [1, 2, 3, 181, 182, 301, 302, 303, 304].map(byId);
  const learnt = new Set([1, 2, 181, 301]);
  const studied = new Set([1, 2, 3, 181, 301]);
  const rows = chapterLearnt(bank, (r) => learnt.has(r.id), CHAPTERS, (r) => studied.has(r.id));
  assert.deepEqual(rows.map((r) => [r.id, r.learnt, r.total, r.studied]), [[1, 2, 3, 3], [2, 1, 2, 1], [5, 1, 4, 1]]);
  assert.equal(weakestChapter(rows).id, 5, '1/4 below 1/2 and 2/3');
  const cases = [
    [[{ id: 1, learnt: 0, total: 10 }, { id: 2, learnt: 0, total: 30 }], 2, 'equal shares: more left to learn'],
    [[{ id: 3, learnt: 1, total: 2 }, { id: 4, learnt: 2, total: 4 }], 4, 'equal shares and 2 left against 1'],
    [[{ id: 5, learnt: 1, total: 2 }, { id: 6, learnt: 1, total: 2 }], 5, 'all equal: the lower number'],
    [[{ id: 1, learnt: 4, total: 4 }, { id: 2, learnt: 9, total: 10 }], 2, 'a finished chapter is never the weakest'],
    [[{ id: 1, learnt: 4, total: 4 }], null, 'everything learnt'],
    [[{ id: 1, learnt: 0, total: 9, studied: 0 }, { id: 2, learnt: 3, total: 4, studied: 4 }], 2, 'a chapter never studied is not the weakest'],
    [[{ id: 1, learnt: 0, total: 9, studied: 0 }], null, 'nothing studied yet'],
    [[], null, 'no chapters'],
  ];
  for (const [list, want, name] of cases) assert.equal(weakestChapter(list)?.id ?? null, want, name);
});

test('score chart: oldest first from left to right, height by share, one line per pass share', () => {
  const e = (score, total, pass, mode = 'now') => ({ score, total, pass, mode, t: 1 });
  const passOf = (m) => (m === 'y27' ? { n: 50, pass: 45 } : { n: 25, pass: 23 });
  const hist = [e(25, 25, true), e(45, 50, true, 'y27'), e(0, 25, false), e('x', 25, false)];
  const m = scoreChart(hist, { width: 400, height: 230, passOf, currentStructure: 'now' });
  const { box } = m;
  assert.deepEqual(m.points.map((p) => p.x), [0, 1, 2, 3].map((k) => box.left + (k * (box.right - box.left)) / 3));
  const px = (v) => Math.round(v * 1000) / 1000;
  assert.deepEqual(m.points.map((p) => px(p.y)), [box.bottom, box.bottom, box.top + 0.1 * (box.bottom - box.top), box.top].map(px));
  assert.deepEqual(m.points.map((p) => p.pass), [false, false, true, true]);
  // 45/50 and 23/25 are different shares: two lines, y27 below now's.
  assert.deepEqual(m.lines.map((l) => l.marks), [['23/25'], ['45/50']]);
  assert.ok(m.lines[0].y < m.lines[1].y);

  const one = scoreChart([e(20, 25, false)], { width: 400, height: 230, passOf, currentStructure: 'y27' });
  assert.equal(one.points[0].x, (one.box.left + one.box.right) / 2);
  assert.deepEqual(one.lines.map((l) => l.marks), [['23/25']], 'the structure of the exams shown');
  const none = scoreChart([], { width: 400, height: 230, passOf, currentStructure: 'y27' });
  assert.deepEqual([none.points, none.lines.map((l) => l.marks)], [[], [['45/50']]]);
  const same = scoreChart([e(1, 2, true), e(1, 2, true, 'y27')], {
    width: 400, height: 230, currentStructure: 'now', passOf: (md) => (md === 'y27' ? { n: 50, pass: 45 } : { n: 30, pass: 27 }),
  });
  assert.deepEqual(same.lines.map((l) => l.marks), [['27/30', '45/50']]);
});

test('past exams: which entries open again, their review session and their wrong questions', () => {
  const ids = [1, 19, 40, 301];
  const sel = [QBY[1].correct, wrongOf(19), 0, QBY[301].correct];
  const h = { cls: 'B', mode: 'now', n: '4', score: 2, total: 4, pass: false, lietWrong: true, t: 1700, ids, sel };
  assert.equal(reopenable(h, byId), true);
  const broken = [
    { ...h, ids: undefined, sel: undefined },
    { ...h, sel: sel.slice(1) },
    { ...h, ids: [], sel: [] },
    { ...h, sel: [1, 2, 3, 9] },
    { ...h, sel: [1, 2, -1, 1] },
    { ...h, sel: [1, 2, 1.5, 1] },
    { ...h, ids: [1, 19, 40, 9999] },
    { ...h, cls: 'Z' },
    { ...h, t: 'x' },
  ];
  for (const b of broken) assert.equal(reopenable(b, byId), false, JSON.stringify(b));
  const history = [{ ...h, t: 1800, ids: undefined }, h, null];
  assert.equal(findPast(history, '1700', byId), h);
  assert.equal(findPast(history, 1800, byId), null, 'an older entry without its exam');
  assert.equal(findPast(history, 'abc', byId), null);

  const e = pastSession(h, 27, byId, (q) => !!q.liet);
  assert.deepEqual(
    [e.cls, e.mode, e.n, e.t, e.ids, e.sel, e.done, e.reviewing, e.past, e.i, e.result.lietId],
    ['B', 'now', '4', 1700, ids, { 1: sel[0], 19: sel[1], 301: sel[3] }, true, true, true, 0, 19],
  );
  assert.deepEqual(pastWrong(h, byId).map((q) => q.id), [19, 40], 'the wrong and the blank one');

  // As a study set: named by the finish time, headed by the exam.
  const ctx = { history, byId };
  assert.equal(pastSetName(1700), 'past:1700');
  assert.deepEqual([pastSetTime('past:1700'), pastSetTime('past:'), pastSetTime('bank')], [1700, NaN, null]);
  assert.deepEqual(setQuestions('past:1700', ctx).map((q) => q.id), [19, 40]);
  for (const set of ['past:1800', 'past:', 'past:x']) assert.deepEqual(setQuestions(set, ctx), [], set);
  assert.equal(setHeading('past:1700', 'B', CHAPTERS, history), 'Câu sai của đề đã thi: Đề 4 · hạng B');
  assert.equal(setHeading('past:5', 'B', CHAPTERS, history), 'Câu sai của đề đã thi');
  assert.equal(setHeading('today', 'B', CHAPTERS), 'Ôn tập hôm nay');
});
