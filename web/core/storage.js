// Reading and writing one local-storage entry for the stores: a storage that cannot be read is
// not written either, so data that could not be read is never overwritten; a failing write
// leaves the state in memory authoritative and is told to whoever watches the writes
// (`onWriteState`), with its reason where the browser gives one.
//
// A store is an object of fields; a field that is an object or an array holds records (an
// answer's statistics, a history entry, a plan box). The stores replace a record rather than
// change it, so each record's JSON text is kept once written and the record frozen: a save
// writes anew only the records that changed, and a change in place fails instead of going stale.

/**
 * Why writes fail: 'full' (the storage's quota is used up), 'private' (a quota with nothing
 * stored at all: a private window, or storage switched off), 'blocked' (the storage refuses
 * access, or there is none), 'other'.
 */
export function failureOf(e, st) {
  const name = e && e.name;
  const code = e && e.code;
  if (name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED' || code === 22 || code === 1014) {
    let empty = false;
    try {
      empty = st.length === 0;
    } catch {
      /* length unknown: taken as full */
    }
    return empty ? 'private' : 'full';
  }
  if (name === 'SecurityError' || code === 18) return 'blocked';
  return 'other';
}

/** Per key: why its storage is not written (reading it failed, or its unread text could not be kept). */
const refused = new Map();
/** Per key whose last write failed: why. */
const failing = new Map();
const watchers = new Set();

/** Whether the writes fail now: null while every entry's last write went through, else { why } of the first that failed. */
export function writeState() {
  for (const why of failing.values()) return { why };
  return null;
}

/** Calls `fn(writeState())` each time writes start or stop failing. */
export function onWriteState(fn) {
  watchers.add(fn);
}

function noteWrite(key, why) {
  const was = failing.size > 0;
  if (why) {
    if (!failing.has(key)) failing.set(key, why);
  } else failing.delete(key);
  if (was !== failing.size > 0) for (const fn of watchers) fn(writeState());
}

/** { storage, text } of `key` in `st`; storage null (and text null) when `st` is missing or refuses. */
export function openStored(st, key) {
  if (!st) {
    refused.set(key, 'blocked');
    return { storage: null, text: null };
  }
  try {
    const text = st.getItem(key);
    refused.delete(key);
    return { storage: st, text };
  } catch {
    refused.set(key, 'blocked');
    return { storage: null, text: null };
  }
}

/**
 * Keeps `text`, stored under `key` but not taken in whole, under a key of its own before anything
 * is written over it: `key` + "_unread", or, when that holds another text already, with the time
 * `now` after it. Returns false when it cannot be kept; `key` is then not to be written (its
 * writes fail for the same reason).
 */
export function keepAside(st, key, text, now) {
  const aside = key + '_unread';
  try {
    const there = st.getItem(aside);
    if (there === text) return true;
    st.setItem(there === null ? aside : aside + '_' + now, text);
    return true;
  } catch (e) {
    refused.set(key, failureOf(e, st));
    return false;
  }
}

/** The JSON text of each record written. */
const recordText = new WeakMap();

/** Freezes `v` and every object within it not yet frozen (one already frozen is so throughout). */
function deepFreeze(v) {
  Object.freeze(v);
  if (Array.isArray(v)) {
    for (let i = 0; i < v.length; i++) {
      const x = v[i];
      if (typeof x === 'object' && x !== null && !Object.isFrozen(x)) deepFreeze(x);
    }
    return;
  }
  const keys = Object.keys(v);
  for (let i = 0; i < keys.length; i++) {
    const x = v[keys[i]];
    if (typeof x === 'object' && x !== null && !Object.isFrozen(x)) deepFreeze(x);
  }
}

/**
 * A record's JSON text (undefined where JSON.stringify gives none); the record is frozen once
 * written. `moves`: the record may turn up at another place of its field (a list), so its text
 * is kept for it as well. `write`, when given, writes the records of the field it knows (the same
 * text as JSON.stringify) and gives undefined for the others.
 */
