// Search over the question bank by number or by folded words.
import { norm } from './fold.js';

/** How many hits the result list shows. */
export const SHOW_MAX = 80;

// Folded "text answers…" of each record, computed once per record object.
const folded = new WeakMap();

function foldedOf(q) {
  let f = folded.get(q);
  if (f === undefined) {
    f = norm(q.text + ' ' + q.answers.join(' '));
    folded.set(q, f);
  }
  return f;
}

/**
 * Runs one search. `qs` is the bank in id order, `byId(id)` finds a record; `alsoIn(q)`, when
 * given, is a further folded text of a record that a word query also matches in.
 * Returns { v, hits, only }: v is the trimmed query ('' means no count line), hits every match in
 * id order, only the ids of the hits found in `alsoIn`'s text alone.
 */
export function searchBank(raw, qs, byId, alsoIn = null) {
  const only = new Set();
  const v = String(raw ?? '').trim();
  if (v === '') return { v, hits: [], only };
  if (/^[0-9]+$/.test(v)) {
    const q = byId(Number(v));
    return { v, hits: q ? [q] : [], only };
  }
  if ([...v].length < 2) return { v, hits: [], only };
  const needle = norm(v);
  const hits = [];
  for (const q of qs) {
    if (foldedOf(q).includes(needle)) hits.push(q);
    else if (alsoIn && alsoIn(q).includes(needle)) {
      hits.push(q);
      only.add(q.id);
    }
  }
  return { v, hits, only };
}
