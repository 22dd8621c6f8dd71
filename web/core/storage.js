// Reading and writing one local-storage entry for the stores: a storage that cannot be read is
// not written either, so data that could not be read is never overwritten; a failing write is
// ignored and the state in memory stays authoritative.
//
// A store is an object of fields; a field that is an object or an array holds records (an
// answer's statistics, a history entry, a plan box). The stores replace a record rather than
// change it, so each record's JSON text is kept once written and the record frozen: a save
// writes anew only the records that changed, and a change in place fails instead of going stale.

/** { storage, text } of `key` in `st`; storage null (and text null) when `st` is missing or refuses. */
export const openStored = (function openStored(st, key) {
  if (!st) return { storage: null, text: null };
  try {
    return { storage: st, text: st.getItem(key) };
  } catch {
    return { storage: null, text: null };
  }
});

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

/** Writes `value` as JSON under `key` of `storage` (null: nothing is written); `writers` as for `storeJson`. */
export function writeStored(storage, key, value, writers) {
  if (!storage) return;
  try {
    storage.setItem(key, storeJson(value, writers));
  } catch {
    // Storage full or refused.
  }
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
