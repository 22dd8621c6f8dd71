import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Q, initBank } from '../../web/core/bank.js';
import { encodeCode } from '../../web/core/handover.js';
import {
  MAX_LEARNERS,
  ROSTER_KEY,
  addLearner,
  atRisk,
  cleanRoster,
  riskOf,
  hardQuestions,
  learnerFigures,
  parseRoster,
  rosterDefaults,
  sortedLearners,
} from '../../web/core/roster.js';
import { BOM, readCsv, rosterCsv, tableRows } from '../../web/core/roster-csv.js';
import { intake, learnerDevice, pastedCodes } from '../../web/core/roster-intake.js';
import { R, initRoster, renameLearner, takeLearners } from '../../web/core/roster-store.js';
import { exportObject, exportText } from '../../web/core/transfer.js';
import { memStorage } from './helpers.mjs';
import { smallBank } from './small-bank.mjs';

initBank(smallBank());
const ALL = Q;
const correct = (id) => ALL.find((q) => q.id === id)?.correct;
const T = Date.UTC(2026, 11, 20, 3, 0, 0);
const rec = (ok, t = T) => ({ n: 1, w: ok ? 0 : 1, last: 1, ok, t });
const entry = (pass, t) => ({ cls: 'B', mode: 'now', n: 'r', score: pass ? 28 : 20, total: 30, pass, lietWrong: false, t });
const store = (over = {}) => ({
  cls: 'B', mode: 'now', theme: '', saved: [], exams: {},
  // 19 and 23 are critical for B; 19 wrong now, 23 right.
  ans: { 1: rec(true), 2: rec(false), 19: rec(false, T + 5000), 23: rec(true), 301: rec(true) },
  history: [entry(true, T + 9000), entry(false, T - 1000), { ...entry(true, T), cls: 'A1' }],
  ...over,
});
const checked = (over = {}, plan = null, exported = new Date(T + 60000).toISOString(), dev = 'devAAAAA') => ({
  progress: store(over), plan, exported, dev,
});

test('a learner: answered, learnt, wrong now, critical wrong now, exams of the class, last activity, weakest chapter', () => {
  // Every chapter 1 question learnt (a plan of the previous version in the top box, so recall stays
  // above 0.9 a week ahead); of the others only 301 (chapter 5) answered: it is the weakest, the
  // chapters never studied do not count. Without it, nothing else studied: none; a chapter 4
  // question in the plan makes that chapter the weakest.
  const q = {};
  for (const r of ALL) if (r.id <= 180) q[r.id] = { b: 5, l: '2026-12-20', u: '2026-12-19', f: '2026-12-01' };
  const f = learnerFigures(checked({ name: ' Lê Văn An ' }, { v: 1, exam: '', q }), ALL, { now: T });
  assert.equal(f.name, 'Lê Văn An');
  assert.equal(f.cls, 'B');
  assert.equal(f.total, ALL.length);
  assert.equal(f.answered, 5);
  assert.equal(f.learnt, ALL.filter((r) => r.id <= 180).length);
  assert.deepEqual(f.wrong, [2, 19]);
  assert.deepEqual(f.lietWrong, [19]);
  assert.deepEqual([f.exams, f.passed], [2, 1]);
  assert.equal(f.last, T + 9000);
  assert.equal(f.weak, 5);
  const ch1 = { ans: { 1: rec(true), 2: rec(false) } };
  assert.equal(learnerFigures(checked(ch1, { v: 1, exam: '', q }), ALL, { now: T }).weak, 0);
  const q4 = { ...q, 264: { b: 1, l: '2026-12-20', u: '2026-12-20', f: '2026-12-20' } };
  assert.equal(learnerFigures(checked(ch1, { v: 1, exam: '', q: q4 }), ALL, { now: T }).weak, 4);
  // Too few answers for a chance; the readiness score apart: 3 of 35 right, 1 of the 8 critical
  // questions, 1 passed of the newest five exams.
  assert.deepEqual([f.chance, f.ready], [null, 12]);
  // Learnt is judged on the exam day: far ahead, the top box's memory has faded below 0.9.
  assert.equal(learnerFigures(checked({}, { v: 1, exam: '2027-06-01', q }), ALL, { now: T }).learnt, 0);
  // An A1 learner counts in the A bank only, and only the A1 exam.
  const a = learnerFigures(checked({ cls: 'A1' }), ALL);
  assert.equal(a.total, ALL.filter((r) => r.a).length);
  assert.deepEqual([a.exams, a.passed], [1, 1]);
  // The chance column holds only chances; the readiness score is kept beside it either way.
  const kind = (chanceOf) => {
    const x = learnerFigures(checked(), ALL, { chanceOf, now: T });
    return [x.chance, x.ready];
  };
  assert.deepEqual(kind(() => 61.6), [62, 12]);
  assert.deepEqual(kind(() => null), [null, 12]);
});

