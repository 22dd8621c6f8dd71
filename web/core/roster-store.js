// The teacher's class under its own storage key, apart from the learner's progress and plan.
// Read on first use (a learner who never opens the class page never reads it).
import { intake } from './roster-intake.js';
import { openStored, writeStored } from './storage.js';
import { ROSTER_KEY, parseRoster, rosterDefaults } from './roster.js';

let storage = null;
let loaded = false;
/** The class in memory: { v, learners }. */
export let R = rosterDefaults();

/** Reads the class from `st` (a Storage, or null for none). */
export function initRoster({ storage: st = null } = {}) {
  const o = openStored(st, ROSTER_KEY);
  storage = o.storage;
  R = parseRoster(o.text);
  loaded = true;
  return R;
}

/** The class, read from `st` the first time it is asked for. */
export function roster(st) {
  return loaded ? R : initRoster({ storage: st });
}

export function saveRoster() {
  writeStored(storage, ROSTER_KEY, R);
}

/** Renames learner `i` (the name typed for a file that had none). */
export function renameLearner(i, name) {
  if (!R.learners[i]) return;
  // Records are replaced, never changed in place (a saved record is frozen).
  R.learners[i] = { ...R.learners[i], name: String(name).trim() };
  saveRoster();
}

/**
 * Takes `items` (files and codes, as `intake` reads them) into the class and saves it; the line
 * of each item, what became of it.
 */
export async function takeLearners(items, options) {
  const lines = await intake(R, items, options);
  saveRoster();
  return lines;
}

/** Empties the class ("Xóa lớp"). */
export function clearRoster() {
  R = rosterDefaults();
  saveRoster();
}
