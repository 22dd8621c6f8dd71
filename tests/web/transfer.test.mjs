import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  MAX_BYTES,
  checkObject,
  checkText,
  exportName,
  exportObject,
  exportText,
  summary,
} from '../../web/core/transfer.js';
import { fullStore } from './full-store.mjs';

const T = Date.UTC(2026, 11, 20, 3, 4, 5, 678);
const rec = (extra = {}) => ({ n: 2, w: 1, last: 3, ok: true, t: T, ...extra });
const res = (extra = {}) => ({ score: 28, total: 30, pass: true, t: T, ...extra });
const entry = (extra = {}) => ({
  cls: 'B', mode: 'now', n: '3', score: 28, total: 30, pass: true, lietWrong: false, t: T, ...extra,
});
const store = () => ({
  cls: 'C1',
  mode: 'y27',
  theme: 'dark',
  ans: { 12: rec(), 600: rec({ n: 1, w: 1, last: 2, ok: false }) },
  saved: [600, 12],
  exams: { 'B|now|3': res() },
  history: [entry({ ids: [1, 2], sel: [3, 0] }), entry({ n: 'r', t: T - 9000 })],
  sbd: '000123',
  name: 'Lê Văn An',
});
const plan = () => ({ v: 1, exam: '2027-01-15', q: { 12: { b: 3, l: '2026-12-20', u: '2026-12-18' } } });
/** A good file with `over` laid over it; an undefined value removes the field. */
const file = (over = {}) => {
  const f = { ...exportObject(store(), plan(), T), ...over };
  for (const k of Object.keys(f)) if (f[k] === undefined) delete f[k];
  return f;
};

