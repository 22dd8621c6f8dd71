// Reading and writing one local-storage entry for the stores: a storage that cannot be read is
// not written either, so data that could not be read is never overwritten; a failing write is
// ignored and the state in memory stays authoritative.

/** { storage, text } of `key` in `st`; storage null (and text null) when `st` is missing or refuses. */
export function openStored(st, key) {
  if (!st) return { storage: null, text: null };
  try {
    return { storage: st, text: st.getItem(key) };
  } catch {
    return { storage: null, text: null };
  }
}

/** Writes `value` as JSON under `key` of `storage` (null: nothing is written). */
export function writeStored(storage, key, value) {
  if (!storage) return;
  try {
    storage.setItem(key, JSON.stringify(value));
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
