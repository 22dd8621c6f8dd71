// Taking many learners into the class at once: each file or code through the import's checks,
// the bad ones listed with their reason, the rest added.
import { readProgress } from './progress-read.js';
import { addLearner, learnerFigures } from './roster.js';

/** The hand-over codes in a pasted text: one per line, as codes or as import addresses. */
export function pastedCodes(text) {
  return String(text)
    .split(/\r?\n/)
    .map((l) => l.trim())
    .filter((l) => l !== '');
}

/** A stand-in device id for content that names none: a short hash of its export time. */
export function deviceOf(c) {
  if (typeof c.dev === 'string' && c.dev) return c.dev;
  let h = 0x811c9dc5;
  for (const ch of String(c.exported)) h = Math.imul(h ^ ch.charCodeAt(0), 0x01000193) >>> 0;
  return 'f1-' + h.toString(36);
}

/**
 * Adds `items` ([{ kind: 'file'|'code', label, text }], or { label, error } for one refused
 * before reading) to `roster` in place. Returns one line per item: { label, ok, replaced?, error? }.
 */
export async function intake(roster, items, { all, correct, chanceOf = null, now = Date.now() }) {
  const out = [];
  for (const it of items) {
    if (it.error) {
      out.push({ label: it.label, ok: false, error: it.error });
      continue;
    }
    const c = await readProgress(it.kind, it.text, correct);
    if (!c.ok) {
      out.push({ label: it.label, ok: false, error: c.error });
      continue;
    }
    const f = learnerFigures({ ...c, dev: deviceOf(c) }, all, { chanceOf, now });
    const r = addLearner(roster, f);
    out.push({ label: it.label, ...r });
  }
  return out;
}