test('adding learners: the same device and name again replaces, an older file is refused, another name is another learner', () => {
  const r = rosterDefaults();
  const f = (name, exported, dev = 'd1') => ({ ...learnerFigures(checked({ name }, null, exported, dev), ALL) });
  const cases = [
    [f('An', '2026-12-20T00:00:00Z'), { ok: true, replaced: false }, 1],
    [f('an', '2026-12-21T00:00:00Z'), { ok: true, replaced: true }, 1],
    [f('An', '2026-12-19T00:00:00Z'), { ok: false, error: 'cũ hơn bản đã có của an' }, 1],
    [f('Bình', '2026-12-21T00:00:00Z'), { ok: true, replaced: false }, 2],
    [f('An', '2026-12-21T00:00:00Z', 'd2'), { ok: true, replaced: false }, 3],
    // No name on the newer file: the name already typed for the learner is kept.
    [f('', '2026-12-22T00:00:00Z', 'd2'), { ok: true, replaced: true }, 3],
  ];
  for (const [fig, want, size] of cases) {
    assert.deepEqual(addLearner(r, fig), want, fig.name + ' ' + fig.exported);
    assert.equal(r.learners.length, size);
  }
  assert.deepEqual(r.learners.map((l) => [l.dev, l.name]), [['d1', 'an'], ['d1', 'Bình'], ['d2', 'An']]);
  const full = { learners: Array.from({ length: MAX_LEARNERS }, (_, i) => ({ ...r.learners[0], dev: 'x' + i })) };
  assert.equal(addLearner(full, f('Mới', '2026-12-21T00:00:00Z', 'new')).ok, false);
});

test('the class figures: hard questions by learners wrong, rows at risk, sorting by a column', () => {
  const l = (name, wrong, lietWrong, chance, last, ready = 60) => ({
    dev: name, name, exported: '2026-12-20T00:00:00Z', cls: 'B', answered: 10, total: 600, learnt: 1,
    wrong, lietWrong, exams: 0, passed: 0, chance, chanceKind: 'pass', last, weak: 1, ready,
  });
  const r = { learners: [l('Cúc', [5, 9, 2], [], 70, 3), l('An', [9, 2], [2], 80, 1), l('Bảo', [9], [], 49, 2), l('Dũng', [], [], null, 2)] };
  assert.deepEqual(hardQuestions(r), [{ id: 9, count: 3 }, { id: 2, count: 2 }, { id: 5, count: 1 }]);
  assert.deepEqual(hardQuestions(r, 1), [{ id: 9, count: 3 }]);
  assert.deepEqual(r.learners.map(atRisk), [false, true, true, false]);
  // "Cần chú ý" names the figure it was judged on: the chance, or the readiness score only while
  // there is no chance.
  const risks = [
    [l('a', [], [], 49, 0, 90), 'khả năng đỗ 49%'],
    [l('b', [], [], 50, 0, 10), ''],
    [l('c', [], [], null, 0, 49), 'mức sẵn sàng 49/100'],
    [l('d', [], [], null, 0, 50), ''],
    [l('e', [], [], null, 0, null), ''],
    [l('f', [], [3, 4], 20, 0, 10), 'khả năng đỗ 20%, sai 2 câu điểm liệt'],
    [l('g', [], [3], 90, 0, 10), 'sai 1 câu điểm liệt'],
  ];
  for (const [x, want] of risks) assert.equal(riskOf(x), want, x.name);
  const names = (key, asc) => sortedLearners(r, key, asc).map((x) => x.name);
  assert.deepEqual(names('name', true), ['An', 'Bảo', 'Cúc', 'Dũng']);
  assert.deepEqual(names('chance', false), ['An', 'Cúc', 'Bảo', 'Dũng']);
  assert.deepEqual(names('wrong', false), ['Cúc', 'An', 'Bảo', 'Dũng']);
  // Equal values keep the order of adding, both ways.
  assert.deepEqual(names('last', true), ['An', 'Bảo', 'Dũng', 'Cúc']);
  assert.deepEqual(names('last', false), ['Cúc', 'Bảo', 'Dũng', 'An']);
});

