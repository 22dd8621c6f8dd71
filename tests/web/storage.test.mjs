// The stores' entry text: the same as JSON.stringify over any store, save after save, while each
// record's text is reused; a record changed in place after a save fails instead of going stale.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { storeJson } from '../../web/core/storage.js';
import { answerJson, soundRecord } from '../../web/core/records.js';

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

// Answer records as the stores keep them (their sound form), and values near that form.
const dev = fc.stringMatching(/^[A-Za-z0-9_-]{8}$/);
const count = fc.nat({ max: 1e6 }).chain((n) => fc.tuple(fc.constant(n + 1), fc.nat({ max: n + 1 })));
const sound = fc
  .record({
    by: fc.dictionary(dev, count, { minKeys: 1, maxKeys: 3 }),
    last: fc.integer({ min: 1, max: 4 }),
    ok: fc.boolean(),
    t: fc.oneof(fc.nat(), fc.integer({ min: 1e12, max: 4e12 })),
  })
  .chain((r) => fc.constantFrom(...Object.keys(r.by)).map((d) => soundRecord({ ...r, d }, d)));
const near = fc.oneof(
  sound,
  fc.tuple(sound, fc.constantFrom('n', 'w', 'last', 'ok', 't', 'd', 'by'), value).map(([r, k, v]) => ({ ...r, [k]: v })),
  sound.map(({ n, ...rest }) => ({ ...rest, n })),
  sound.map((r) => ({ ...r, extra: 1 })),
  sound.map((r) => ({ ...r, by: { ...r.by, 'a"b': [1, 0] } })),
  sound.map((r) => ({ ...r, t: -0, n: 1e21 })),
  value,
);

test('an answer record written without JSON.stringify reads as JSON.stringify writes it', () => {
  fc.assert(
    fc.property(sound, (r) => assert.equal(answerJson(r), JSON.stringify(r))),
    { numRuns: 500 },
  );
  // Anything else: the same text, or none (then JSON.stringify writes it).
  fc.assert(
    fc.property(near, (r) => {
      if (typeof r !== 'object' || r === null || Array.isArray(r)) return;
      const t = answerJson(r);
      if (t !== undefined) assert.equal(t, JSON.stringify(r));
    }),
    { numRuns: 1000 },
  );
  // A store whose answer field has that writer: its text is JSON.stringify's, save after save.
  fc.assert(
    fc.property(fc.array(fc.tuple(fc.integer({ min: 1, max: 600 }), near), { maxLength: 20 }), (edits) => {
      const s = { ans: {}, cls: 'B' };
      assert.equal(storeJson(s, { ans: answerJson }), JSON.stringify(s));
      for (const [id, r] of edits) {
        s.ans[id] = r;
        assert.equal(storeJson(s, { ans: answerJson }), JSON.stringify(s));
      }
    }),
    { numRuns: 200 },
  );
});
