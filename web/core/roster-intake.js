// Taking many learners into the class at once: each file or code through the import's checks,
// the bad ones listed with their reason, the rest added.
import { forecast, wholePercent } from './forecast.js';
import { readProgress } from './progress-read.js';
import { deviceOf, isDev } from './records.js';
import { addLearner, learnerFigures } from './roster.js';

/** The hand-over codes in a pasted text: one per line, as codes or as import addresses. */
export function pastedCodes(text) {
  return String(text)
    .split(/\r?\n/)
    .map((l) => l.trim())
    .filter((l) => l !== '');
}

/** The device of checked content: the file's own id, or the stand-in of a format 1 file. */
export function learnerDevice(c) {
  return isDev(c.progress.dev) ? c.progress.dev : deviceOf(c.exported);
}

/**
 * The chance of passing a random exam of the learner's class in the learner's structure, in whole
 * percent, or null while too few questions are answered to say.
 */
export function learnerChance(progress, plan, row, now) {
  const p = forecast(progress.ans, plan && plan.q ? plan.q : {}, now, progress.cal).random(row, progress.mode);
  return p === null ? null : wholePercent(p);
}

/**
 * Adds `items` ([{ kind: 'file'|'code', label, text }], or { label, error } for one refused
 * before reading) to `roster` in place. Returns one line per item: { label, ok, replaced?, error? }.
 */
export async function intake(roster, items, { all, correct, chanceOf = learnerChance, now = Date.now() }) {
  const out = [];
  for (const it of items) {
    if (it.error) {
      out.push({ label: it.label, ok: false, error: it.error });
      continue;
    }
    const c = await readProgress(it.kind, it.text, correct, now);
    if (!c.ok) {
      out.push({ label: it.label, ok: false, error: c.error });
      continue;
    }
    const f = learnerFigures({ ...c, dev: learnerDevice(c) }, all, { chanceOf, now });
    const r = addLearner(roster, f);
    out.push({ label: it.label, ...r });
  }
  return out;
}
