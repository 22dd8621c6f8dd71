import { OLD_DEVICE } from '../../web/core/records.js';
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
import { mergeInto } from '../../web/core/merge.js';
import { CAL_BINS } from '../../web/core/calibration.js';
import { fullStore } from './full-store.mjs';

const T = Date.UTC(2026, 11, 20, 3, 4, 5, 678);
// Answer times are kept to the second.
const TA = Math.floor(T / 1000) * 1000;
const DEV = 'PcDevice';
const rec = (extra = {}) => ({ n: 2, w: 1, last: 3, ok: true, t: TA, d: DEV, by: { [DEV]: [2, 1] }, ...extra });
/** A record of a format 1 file: no counts per device. */
const rec1 = (extra = {}) => ({ n: 2, w: 1, last: 3, ok: true, t: TA, ...extra });
const res = (extra = {}) => ({ score: 28, total: 30, pass: true, t: T, ...extra });
const entry = (extra = {}) => ({
  cls: 'B', mode: 'now', n: '3', score: 28, total: 30, pass: true, lietWrong: false, t: T, ...extra,
});
const store = () => ({
  cls: 'C1',
  mode: 'y27',
  theme: 'dark',
  dev: DEV,
  ans: { 12: rec(), 600: rec({ n: 1, w: 1, last: 2, ok: false, by: { [DEV]: [1, 1] } }) },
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

test('export: the app, format and time, the progress fields with the device, the plan when there is one', () => {
  const f = exportObject(store(), plan(), T);
  assert.deepEqual(Object.keys(f), ['app', 'format', 'exported', 'progress', 'plan']);
  assert.equal(f.app, 'vexaro');
  assert.equal(f.format, 2);
  assert.equal(f.exported, '2026-12-20T03:04:05.678Z');
  assert.deepEqual(Object.keys(f.progress), ['cls', 'mode', 'theme', 'dev', 'name', 'ans', 'saved', 'exams', 'history', 'cal']);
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
    for (const k of ['cls', 'mode', 'theme', 'dev', 'name', 'ans', 'saved', 'exams', 'history', 'cal']) {
      assert.deepEqual(c.progress[k], s[k], k);
    }
    assert.deepEqual(c.plan, p);
  }
  assert.deepEqual(summary(checkObject(file())), {
    answered: 2, saved: 2, exams: 1, history: 2, plan: 1, exported: '2026-12-20T03:04:05.678Z',
  });
});

test('absent progress fields read as empty, unknown fields are ignored, a file without a plan has none', () => {
  const c = checkObject({ app: 'vexaro', format: 2, exported: '2026-12-20T00:00:00Z', progress: { saved: [5], zzz: 1 } });
  assert.equal(c.ok, true);
  assert.deepEqual(c.progress, { cls: 'B', mode: 'now', theme: '', ans: {}, saved: [5], exams: {}, history: [], cal: {} });
  assert.equal(c.plan, null);
  // A literal "__proto__" key (as JSON.parse makes it) is neither checked nor taken.
  const p = checkText('{"app":"vexaro","format":2,"exported":"2026-12-20T00:00:00Z","progress":{"__proto__":{"x":1},"ans":{}}}');
  assert.equal(p.ok, true);
  assert.equal(Object.getPrototypeOf(p.progress), Object.prototype);
  assert.equal(p.progress.x, undefined);
});

/** Calibration bins, empty but for the pairs of `some` (bin → [attempts, right]). */
const BINS = (some = {}) => Array.from({ length: CAL_BINS }, (_, b) => some[b] || [0, 0]);

// Each case breaks one thing of a good file; the reason must name it.
const progress = (k, v) => ({ progress: { ...store(), [k]: v } });
const withPlan = (p) => ({ plan: p });
const BROKEN = [
  ['not an object', null, 'không phải tiến độ ôn tập'],
  ['a list', [], 'không phải tiến độ ôn tập'],
  ['another app', { app: 'other' }, 'không phải tiến độ ôn tập của Vexaro'],
  ['no app', { app: undefined }, 'không phải tiến độ ôn tập của Vexaro'],
  ['no format (an older file)', { format: undefined }, 'thiếu số phiên bản'],
  ['format 0', { format: 0 }, 'số phiên bản không nhận ra (0)'],
  ['format 3', { format: 3 }, 'phiên bản Vexaro mới hơn tạo ra; hãy cập nhật Vexaro'],
  ['format as text', { format: '1' }, 'số phiên bản không nhận ra ("1")'],
  ['export time missing', { exported: undefined }, 'thời điểm xuất'],
  ['export time not a date', { exported: 'hôm qua' }, 'thời điểm xuất'],
  ['no progress', { progress: undefined }, 'không có phần tiến độ ôn tập'],
  ['progress a list', { progress: [] }, 'không có phần tiến độ ôn tập'],
  ['cls', progress('cls', 7), 'progress.cls không phải chữ'],
  ['mode', progress('mode', null), 'progress.mode'],
  ['theme', progress('theme', ['dark']), 'progress.theme'],
  ['sbd', progress('sbd', 123), 'progress.sbd'],
  ['name', progress('name', {}), 'progress.name'],
  ['lastDe', progress('lastDe', 7), 'progress.lastDe'],
  ['ans a list', progress('ans', []), 'progress.ans không phải một bảng'],
  ['ans record', progress('ans', { 5: 'x' }), 'câu 5: không phải một bản ghi'],
  ['ans n 0', progress('ans', { 5: rec1({ n: 0, w: 0 }) }), 'câu 5: số lần trả lời "n"'],
  ['ans n fraction', progress('ans', { 5: rec1({ n: 1.5 }) }), '"n"'],
  ['ans w above n', progress('ans', { 5: rec1({ w: 3 }) }), '"w"'],
  ['ans w negative', progress('ans', { 5: rec1({ w: -1 }) }), '"w"'],
  ['ans by a list', progress('ans', { 5: rec({ by: [] }) }), '"by"'],
  ['ans by empty', progress('ans', { 5: rec({ by: {} }) }), '"by" trống'],
  ['ans by device id', progress('ans', { 5: rec({ by: { pc: [1, 0] }, d: 'pc' }) }), 'thiết bị "pc"'],
  ['ans by counts', progress('ans', { 5: rec({ by: { [DEV]: [1, 2] } }) }), 'số lần của thiết bị'],
  ['ans by count 0', progress('ans', { 5: rec({ by: { [DEV]: [0, 0] } }) }), 'số lần của thiết bị'],
  ['ans d not counted', progress('ans', { 5: rec({ d: 'PhoneDev' }) }), '"d"'],
  ['device id', progress('dev', 'x'), 'progress.dev'],
  ['ans last 5', progress('ans', { 5: rec({ last: 5 }) }), '"last"'],
  ['ans last 0', progress('ans', { 5: rec({ last: 0 }) }), '"last"'],
  ['ans ok text', progress('ans', { 5: rec({ ok: 'true' }) }), '"ok"'],
  ['ans t missing', progress('ans', { 5: rec({ t: undefined }) }), '"t"'],
  ['ans t text', progress('ans', { 5: rec({ t: '2026' }) }), '"t"'],
  ['saved not a list', progress('saved', { 1: 1 }), 'progress.saved không phải một danh sách'],
  ['exams a list', progress('exams', []), 'progress.exams không phải một bảng'],
  ['exams key', progress('exams', { B7: res() }), 'khóa "B7"'],
  ['exams pass missing', progress('exams', { 'B|now|7': res({ pass: undefined }) }), '"pass"'],
  ['exams t', progress('exams', { 'B|now|7': res({ t: null }) }), '"t"'],
  ['history not a list', progress('history', {}), 'progress.history không phải một danh sách'],
  ['history entry', progress('history', [entry(), 5]), 'mục 2: không phải một lần thi'],
  ['history cls', progress('history', [entry({ cls: 1 })]), '"cls"'],
  ['history n as number', progress('history', [entry({ n: 3 })]), '"n"'],
  ['history lietWrong', progress('history', [entry({ lietWrong: undefined })]), '"lietWrong"'],
  ['history lietBlank', progress('history', [entry({ lietBlank: 'yes' })]), '"lietBlank"'],
  ['history t', progress('history', [entry({ t: undefined })]), '"t"'],
  ['history ids without sel', progress('history', [entry({ ids: [1, 2] })]), '"sel"'],
  ['history sel without ids', progress('history', [entry({ sel: [1] })]), '"ids"'],
  ['history ids bad', progress('history', [entry({ ids: [1, 999], sel: [1, 1] })]), '"ids"'],
  ['history sel length', progress('history', [entry({ ids: [1, 2], sel: [1] })]), '"sel"'],
  ['history sel value', progress('history', [entry({ ids: [1], sel: [5] })]), '"sel"'],
  ['cal a list', progress('cal', []), 'progress.cal không phải một bảng'],
  ['cal device id', progress('cal', { pc: BINS() }), 'thiết bị "pc"'],
  ['cal bins short', progress('cal', { [DEV]: BINS().slice(1) }), 'mức dự báo của thiết bị'],
  ['cal right above attempts', progress('cal', { [DEV]: BINS({ 3: [1, 2] }) }), 'mức dự báo của thiết bị'],
  ['cal negative', progress('cal', { [DEV]: BINS({ 3: [-1, 0] }) }), 'mức dự báo của thiết bị'],
  ['cal absurd count', progress('cal', { [DEV]: BINS({ 0: [1e9, 0] }) }), 'mức dự báo của thiết bị'],
  ['plan not an object', withPlan([]), '"plan"'],
  ['plan null', withPlan(null), '"plan"'],
  ['plan version', withPlan({ ...plan(), v: 2 }), '"plan.v"'],
  ['plan exam date', withPlan({ ...plan(), exam: '2027-02-30' }), '"plan.exam"'],
  ['plan exam form', withPlan({ ...plan(), exam: '15/01/2027' }), '"plan.exam"'],
  ['plan q a list', withPlan({ ...plan(), q: [] }), '"plan.q"'],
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
  assert.deepEqual(checkText('{"app":'), { ok: false, error: 'không đọc được nội dung, tệp bị hỏng hoặc không phải tệp tiến độ' });
  assert.deepEqual(checkText(''), { ok: false, error: 'không đọc được nội dung, tệp bị hỏng hoặc không phải tệp tiến độ' });
  const big = exportText(file()).replace('"theme"', '"pad":"' + 'x'.repeat(MAX_BYTES) + '","theme"');
  assert.deepEqual(checkText(big), { ok: false, error: 'tệp lớn hơn 2 MB' });
  assert.equal(checkText(exportText(file())).ok, true);
});