test('export: the app, format and time, the seven progress fields, the plan when there is one', () => {
  const f = exportObject(store(), plan(), T);
  assert.deepEqual(Object.keys(f), ['app', 'format', 'exported', 'progress', 'plan']);
  assert.equal(f.app, 'vexaro');
  assert.equal(f.format, 1);
  assert.equal(f.exported, '2026-12-20T03:04:05.678Z');
  assert.deepEqual(Object.keys(f.progress), ['cls', 'mode', 'theme', 'ans', 'saved', 'exams', 'history']);
  assert.deepEqual(f.progress.ans, store().ans);
  assert.deepEqual(f.plan, plan());
  assert.equal('plan' in exportObject(store(), null, T), false);
  // The export is a copy: changing the store afterwards leaves it alone.
  const s = store();
  const g = exportObject(s, null, T);
  s.ans[12].n = 99;
  s.saved.push(1);
  assert.equal(g.progress.ans[12].n, 2);
  assert.deepEqual(g.progress.saved, [600, 12]);
  const text = exportText(f);
  assert.match(text, /^\{\n {2}"app": "vexaro",\n/);
  assert.deepEqual(JSON.parse(text), f);
  assert.equal(exportName(new Date(2026, 0, 5, 23, 59).getTime()), 'vexaro-tien-do-20260105.json');
});

test('a file this app exports passes its own checks unchanged, plan included', () => {
  for (const seed of [1, 2]) {
    const { store: s, plan: p } = fullStore({ seed });
    const f = JSON.parse(exportText(exportObject(s, p, T)));
    const c = checkObject(f);
    assert.equal(c.ok, true, c.error);
    for (const k of ['cls', 'mode', 'theme', 'ans', 'saved', 'exams', 'history']) {
      assert.deepEqual(c.progress[k], s[k], k);
    }
    assert.deepEqual(c.plan, p);
  }
  assert.deepEqual(summary(checkObject(file())), {
    answered: 2, saved: 2, exams: 1, history: 2, plan: 1, exported: '2026-12-20T03:04:05.678Z',
  });
});

test('absent progress fields read as empty, unknown fields are ignored, a file without a plan has none', () => {
  const c = checkObject({ app: 'vexaro', format: 1, exported: '2026-12-20T00:00:00Z', progress: { saved: [5], zzz: 1 } });
  assert.equal(c.ok, true);
  assert.deepEqual(c.progress, { cls: 'B', mode: 'now', theme: '', ans: {}, saved: [5], exams: {}, history: [] });
  assert.equal(c.plan, null);
  // A literal "__proto__" key (as JSON.parse makes it) is neither checked nor taken.
  const p = checkText('{"app":"vexaro","format":1,"exported":"2026-12-20T00:00:00Z","progress":{"__proto__":{"x":1},"ans":{}}}');
  assert.equal(p.ok, true);
  assert.equal(Object.getPrototypeOf(p.progress), Object.prototype);
  assert.equal(p.progress.x, undefined);
});

// Each case breaks one thing of a good file; the reason must name it.
const progress = (k, v) => ({ progress: { ...store(), [k]: v } });
const withPlan = (p) => ({ plan: p });
const BROKEN = [
  ['not an object', null, 'không phải một đối tượng'],
  ['a list', [], 'không phải một đối tượng'],
  ['another app', { app: 'other' }, '"app"'],
  ['no app', { app: undefined }, '"app"'],
  ['no format (an older file)', { format: undefined }, 'thiếu trường "format"'],
  ['format 0', { format: 0 }, '"format" 0'],
  ['format 2', { format: 2 }, '"format" 2'],
  ['format as text', { format: '1' }, '"format" "1"'],
  ['export time missing', { exported: undefined }, '"exported"'],
  ['export time not a date', { exported: 'hôm qua' }, '"exported"'],
  ['no progress', { progress: undefined }, '"progress"'],
  ['progress a list', { progress: [] }, '"progress"'],
  ['cls', progress('cls', 7), 'progress.cls không phải chữ'],
  ['mode', progress('mode', null), 'progress.mode'],
  ['theme', progress('theme', ['dark']), 'progress.theme'],
  ['sbd', progress('sbd', 123), 'progress.sbd'],
  ['name', progress('name', {}), 'progress.name'],
  ['lastDe', progress('lastDe', 7), 'progress.lastDe'],
  ['ans a list', progress('ans', []), 'progress.ans không phải một bảng'],
  ['ans key', progress('ans', { abc: rec() }), '"abc" không phải số câu'],
  ['ans key 0', progress('ans', { 0: rec() }), '"0"'],
  ['ans key past the bank', progress('ans', { 601: rec() }), '"601"'],
  ['ans key with a zero', progress('ans', { '012': rec() }), '"012"'],
  ['ans record', progress('ans', { 5: 'x' }), 'câu 5: không phải một bản ghi'],
  ['ans n 0', progress('ans', { 5: rec({ n: 0, w: 0 }) }), 'câu 5: số lần trả lời "n"'],
  ['ans n fraction', progress('ans', { 5: rec({ n: 1.5 }) }), '"n"'],
  ['ans w above n', progress('ans', { 5: rec({ w: 3 }) }), '"w"'],
  ['ans w negative', progress('ans', { 5: rec({ w: -1 }) }), '"w"'],
  ['ans last 5', progress('ans', { 5: rec({ last: 5 }) }), '"last"'],
  ['ans last 0', progress('ans', { 5: rec({ last: 0 }) }), '"last"'],
  ['ans ok text', progress('ans', { 5: rec({ ok: 'true' }) }), '"ok"'],
  ['ans t missing', progress('ans', { 5: rec({ t: undefined }) }), '"t"'],
  ['ans t text', progress('ans', { 5: rec({ t: '2026' }) }), '"t"'],
  ['saved not a list', progress('saved', { 1: 1 }), 'progress.saved không phải một danh sách'],
  ['saved text id', progress('saved', [1, '2']), 'mục 2 không phải số câu'],
  ['saved id 0', progress('saved', [0]), 'mục 1'],
  ['saved id 601', progress('saved', [601]), 'mục 1'],
  ['exams a list', progress('exams', []), 'progress.exams không phải một bảng'],
  ['exams key', progress('exams', { B7: res() }), 'khóa "B7"'],
  ['exams score above total', progress('exams', { 'B|now|7': res({ score: 31 }) }), '"total"'],
  ['exams pass missing', progress('exams', { 'B|now|7': res({ pass: undefined }) }), '"pass"'],
  ['exams t', progress('exams', { 'B|now|7': res({ t: null }) }), '"t"'],
  ['history not a list', progress('history', {}), 'progress.history không phải một danh sách'],
  ['history entry', progress('history', [entry(), 5]), 'mục 2: không phải một lần thi'],
  ['history cls', progress('history', [entry({ cls: 1 })]), '"cls"'],
  ['history n as number', progress('history', [entry({ n: 3 })]), '"n"'],
  ['history score', progress('history', [entry({ score: -1 })]), '"score"'],
  ['history lietWrong', progress('history', [entry({ lietWrong: undefined })]), '"lietWrong"'],
  ['history lietBlank', progress('history', [entry({ lietBlank: 'yes' })]), '"lietBlank"'],
  ['history t', progress('history', [entry({ t: undefined })]), '"t"'],
  ['history ids without sel', progress('history', [entry({ ids: [1, 2] })]), '"sel"'],
  ['history sel without ids', progress('history', [entry({ sel: [1] })]), '"ids"'],
  ['history ids bad', progress('history', [entry({ ids: [1, 999], sel: [1, 1] })]), '"ids"'],
  ['history sel length', progress('history', [entry({ ids: [1, 2], sel: [1] })]), '"sel"'],
  ['history sel value', progress('history', [entry({ ids: [1], sel: [5] })]), '"sel"'],
  ['plan not an object', withPlan([]), '"plan"'],
  ['plan null', withPlan(null), '"plan"'],
  ['plan version', withPlan({ ...plan(), v: 2 }), '"plan.v"'],
  ['plan exam date', withPlan({ ...plan(), exam: '2027-02-30' }), '"plan.exam"'],
  ['plan exam form', withPlan({ ...plan(), exam: '15/01/2027' }), '"plan.exam"'],
  ['plan q a list', withPlan({ ...plan(), q: [] }), '"plan.q"'],
  ['plan q key', withPlan({ ...plan(), q: { x: { b: 1, l: '2026-12-20', u: '' } } }), '"x"'],
  ['plan box 6', withPlan({ ...plan(), q: { 7: { b: 6, l: '2026-12-20', u: '' } } }), 'câu 7'],
  ['plan box fraction', withPlan({ ...plan(), q: { 7: { b: 1.5, l: '2026-12-20', u: '' } } }), 'câu 7'],
  ['plan last day', withPlan({ ...plan(), q: { 7: { b: 1, l: '', u: '' } } }), 'câu 7'],
  ['plan step day', withPlan({ ...plan(), q: { 7: { b: 1, l: '2026-12-20', u: 'x' } } }), 'câu 7'],
  ['plan step day missing', withPlan({ ...plan(), q: { 7: { b: 1, l: '2026-12-20' } } }), 'câu 7'],
];

test('every broken part of a file is refused with its reason', () => {
  for (const [name, over, reason] of BROKEN) {
    const f = over === null || Array.isArray(over) ? over : file(over);
    const c = checkObject(f);
    assert.equal(c.ok, false, name);
    assert.ok(c.error.includes(reason), `${name}: "${c.error}" lacks "${reason}"`);
  }
});

test('file text: not JSON and too large are refused before any field is read', () => {
  assert.deepEqual(checkText('{"app":'), { ok: false, error: 'không đọc được JSON' });
  assert.deepEqual(checkText(''), { ok: false, error: 'không đọc được JSON' });
  const big = exportText(file()).replace('"theme"', '"pad":"' + 'x'.repeat(MAX_BYTES) + '","theme"');
  assert.deepEqual(checkText(big), { ok: false, error: 'tệp lớn hơn 2 MB' });
  assert.equal(checkText(exportText(file())).ok, true);
});
