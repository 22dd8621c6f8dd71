import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  decodeCode,
  encodeCode,
  fromBase64url,
  pack,
  toBase64url,
  unpack,
} from '../../web/core/handover.js';
import { checkObject, exportObject } from '../../web/core/transfer.js';
import { fullStore } from './full-store.mjs';

const T = Date.UTC(2026, 11, 20, 3, 4, 5, 678);
/** The QR capacity the code must stay within. */
const CODE_MAX = 2900;

const localDay = (t) => new Date(t).toDateString();

/**
 * What the code keeps of a file: answer times to their local day, exam times to the second,
 * no question lists of past exams.
 */
function assertSameContent(got, want) {
  const g = checkObject(got);
  assert.equal(g.ok, true, g.error);
  const w = checkObject(want);
  const p = g.progress;
  for (const k of ['cls', 'mode', 'theme', 'saved']) assert.deepEqual(p[k], w.progress[k], k);
  assert.deepEqual(Object.keys(p.ans).sort(), Object.keys(w.progress.ans).sort());
  for (const [id, r] of Object.entries(w.progress.ans)) {
    const { t, ...rest } = p.ans[id];
    assert.deepEqual({ ...rest, t: 0 }, { ...r, t: 0 }, 'answer ' + id);
    assert.equal(localDay(t), localDay(r.t), 'day of answer ' + id);
  }
  const sec = (h) => ({ ...h, t: Math.floor(h.t / 1000) * 1000 });
  const bare = ({ ids, sel, ...h }) => sec(h);
  assert.deepEqual(p.history, w.progress.history.map(bare));
  assert.deepEqual(
    p.exams,
    Object.fromEntries(Object.entries(w.progress.exams).map(([k, r]) => [k, sec(r)])),
  );
  assert.deepEqual(g.plan, w.plan);
  assert.equal(Math.floor(Date.parse(g.exported) / 1000), Math.floor(Date.parse(w.exported) / 1000));
}

test('a full store (whole bank, 100 exams, a plan box per question) fits the code size and comes back', async () => {
  for (const seed of [1, 2, 3, 4]) {
    const { store, plan, correct } = fullStore({ seed });
    const f = exportObject(store, plan, T);
    const code = await encodeCode(f, correct);
    assert.ok(code.length <= CODE_MAX, `seed ${seed}: ${code.length} characters`);
    assert.match(code, /^[A-Za-z0-9_-]+$/);
    const back = await decodeCode(code, correct);
    assert.equal(back.error, undefined);
    assertSameContent(back.file, f);
  }
});

test('small and odd contents come back too', async () => {
  const key = (id) => 1 + (id % 4);
  const empty = { cls: 'B', mode: 'now', theme: '', ans: {}, saved: [], exams: {}, history: [] };
  const cases = [
    ['nothing at all', { ...empty }, null],
    ['an empty plan', { ...empty }, { v: 1, exam: '', q: {} }],
    ['plan boxes without answers', { ...empty }, { v: 1, exam: '2027-03-01', q: { 600: { b: 5, l: '2026-01-31', u: '2025-12-31' } } }],
    ['marked right with another answer than the key', { ...empty, ans: { 7: { n: 3, w: 0, last: key(7) === 1 ? 2 : 1, ok: true, t: T } } }, null],
    ['wrong, and right with the key', { ...empty, ans: { 1: { n: 9, w: 9, last: 4, ok: false, t: 0 }, 2: { n: 40000, w: 1, last: key(2), ok: true, t: T } } }, null],
    ['saved order, repeats and texts', { ...empty, cls: 'D1E', mode: 'y27', theme: 'light', saved: [600, 1, 300, 1] }, null],
    ['a result no history entry repeats', { ...empty, exams: { 'C|y27|20': { score: 0, total: 45, pass: false, t: 1 } } }, null],
    ['odd history texts', { ...empty, history: [{ cls: 'Hạng “X”', mode: 'now', n: '07', score: 0, total: 0, pass: false, lietWrong: true, t: T }] }, null],
    ['a critical question left blank, answered wrongly, and an entry from before the difference', {
      ...empty,
      history: [
        { cls: 'B', mode: 'now', n: '1', score: 29, total: 30, pass: false, lietWrong: true, lietBlank: true, t: T },
        { cls: 'B', mode: 'now', n: '2', score: 29, total: 30, pass: false, lietWrong: true, lietBlank: false, t: T - 1000 },
        { cls: 'B', mode: 'now', n: '3', score: 29, total: 30, pass: false, lietWrong: true, t: T - 2000 },
      ],
    }, null],
  ];
  for (const [name, s, plan] of cases) {
    const f = exportObject(s, plan, T);
    const back = await decodeCode(await encodeCode(f, key), key);
    assert.equal(back.error, undefined, name);
    assertSameContent(back.file, f);
    assert.equal('plan' in back.file, plan !== null, name);
  }
});

test('a damaged, cut or foreign code is refused with its reason', async () => {
  const { store, plan, correct } = fullStore({ seed: 9 });
  const code = await encodeCode(exportObject(store, plan, T), correct);
  const flip = (s, i) => s.slice(0, i) + (s[i] === 'A' ? 'B' : 'A') + s.slice(i + 1);
  const foreign = toBase64url(
    new Uint8Array(await new Response(new Blob(['hello']).stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer()),
  );
  const cases = [
    ['', 'mã trống'],
    ['   \n ', 'mã trống'],
    ['abc$def', 'mã có ký tự lạ hoặc bị cắt'],
    ['abcde', 'mã có ký tự lạ hoặc bị cắt'],
    ['A'.repeat(20000), 'mã quá dài'],
    [flip(code, 700), 'mã bị hỏng hoặc thiếu'],
    [flip(code, code.length - 3), 'mã bị hỏng hoặc thiếu'],
    [code.slice(0, code.length - 40), 'mã bị hỏng hoặc thiếu'],
    ['AAAAAAAA', 'mã bị hỏng hoặc thiếu'],
    [foreign, 'mã không đúng định dạng'],
  ];
  for (const [text, error] of cases) assert.deepEqual(await decodeCode(text, correct), { error }, text.slice(0, 20));
  // Line breaks and spaces of a pasted code do not matter.
  const spaced = code.replace(/(.{60})/g, '$1\n  ');
  assert.equal((await decodeCode(spaced, correct)).error, undefined);
});

test('content bytes and base64url', () => {
  for (let n = 0; n < 40; n++) {
    const b = Uint8Array.from({ length: n }, (_, i) => (i * 89 + n * 7) & 255);
    const t = toBase64url(b);
    assert.equal(t.length, Math.ceil((n * 8) / 6));
    assert.deepEqual(fromBase64url(t), b);
  }
  assert.equal(toBase64url(Uint8Array.from([251, 255, 190])), '-_--');
  // Content of another version is refused by the unpacking itself.
  const key = () => 1;
  const f = exportObject({ cls: 'B', mode: 'now', theme: '', ans: {}, saved: [], exams: {}, history: [] }, null, T);
  const bytes = pack(f, key);
  assert.deepEqual(unpack(bytes, key).progress.saved, []);
  assert.throws(() => unpack(Uint8Array.from([255, 255, 255, 255, 255, 255, 255, 255]), key));
});
