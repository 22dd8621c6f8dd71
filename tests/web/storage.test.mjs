// The stores' entry text: the same as JSON.stringify over any store, save after save, while each
// record's text is reused; a record changed in place after a save fails instead of going stale.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { storeJson } from '../../web/core/storage.js';

const value = fc.letrec((tie) => ({
  leaf: fc.oneof(fc.string(), fc.integer(), fc.double(), fc.boolean(), fc.constant(null), fc.constant(undefined)),
  node: fc.oneof({ depthSize: 'small' }, tie('leaf'), fc.array(tie('node'), { maxLength: 4 }), fc.dictionary(fc.string(), tie('node'), { maxKeys: 4 })),
})).node;
// A store: fields of any kind; fields that hold records keyed by ids or texts, or listed.
const store = fc.dictionary(
  fc.oneof(fc.constantFrom('ans', 'history', 'q', 'cls', '__x', 'a"b', '1'), fc.string()),
  fc.oneof(value, fc.dictionary(fc.oneof(fc.nat().map(String), fc.string()), value), fc.array(value)),
);
// Changes between saves: [field, key, new record or undefined to delete]; -1 key: unshift.
const change = fc.tuple(fc.nat(6), fc.oneof(fc.nat(8).map(String), fc.string(), fc.constant(-1)), value);

function apply(s, [f, key, v]) {
  const names = Object.keys(s);
  if (!names.length) return;
  const field = s[names[f % names.length]];
  if (Array.isArray(field)) {
    if (key === -1) field.unshift(v);
    else if (v === undefined) field.splice(Number(key) || 0, 1);
    else field[Number(key) % (field.length + 1) || 0] = v;
  } else if (typeof field === 'object' && field !== null && key !== -1) {
    if (v === undefined) delete field[key];
    else field[key] = v;
  }
}

test('the text of a store is JSON.stringify\'s, save after save', () => {
  fc.assert(
    fc.property(store, fc.array(change, { maxLength: 12 }), (s, changes) => {
      assert.equal(storeJson(s), JSON.stringify(s));
      for (const c of changes) {
        apply(s, c);
        assert.equal(storeJson(s), JSON.stringify(s));
      }
      assert.deepEqual(JSON.parse(storeJson(s)), JSON.parse(JSON.stringify(s)));
    }),
    { numRuns: 300 },
  );
});

test('a written record is frozen, so it cannot change under its kept text', () => {
  const s = { ans: { 5: { n: 1, w: 0 } }, history: [{ t: 1, ids: [3, 4], sel: [1, 0] }], cls: 'B' };
  const before = storeJson(s);
  // [what, change in place]
  const cases = [
    ['answer count', () => (s.ans[5].n = 2)],
    ['history answer', () => (s.history[0].sel[1] = 2)],
    ['history field', () => (s.history[0].t = 9)],
    ['added field', () => (s.ans[5].ok = true)],
  ];
  for (const [what, f] of cases) assert.throws(f, TypeError, what);
  assert.equal(storeJson(s), before);
  // Fields themselves stay open to the writers: a record is replaced, a field value set.
  s.ans[5] = { n: 2, w: 0 };
  s.cls = 'C';
  assert.equal(storeJson(s), JSON.stringify(s));
});
