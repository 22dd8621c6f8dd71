// The compact form of other learners' stores gives back exactly the text that was packed, for
// stores of today's form, of earlier forms and of any JSON at all; it is much shorter for a
// seasoned learner, and a damaged packed text is handed on as it is.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { PACKED, packText, unpackText } from '../../web/core/profile-pack.js';
import { fullStore } from './full-store.mjs';

const both = (kind, text) => {
  const packed = packText(kind, text);
  return { packed, back: unpackText(kind, packed) };
};

test('a seasoned store and plan pack to under a third and come back to the same text', () => {
  for (const seed of [7, 8]) {
    const f = fullStore({ seed });
    for (const [kind, value] of [
      ['store', f.store],
      ['plan', f.plan],
    ]) {
      const text = JSON.stringify(value);
      const { packed, back } = both(kind, text);
      assert.ok(packed.startsWith(PACKED), kind);
      assert.equal(back, text, kind);
      assert.ok(packed.length * 3 < text.length, kind + ': ' + packed.length + ' of ' + text.length);
    }
  }
});

test('records of other forms are kept whole beside the packed ones', () => {
  const t = Date.UTC(2026, 2, 1, 8, 30, 15, 250);
  const cases = [
    // The version before counts per device: no `by`, no `d`.
    { ans: { 3: { n: 2, w: 1, last: 2, ok: true, t } } },
    // Counts that do not add up, a field of its own, an odd key, a key out of order.
    { ans: { 1: { n: 5, w: 1, last: 1, ok: true, t, d: 'AAAAAAAA', by: { AAAAAAAA: [1, 0] } } } },
    { ans: { 2: { n: 1, w: 0, last: 1, ok: true, t, d: 'AAAAAAAA', by: { AAAAAAAA: [1, 0] }, x: 1 } } },
    { ans: { '07': { n: 1, w: 0, last: 1, ok: true, t: 1000, d: 'A', by: { A: [1, 0] } }, 5: 'no record' } },
    // History entries of the first version, without lists; with fields in another order.
    { history: [{ cls: 'B', mode: 'now', n: '3', score: 20, total: 30, pass: false, lietWrong: true, t }] },
    { history: [{ t, cls: 'B', mode: 'now', n: '3', score: 20, total: 30, pass: false, lietWrong: true }, 'x', null] },
    { history: [{ cls: 'B|x', mode: 'now', n: '3', score: 20, total: 30, pass: false, lietWrong: true, t, ids: [1], sel: [2] }] },
    { exams: { 'B|now|1': { score: 1, total: 30, pass: false, t }, odd: { score: -1 } } },
    { ans: [], exams: 'x', history: {}, cls: 7 },
  ];
  for (const c of cases) {
    const text = JSON.stringify(c);
    const { packed, back } = both('store', text);
    assert.ok(packed.startsWith(PACKED), text);
    assert.equal(back, text, text);
  }
  const plans = [
    { v: 1, exam: '2026-07-01', q: { 1: { b: 2, l: '2026-06-01', u: '2026-05-30' }, 2: { u: '', l: '2026-06-02', b: 0 } } },
    { v: 1, exam: '', q: { 1: { b: 9, l: '2026-6-1', u: '' }, 3: { b: 1, l: '2024-01-01', u: '' }, 4: { b: 1, l: '2026-06-01', u: '', z: 1 } } },
    { v: 1, exam: '', q: [], chance: { 'B|now': { '2026-06-01': 0.5 } } },
  ];
  for (const p of plans) {
    const text = JSON.stringify(p);
    const { packed, back } = both('plan', text);
    assert.ok(packed.startsWith(PACKED), text);
    assert.equal(back, text, text);
  }
});

test('any JSON text comes back as it was packed', () => {
  fc.assert(
    fc.property(fc.oneof(fc.json(), fc.jsonValue().map((v) => JSON.stringify({ ans: v, history: v, exams: v, q: v }))), (text) => {
      for (const kind of ['store', 'plan']) assert.equal(unpackText(kind, packText(kind, text)), text);
    }),
    { numRuns: 400 },
  );
});

test('a plain text reads as it is; a damaged packed text is handed on whole', () => {
  assert.equal(unpackText('store', '{"cls":"A"}'), '{"cls":"A"}');
  assert.equal(unpackText('store', null), null);
  const packed = packText('store', JSON.stringify(fullStore().store));
  for (const bad of [packed.slice(0, 500), PACKED + '[[],0,{"ans":{"A":{"p":"1,zz","x":{}}}}]', PACKED + '{}']) {
    assert.equal(unpackText('store', bad), bad);
  }
});