test('the stored class: broken learners dropped, unreadable text an empty class, at most 200 kept', () => {
  const good = learnerFigures(checked(), ALL);
  const stored = {
    v: 1,
    learners: [good, { ...good, wrong: ['x'] }, { ...good, chance: 140 }, null, { ...good, dev: '' }, { ...good, name: 'B' }],
  };
  assert.deepEqual(cleanRoster(stored).learners.map((x) => x.name), ['', 'B']);
  // A learner stored by an earlier version: its "chance" was the readiness score when marked so.
  const { ready, ...earlier } = good;
  const back = cleanRoster({ learners: [{ ...earlier, chance: 33, chanceKind: 'ready' }, { ...earlier, chance: 71, chanceKind: 'pass' }] });
  assert.deepEqual(back.learners.map((x) => [x.chance, x.chanceKind, x.ready]), [[null, 'pass', 33], [71, 'pass', null]]);
  assert.deepEqual(cleanRoster({ learners: [good] }).learners[0], good, 'this version’s learner comes back as it was');
  for (const text of [null, '', '{', '[]', '{"learners":3}']) assert.deepEqual(parseRoster(text), rosterDefaults(), String(text));
  const many = { learners: Array.from({ length: 250 }, (_, i) => ({ ...good, dev: 'd' + i })) };
  assert.equal(cleanRoster(many).learners.length, MAX_LEARNERS);
});

test('CSV: a byte-order mark, one row per learner, Vietnamese letters and separators read back as written', () => {
  const f = learnerFigures(checked({ name: 'Nguyễn "Tí"; Đức' }), ALL);
  const text = rosterCsv([f, { ...f, name: 'Phạm Thị Ơn', chance: null, weak: 0, last: 0 }]);
  assert.ok(text.startsWith(BOM));
  // Lines end in CR LF, as a spreadsheet on Windows writes them; none in a bare LF.
  assert.equal(text.match(/\r\n/g).length, 2);
  assert.equal(text.replace(/\r\n/g, '').includes('\n'), false);
  const back = readCsv(text);
  assert.deepEqual(back[0], [
    'Học viên', 'Hạng', 'Đã làm', 'Tổng số câu', 'Đã thuộc', 'Đang sai', 'Điểm liệt sai', 'Thi thử', 'Đạt',
    'Khả năng đỗ (%)', 'Mức sẵn sàng (/100)', 'Hoạt động gần nhất', 'Chương yếu nhất', 'Cần chú ý',
  ]);
  assert.deepEqual(back[1].slice(1, 9), [f.cls, f.answered, f.total, f.learnt, f.wrong.length, f.lietWrong.length, f.exams, f.passed].map(String));
  const want = tableRows([f, { ...f, name: 'Phạm Thị Ơn', chance: null, weak: 0, last: 0 }]).map((row) => row.map(String));
  assert.deepEqual(back, want);
  assert.equal(back.length, 3);
  assert.equal(back[1][0], 'Nguyễn "Tí"; Đức');
  // The chance column holds chances only; the readiness score has its own column.
  const col = (name) => back[0].indexOf(name);
  assert.deepEqual([back[2][col('Khả năng đỗ (%)')], back[2][col('Mức sẵn sàng (/100)')]], ['Chưa đủ dữ liệu', String(f.ready)]);
  const withChance = readCsv(rosterCsv([{ ...f, chance: 35 }]));
  assert.deepEqual([withChance[1][col('Khả năng đỗ (%)')], withChance[1][col('Cần chú ý')]], ['35', 'khả năng đỗ 35%, sai 1 câu điểm liệt']);
});