function recordJson(r, moves, write) {
  if (typeof r !== 'object' || r === null) return JSON.stringify(r);
  let text = moves ? recordText.get(r) : undefined;
  if (text === undefined) {
    text = (write && write(r)) ?? JSON.stringify(r);
    if (text === undefined) return text;
    if (!Object.isFrozen(r)) deepFreeze(r);
    if (moves) recordText.set(r, text);
  }
  return text;
}

// A key that JSON writes as it stands, between quotes (ids, result keys).
const PLAIN_KEY = /^[\w|.-]*$/;
const keyJson = (k) => (PLAIN_KEY.test(k) ? '"' + k + '":' : JSON.stringify(k) + ':');

/** Per field object: its keys (or indexes), records and their pieces of text at the last save. */
const lastField = new WeakMap();

/**
 * The JSON text of a field that holds records: the same text as JSON.stringify gives. A record
 * still at the key it had at the last save reuses its piece of text without a look-up. The piece
 * at a place past the first holds the comma before it.
 */
function fieldJson(f, write) {
  const arr = Array.isArray(f);
  const keys = arr ? null : Object.keys(f);
  // The records in key order without a look-up per key.
  const vals = arr ? f : Object.values(f);
  const n = vals.length;
  const old = lastField.get(f);
  const m = old ? Math.min(n, old.recs.length) : 0;
  const recs = new Array(n);
  const pieces = new Array(n);
  let out = '';
  let skipped = false;
  for (let i = 0; i < n; i++) {
    const k = arr ? i : keys[i];
    const r = vals[i];
    recs[i] = r;
    let piece;
    if (i < m && old.recs[i] === r && (arr || old.keys[i] === k) && typeof r === 'object') {
      piece = old.pieces[i];
    } else {
      const t = recordJson(r, arr, write);
      if (arr) piece = t ?? 'null';
      else if (t !== undefined) piece = keyJson(k) + t;
      if (i > 0 && piece !== undefined) piece = ',' + piece;
    }
    pieces[i] = piece;
    if (piece !== undefined) out += piece;
    else skipped = true;
  }
  lastField.set(f, { keys, recs, pieces });
  // With the first places left out (values JSON does not write), the text starts with a comma.
  if (skipped && out.charCodeAt(0) === 44) out = out.slice(1);
  return arr ? '[' + out + ']' : '{' + out + '}';
}

const plain = (v) => typeof v === 'object' && v !== null && typeof v.toJSON !== 'function';

/**
 * The JSON text of a store, as JSON.stringify gives it, each unchanged record's text reused.
 * `writers`: field name → a writer of its records' text, as for `recordJson`.
 */
export function storeJson(value, writers = {}) {
  if (!plain(value) || Array.isArray(value)) return JSON.stringify(value);
  let out = '{';
  let first = true;
  for (const k of Object.keys(value)) {
    const f = value[k];
    const t = plain(f) ? fieldJson(f, Object.prototype.hasOwnProperty.call(writers, k) ? writers[k] : undefined) : JSON.stringify(f);
    if (t === undefined) continue;
    out += (first ? '' : ',') + JSON.stringify(k) + ':' + t;
    first = false;
  }
  return out + '}';
}

/**
 * Writes `value` as JSON under `key` of `storage` (null: nothing is written, which counts as a
 * failed write); `writers` as for `storeJson`. Returns whether it was written.
 */
export function writeStored(storage, key, value, writers) {
  if (!storage) {
    noteWrite(key, refused.get(key) || 'blocked');
    return false;
  }
  try {
    storage.setItem(key, storeJson(value, writers));
  } catch (e) {
    // Storage full or refused.
    noteWrite(key, failureOf(e, storage));
    return false;
  }
  noteWrite(key, '');
  return true;
}

/** Whether `key` has an entry in `storage` (null, or a storage that refuses: no). */
export function hasStored(storage, key) {
  if (!storage) return false;
  try {
    return storage.getItem(key) !== null;
  } catch {
    return false;
  }
}
