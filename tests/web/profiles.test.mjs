// The learners of one computer: the list as stored, which learner a window opens, each learner's
// stores under keys of its own (the first one's the keys a single learner has always had), the
// PIN as a salted hash only, and deleting a learner with every text of it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  FIRST,
  MAX_PROFILES,
  PROFILES_KEY,
  WINDOW_KEY,
  cleanRegistry,
  isPin,
  keyOf,
  parseRegistry,
  pinMatches,
  pinRecord,
  profileStorage,
  shownName,
  storedKey,
  windowProfile,
} from '../../web/core/profiles.js';
import {
  addProfile,
  currentProfile,
  deleteProfile,
  everyLearnerTexts,
  initProfiles,
  openProfile,
  pinOpens,
  profileList,
  registryChanged,
  setProfilePin,
} from '../../web/core/profile-store.js';
import { KEY, S, initStore, record, toggleSaved } from '../../web/core/store.js';
import { P, PLAN_KEY, setExamDay } from '../../web/core/plan.js';
import { PACKED } from '../../web/core/profile-pack.js';
import { memStorage } from './helpers.mjs';

/** A local storage with the key listing and removal the profile store uses. */
function storage(initial = {}) {
  const s = memStorage(initial);
  s.removeItem = (k) => s.data.delete(k);
  s.key = (i) => [...s.data.keys()][i] ?? null;
  Object.defineProperty(s, 'length', { get: () => s.data.size });
  return s;
}

const PIN = { s: 'A'.repeat(22), h: 'B'.repeat(43), r: 10 };

test('the stored list is cleaned: the first learner first, ids once, names trimmed, PINs only as stored', () => {
  const cases = [
    [null, [[FIRST, '', false]], FIRST],
    ['not json', [[FIRST, '', false]], FIRST],
    [{ list: [{ id: 'abc123', name: '  Lan   Anh ' }], last: 'abc123' }, [[FIRST, '', false], ['abc123', 'Lan Anh', false]], 'abc123'],
    [
      { list: [{ id: 'abc123', name: 'A', pin: '1234' }, { id: 'abc123', name: 'B' }, { id: 'XYZ', name: 'C' }, { id: FIRST, name: 'Bố', pin: PIN }], last: 'gone00' },
      [[FIRST, 'Bố', true], ['abc123', 'A', false]],
      FIRST,
    ],
    [{ list: [{ id: 'abc124', name: 'x'.repeat(90) }] }, [[FIRST, '', false], ['abc124', 'x'.repeat(40), false]], FIRST],
  ];
  for (const [value, list, last] of cases) {
    const r = typeof value === 'string' || value === null ? parseRegistry(value) : cleanRegistry(value);
    assert.deepEqual(r.list.map((p) => [p.id, p.name, !!p.pin]), list, JSON.stringify(value));
    assert.equal(r.last, last);
  }
  const many = { list: Array.from({ length: 150 }, (_, i) => ({ id: 'p' + String(i).padStart(5, '0'), name: 'N' + i })) };
  assert.equal(cleanRegistry(many).list.length, MAX_PROFILES);
});

test('a window opens the learner it had, else the last one, locked when that one has a PIN', () => {
  const reg = cleanRegistry({ list: [{ id: 'aaaaaa', name: 'A' }, { id: 'bbbbbb', name: 'B', pin: PIN }], last: 'bbbbbb' });
  const cases = [
    ['aaaaaa', { id: 'aaaaaa', locked: false }],
    ['bbbbbb', { id: 'bbbbbb', locked: false }],
    [FIRST, { id: FIRST, locked: false }],
    [null, { id: 'bbbbbb', locked: true }],
    ['zzzzzz', { id: 'bbbbbb', locked: true }],
  ];
  for (const [sid, want] of cases) assert.deepEqual(windowProfile(reg, sid), want, String(sid));
  assert.deepEqual(windowProfile({ ...reg, last: 'aaaaaa' }, null), { id: 'aaaaaa', locked: false });
  assert.equal(shownName(reg, FIRST), 'Học viên 1');
  assert.equal(shownName(reg, 'bbbbbb'), 'B');
});

test('the first learner keeps the old keys; another reads and writes its own, in the compact form', () => {
  const base = storage();
  assert.equal(profileStorage(base, FIRST), base);
  assert.equal(storedKey(KEY, FIRST), KEY);
  const other = profileStorage(base, 'abc123');
  const clock = () => Date.UTC(2026, 5, 1, 10);
  initStore({ storage: other, now: clock, random: (a) => a.fill(3) });
  for (const id of [1, 2, 3]) record({ id, correct: 1 }, id === 2 ? 2 : 1);
  toggleSaved(2);
  const raw = base.data.get(KEY + '~abc123');
  assert.ok(raw.startsWith(PACKED));
  assert.equal(base.data.has(KEY), false);
  // Read again through the view: the same store.
  const before = JSON.stringify(S);
  initStore({ storage: other, now: clock });
  assert.equal(JSON.stringify(S), before);
  // A plain text under the learner's key (as the view keeps a text it cannot pack) is read as it is.
  base.setItem(KEY + '~abc123', JSON.stringify({ cls: 'C', ans: {} }));
  initStore({ storage: other, now: clock });
  assert.equal(S.cls, 'C');
  for (const [k, id, mine] of [
    [KEY + '~abc123', 'abc123', true],
    [PLAN_KEY + '~abc123', 'abc123', true],
    [KEY + '_unread~abc123', 'abc123', true],
    [KEY + '~abc124', 'abc123', false],
    [KEY, FIRST, false],
    [PROFILES_KEY, 'abc123', false],
  ])
    assert.equal(keyOf(k, id), mine, k);
});

