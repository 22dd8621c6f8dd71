// The learners of this computer as this window keeps them: the list (under its own storage key,
// read anew before each change, so that two windows' changes meet), the learner this window
// shows, and opening a learner: the progress store and the plan read from that learner's storage.
import { PLAN_KEY, initPlan } from './plan.js';
import {
  FIRST,
  MAX_PROFILES,
  PROFILES_KEY,
  WINDOW_KEY,
  cleanName,
  findProfile,
  keyOf,
  newProfileId,
  parseRegistry,
  pinMatches,
  pinRecord,
  profileStorage,
  shownName,
  windowProfile,
  withChanged,
  withProfile,
  withoutProfile,
} from './profiles.js';
import { openStored } from './storage.js';
import { KEY, initStore } from './store.js';

let base = null;
let session = null;
let random;
let clock = Date.now;
let reg = parseRegistry(null);
let current = FIRST;

function readRegistry() {
  reg = parseRegistry(openStored(base, PROFILES_KEY).text);
  return reg;
}

/**
 * Writes the list; false when it could not be written (the list in memory stays as it was
 * stored). The dialog that asked for the change says so; the notice of failing saves is the
 * progress store's.
 */
function writeRegistry(next) {
  try {
    if (!base) throw new Error('no storage');
    base.setItem(PROFILES_KEY, JSON.stringify(next));
  } catch {
    readRegistry();
    return false;
  }
  reg = next;
  return true;
}

function remember(id) {
  current = id;
  try {
    if (session) session.setItem(WINDOW_KEY, id);
  } catch {
    /* a window without session storage opens the last learner when reloaded */
  }
}

/**
 * Reads the list from `storage` and opens the learner this window shows (`windowProfile`): its
 * progress store and plan. Returns { id, locked }; a locked learner is open but waits for its PIN.
 */
export function initProfiles({ storage = null, sessionStorage = null, now = Date.now, random: r } = {}) {
  base = storage;
  session = sessionStorage;
  clock = now;
  random = r;
  readRegistry();
  let sid = null;
  try {
    sid = session ? session.getItem(WINDOW_KEY) : null;
  } catch {
    /* none */
  }
  const w = windowProfile(reg, sid);
  openStores(w.id);
  if (!w.locked) remember(w.id);
  else current = w.id;
  return w;
}

function openStores(id) {
  const st = profileStorage(base, id);
  initStore({ storage: st, now: clock, random });
  initPlan({ storage: st, now: clock });
}

/** The learner this window shows. */
export function currentProfile() {
  return current;
}

/** The learners, names only, in list order: [{ id, name, pin, current }]. */
export function profileList() {
  readRegistry();
  return reg.list.map((p) => ({ id: p.id, name: shownName(reg, p.id), pin: !!p.pin, current: p.id === current }));
}

/** The name of learner `id` as shown (the window's learner by default). */
export function profileName(id = current) {
  return shownName(reg, id);
}

/** Whether learner `id` has a PIN. */
export function hasPin(id) {
  const p = findProfile(reg, id);
  return !!(p && p.pin);
}

/** Whether `pin` opens learner `id` (one without a PIN opens without). */
export async function pinOpens(id, pin) {
  const p = findProfile(readRegistry(), id);
  if (!p) return false;
  return !p.pin || pinMatches(p.pin, pin);
}

/**
 * Opens learner `id` in this window: its stores are read anew, the window and the computer
 * remember it. False when there is no such learner.
 */
export function openProfile(id) {
  if (!findProfile(readRegistry(), id)) return false;
  openStores(id);
  remember(id);
  if (reg.last !== id) writeRegistry({ ...reg, last: id });
  return true;
}

/** Whether another learner can be added. */
export function roomForMore() {
  return readRegistry().list.length < MAX_PROFILES;
}

/**
 * Adds a learner named `name` (with `pin` when one is given, four digits); returns its id, or
 * null when the list is full or could not be stored.
 */
export async function addProfile(name, pin) {
  const entry = { id: '', name: cleanName(name) };
  if (pin) entry.pin = await pinRecord(pin, random ? { random } : {});
  readRegistry();
  if (reg.list.length >= MAX_PROFILES) return null;
  entry.id = newProfileId(reg, random);
  return writeRegistry(withProfile(reg, entry)) ? entry.id : null;
}

/** Renames learner `id`; false when it could not be stored. */
export function renameProfile(id, name) {
  readRegistry();
  return writeRegistry(withChanged(reg, id, (p) => ({ ...p, name: cleanName(name) })));
}

/** Sets (four digits) or removes (null) learner `id`'s PIN; false when it could not be stored. */
export async function setProfilePin(id, pin) {
  const rec = pin ? await pinRecord(pin, random ? { random } : {}) : null;
  readRegistry();
  return writeRegistry(
    withChanged(reg, id, (p) => {
      const { pin: old, ...rest } = p;
      return rec ? { ...rest, pin: rec } : rest;
    }),
  );
}

/**
 * Deletes learner `id` (never the first): its entry and every stored text of it. When it is this
 * window's learner, the first learner is opened. False when the list could not be stored.
 */
export function deleteProfile(id) {
  if (id === FIRST) return false;
  readRegistry();
  if (!writeRegistry(withoutProfile(reg, id))) return false;
  removeStored(id);
  if (current === id) openProfile(FIRST);
  return true;
}

function removeStored(id) {
  if (!base) return;
  try {
    const keys = [];
    for (let i = 0; i < base.length; i++) {
      const k = base.key(i);
      if (k !== null && keyOf(k, id)) keys.push(k);
    }
    for (const k of keys) base.removeItem(k);
  } catch {
    /* what stays is read by no learner */
  }
}

/**
 * The stored texts of every learner of this computer, for the class page: [{ id, name, store,
 * plan }] with the progress store's and the plan's JSON text (null where none is stored).
 */
export function everyLearnerTexts() {
  readRegistry();
  return reg.list.map((p) => {
    const st = profileStorage(base, p.id);
    const read = (k) => {
      try {
        return st.getItem(k);
      } catch {
        return null;
      }
    };
    return { id: p.id, name: shownName(reg, p.id), store: read(KEY), plan: read(PLAN_KEY) };
  });
}

/**
 * Another window changed the list: read it again. Returns true when this window's learner is no
 * longer in it (it was deleted there): the first learner is then open.
 */
export function registryChanged() {
  readRegistry();
  if (findProfile(reg, current)) return false;
  openProfile(FIRST);
  return true;
}