test('records that cannot be are dropped on import, the rest kept', () => {
  const many = Array.from({ length: 130 }, (_, k) => entry({ n: 'r', t: T - k * 60000 }));
  const c = checkObject(file({
    progress: {
      ...store(),
      ans: { 12: rec(), 0: rec(), 601: rec(), '012': rec(), abc: rec() },
      saved: [600, 0, 12, 601, '4', 600, 12],
      exams: { 'B|now|3': res(), 'B|now|4': res({ score: 31 }), 'B|now|5': res({ score: -1 }), 'B|now|6': res({ total: -3, score: -4 }) },
      history: [entry({ score: 31 }), ...many],
    },
    plan: { ...plan(), q: { ...plan().q, 601: { b: 1, l: '2026-12-20', u: '' }, x: { b: 1, l: '2026-12-20', u: '' } } },
  }));
  assert.equal(c.ok, true, c.error);
  assert.deepEqual(Object.keys(c.progress.ans), ['12']);
  assert.deepEqual(c.progress.saved, [600, 12]);
  assert.deepEqual(Object.keys(c.progress.exams), ['B|now|3']);
  assert.deepEqual(c.progress.history, many.slice(0, 100), 'the newest 100');
  assert.deepEqual(Object.keys(c.plan.q), ['12']);
});