test('a PIN is kept as a salted PBKDF2 hash and opens only with the same four digits', async () => {
  const a = await pinRecord('0420', { rounds: 1000 });
  const b = await pinRecord('0420', { rounds: 1000 });
  assert.notEqual(a.s, b.s);
  assert.notEqual(a.h, b.h);
  assert.ok(!JSON.stringify(a).includes('0420'));
  for (const [pin, ok] of [
    ['0420', true],
    ['0421', false],
    ['420', false],
    ['04200', false],
    ['', false],
  ])
    assert.equal(await pinMatches(a, pin), ok, pin);
  assert.equal(await pinMatches({ ...a, h: b.h }, '0420'), false);
  assert.deepEqual(['1234', '0000', '123', '12a4', ' 123'].map(isPin), [true, true, false, false, false]);
});

test('learners added, opened, locked and deleted: each with its own stores, nothing left of a deleted one', async () => {
  const base = storage({ [KEY]: JSON.stringify({ cls: 'A', ans: {}, dev: 'FirstDev' }) });
  const sess = storage();
  const w = initProfiles({ storage: base, sessionStorage: sess });
  assert.deepEqual(w, { id: FIRST, locked: false });
  assert.equal(S.cls, 'A');
  // Nothing is written for the list until a learner is added.
  assert.equal(base.data.has(PROFILES_KEY), false);
  const lan = await addProfile('Lan', '');
  const minh = await addProfile('Minh', '2468');
  assert.match(lan, /^[a-z0-9]{6}$/);
  openProfile(lan);
  assert.equal(currentProfile(), lan);
  assert.equal(sess.data.get(WINDOW_KEY), lan);
  assert.equal(S.cls, 'B');
  assert.notEqual(S.dev, 'FirstDev');
  record({ id: 5, correct: 1 }, 1);
  setExamDay('2026-12-01');
  assert.equal(P.exam, '2026-12-01');
  openProfile(FIRST);
  assert.equal(S.cls, 'A');
  assert.deepEqual(S.ans, {});
  assert.equal(P.exam, '');
  assert.deepEqual(
    profileList().map((p) => [p.name, p.pin, p.current]),
    [
      ['Học viên 1', false, true],
      ['Lan', false, false],
      ['Minh', true, false],
    ],
  );
  assert.equal(await pinOpens(minh, '2468'), true);
  assert.equal(await pinOpens(minh, '2469'), false);
  assert.equal(await pinOpens(lan, ''), true);
  // A new window (no session storage of its own) opens the last learner; Minh's PIN locks it.
  openProfile(minh);
  assert.deepEqual(initProfiles({ storage: base, sessionStorage: storage() }), { id: minh, locked: true });
  await setProfilePin(minh, null);
  assert.deepEqual(initProfiles({ storage: base, sessionStorage: storage() }), { id: minh, locked: false });
  // Every learner's texts, for the class page.
  const texts = everyLearnerTexts();
  assert.deepEqual(texts.map((t) => t.name), ['Học viên 1', 'Lan', 'Minh']);
  assert.equal(JSON.parse(texts[1].store).ans[5].n, 1);
  assert.equal(JSON.parse(texts[1].plan).exam, '2026-12-01');
  // Deleting Lan: her entry and every text of hers go, the others stay.
  base.setItem(KEY + '_unread~' + lan, 'kept aside');
  openProfile(lan);
  assert.equal(deleteProfile(lan), true);
  assert.equal(currentProfile(), FIRST);
  assert.equal(S.cls, 'A');
  assert.deepEqual([...base.data.keys()].filter((k) => k.includes(lan)), []);
  assert.ok(base.data.has(KEY + '~' + minh));
  assert.equal(deleteProfile(FIRST), false);
});

test('a window whose learner another window deleted opens the first learner', async () => {
  const base = storage();
  initProfiles({ storage: base, sessionStorage: storage() });
  const id = await addProfile('Hà', '');
  openProfile(id);
  assert.equal(registryChanged(), false);
  base.setItem(PROFILES_KEY, JSON.stringify({ v: 1, list: [{ id: FIRST, name: '' }], last: FIRST }));
  assert.equal(registryChanged(), true);
  assert.equal(currentProfile(), FIRST);
});

test('a list that cannot be written changes nothing and says so', async () => {
  const base = storage();
  initProfiles({ storage: base, sessionStorage: storage() });
  const id = await addProfile('Hà', '');
  base.setItem = () => {
    throw Object.assign(new Error('full'), { name: 'QuotaExceededError' });
  };
  assert.equal(await addProfile('Tú', ''), null);
  assert.equal(deleteProfile(id), false);
  assert.deepEqual(profileList().map((p) => p.name), ['Học viên 1', 'Hà']);
  assert.equal(initProfiles({ storage: null }).id, FIRST);
  assert.equal(await addProfile('Tú', ''), null);
});