test('CSV: a name a spreadsheet would run as a formula is written as text, with a leading quote', () => {
  const f = learnerFigures(checked(), ALL);
  const cases = [
    ['=HYPERLINK("http://x","bấm")', "'=HYPERLINK(\"http://x\",\"bấm\")"],
    ['+1+1', "'+1+1"],
    ['-2+3', "'-2+3"],
    ['@SUM(A1)', "'@SUM(A1)"],
    ['\t=1', "'\t=1"],
    ['\r=1', "'\r=1"],
    ['=1\n2', "'=1\n2"],
    ['An = Bình', 'An = Bình'],
    ["'=1", "'=1"],
    ['', ''],
  ];
  for (const [name, want] of cases) {
    const back = readCsv(rosterCsv([{ ...f, name, cls: '@B' }]));
    assert.equal(back[1][0], want, JSON.stringify(name));
    assert.equal(back[1][1], "'@B", JSON.stringify(name));
    // Figures stay numbers, not quoted texts.
    assert.equal(back[1][2], String(f.answered));
  }
});

test('intake: files and codes through the import checks; bad ones listed with their reason, the rest taken', async () => {
  const file = (name, t) => exportText(exportObject(store({ name }), null, t));
  const code = await encodeCode(exportObject(store(), null, T + 1000), correct);
  const items = [
    { kind: 'file', label: 'an.json', text: '\ufeff' + file('An', T) },
    { kind: 'file', label: 'hong.json', text: '{"app":"khac"}' },
    { kind: 'code', label: 'mã 1', text: '#/import?c=' + code },
    { kind: 'code', label: 'mã 2', text: code.slice(0, 20) },
    { kind: 'file', label: 'an-moi.json', text: file('An', T) },
  ];
  const r = rosterDefaults();
  const lines = await intake(r, items, { all: ALL, correct });
  assert.deepEqual(
    lines.map((x) => [x.label, x.ok, x.replaced ?? x.error]),
    [
      ['an.json', true, false],
      ['hong.json', false, 'nội dung không phải tiến độ ôn tập của Vexaro'],
      ['mã 1', true, false],
      ['mã 2', false, lines[3].error],
      ['an-moi.json', true, true],
    ],
  );
  assert.ok(lines[3].error);
  assert.equal(r.learners.length, 2);
  assert.deepEqual(pastedCodes(' a \r\n\n b\n'), ['a', 'b']);
  // A format 1 file names no device: its export time stands in, the same for the same file.
  const f1 = { progress: {}, exported: '2026-12-20T00:00:00.000Z' };
  assert.equal(learnerDevice(f1), learnerDevice({ ...f1 }));
  assert.notEqual(learnerDevice(f1), learnerDevice({ ...f1, exported: '2026-12-21T00:00:00.000Z' }));
  assert.equal(learnerDevice({ progress: { dev: 'abcdEFGH' }, exported: 'x' }), 'abcdEFGH');
});

test('the stored class: learners taken in and renamed through its owner, saved under its key', async () => {
  const st = memStorage();
  initRoster({ storage: st });
  const file = (name, t, dev) => exportText(exportObject(store({ name, dev }), null, t));
  const lines = await takeLearners(
    [
      { kind: 'file', label: 'a.json', text: file('', T, 'devAAAAA') },
      { kind: 'file', label: 'b.json', text: file('Bình', T, 'devBBBBB') },
      { kind: 'file', label: 'x.json', text: '{}' },
    ],
    { all: ALL, correct },
  );
  assert.deepEqual(lines.map((x) => x.ok), [true, true, false]);
  const saved = () => JSON.parse(st.data.get(ROSTER_KEY)).learners.map((l) => l.name);
  assert.deepEqual(saved(), ['', 'Bình']);
  // The name typed for a file without one: spaces around it dropped, the record replaced.
  const before = R.learners[0];
  // [typed, stored]
  for (const [typed, want] of [
    ['  Lan  ', 'Lan'],
    ['\tNguyễn Văn A\n', 'Nguyễn Văn A'],
    ['   ', ''],
  ]) {
    renameLearner(0, typed);
    assert.equal(R.learners[0].name, want, JSON.stringify(typed));
    assert.deepEqual(saved(), [want, 'Bình']);
  }
  assert.notEqual(R.learners[0], before);
  assert.equal(before.name, '');
  renameLearner(5, 'Nobody');
  assert.deepEqual(saved(), ['', 'Bình']);
});