test('an export leaves out what is broken in the store, so it is never refused', () => {
  const s = {
    ...store(),
    ans: { ...store().ans, 601: rec(), 7: rec({ last: 9 }), 8: null },
    saved: [600, 600, 0],
    exams: { ...store().exams, 'B|now|9': res({ score: 40 }) },
    history: [...store().history, entry({ score: -1 }), 'x'],
  };
  const f = exportObject(s, plan(), T);
  const c = checkObject(JSON.parse(exportText(f)));
  assert.equal(c.ok, true, c.error);
  assert.deepEqual(Object.keys(c.progress.ans), ['12', '600']);
  assert.deepEqual(c.progress.saved, [600]);
  assert.deepEqual(Object.keys(c.progress.exams), ['B|now|3']);
  assert.deepEqual(c.progress.history, store().history);
});

// A file as this app wrote it before counts per device.
const FORMAT_1 = `{
  "app": "vexaro",
  "format": 1,
  "exported": "2026-12-18T10:00:00.000Z",
  "progress": {
    "cls": "B", "mode": "now", "theme": "",
    "ans": { "1": { "n": 3, "w": 2, "last": 2, "ok": false, "t": 1797588000000 }, "2": { "n": 1, "w": 0, "last": 1, "ok": true, "t": 1797588000000 } },
    "saved": [2],
    "exams": { "B|now|1": { "score": 27, "total": 30, "pass": true, "t": 1797580000000 } },
    "history": [{ "cls": "B", "mode": "now", "n": "1", "score": 27, "total": 30, "pass": true, "lietWrong": false, "t": 1797580000000 }]
  },
  "plan": { "v": 1, "exam": "", "q": { "1": { "b": 1, "l": "2026-12-18", "u": "2026-12-18" } } }
}`;

test('a format 1 file: its counts are the earlier version\'s device, whenever it was exported', () => {
  const c = checkText(FORMAT_1);
  assert.equal(c.ok, true, c.error);
  const d = OLD_DEVICE;
  assert.deepEqual(c.progress.ans[1], { n: 3, w: 2, last: 2, ok: false, t: 1797588000000, d, by: { [d]: [3, 2] } });
  assert.deepEqual(c.progress.ans[2].by, { [d]: [1, 0] });
  // The same profile exported again later: the same device, so a merge counts it once.
  assert.deepEqual(checkText(FORMAT_1).progress.ans, c.progress.ans);
  const other = checkText(FORMAT_1.replace('10:00:00.000Z', '10:00:01.000Z'));
  assert.deepEqual(other.progress.ans, c.progress.ans);
  assert.deepEqual(c.plan.q[1], { b: 1, l: '2026-12-18', u: '2026-12-18' });
  // Merged twice into a page that answered question 1 too: its attempts are counted once.
  const page = { cls: 'B', mode: 'now', theme: '', dev: DEV, ans: { 1: rec() }, saved: [], exams: {}, history: [] };
  const once = { ...page, ...mergeInto(page, plan(), c.progress, c.plan).progress };
  const twice = { ...once, ...mergeInto(once, plan(), checkText(FORMAT_1).progress, c.plan).progress };
  assert.deepEqual(twice.ans, once.ans);
  assert.equal(once.ans[1].n, 5);
});
