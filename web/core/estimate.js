// The per-question estimate: the chance that the learner answers a question right at a moment.
// An answered question: its FSRS recall then, plus a guess among its options when not recalled,
// mapped through the learner's own calibration (calibration.js); one answered once leans toward
// what its first sight showed while the learner's own answers at its level are few. A question
// never answered: the learner's first-sight accuracy in its chapter, shrunk toward their
// first-sight accuracy over the bank and that toward a guess. No DOM, no store access.
import { CAL_WEIGHT, calibrator, counted } from './calibration.js';
import { chapterOf } from './chapters.js';
import { isMemory, memoryAfter, recall, seedMemory } from './memory.js';
import { firstOf } from './records.js';
import { DAY_MS, isObj, ownIn } from './values.js';

// First-sight levels weigh answers by their room above a guess: 1 − 1/k for k options.
/** Room the bank's first-sight level keeps at a guess (level 0). */
export const BANK_WEIGHT = 10;
/** Room a chapter's first-sight level keeps at the bank's. */
export const CHAPTER_WEIGHT = 20;
/** The learner's answers at a level that weigh as much as the first sight of a question seen once. */
export const ONCE_WEIGHT = CAL_WEIGHT;
/** The answered questions below which no chance is shown. */
export const MIN_ANSWERED = 30;

/** The chance of a right answer by guessing among the options of question `q`. */
export function guessOf(q) {
  const k = q && Array.isArray(q.answers) ? q.answers.length : 0;
  return 1 / (k >= 2 ? k : 3);
}

/** The answer record of `id`, or null: at least one answer at a known time. */
function recordOf(ans, id) {
  const r = ownIn(ans, id) ? ans[id] : undefined;
  if (!isObj(r) || !(Number.isFinite(r.n) && r.n >= 1) || !Number.isFinite(r.t)) return null;
  return r;
}

/**
 * Whether the first answer to a question was right, where the record tells: its `first`, or
 * its counts when they leave no doubt (one answer; none wrong; all wrong); else undefined.
 */
export function firstRight(r) {
  if (typeof r.first === 'boolean') return r.first;
  const w = Number.isFinite(r.w) ? r.w : 0;
  if (r.n === 1) return !!r.ok;
  if (w <= 0) return true;
  if (w >= r.n) return false;
  return undefined;
}

/**
 * The model's raw chance of a right answer to `q` under memory state `m`, `days` after the latest
 * answer (before the learner's calibration).
 */
export function rightChance(q, m, days) {
  const r = recall(m, days);
  const g = guessOf(q);
  return r + (1 - r) * g;
}

/**
 * The chance of a question answered once (`first`: right), raw chance `x` now, in a chapter of
 * first-sight level `k`, guess `g`. One answer says little of how long this learner keeps what
 * they saw, and FSRS's population figures are no measure of it: where the learner's own later
 * answers at this level are few, the chance leans toward what the first sight showed, with no
 * learning credited that no later answer bore out. A right first answer in a chapter where the
 * learner knows a share `k` beyond a guess was known with chance k / (k + (1 − k) g), and what was
 * known stays known; a wrong one, or a lucky guess, leaves a guess. The lean is ONCE_WEIGHT
 * answers against the learner's own after one answer at the level of `x` or below (`fit.count`).
 */
export function onceChance(fit, x, first, k, g) {
  const knew = first ? k / (k + (1 - k) * g) : 0;
  const c = knew + (1 - knew) * g;
  const own = fit.count ? fit.count(x, 1) : 0;
  const lean = own / (own + ONCE_WEIGHT);
  return lean * fit(x, 1) + (1 - lean) * c;
}

/**
 * The estimates of every question of `all` (records with `id`, their chapter by `chapterOf`) at
 * time `now` (ms): `p` (id → probability), `answered` (questions with an answer record) and the
 * first-sight levels: `known` over the bank and `chapter` (chapter → level), each the share of
 * questions known beyond a guess (0 a guess, 1 all known). `ans`: answer records by id; `planQ`:
 * plan entries by id (the memory of a record kept by an older version comes from its box); `cal`:
 * the learner's calibration counts. `fit(x, n)` is the learner's map of raw chance `x` resting on
 * `n` answers; `raw` and `answers` (id → raw chance, attempts) hold each answered question's;
 * `sight(ch, g)` gives the first-sight level of each chapter after one more right first answer;
 * `after(q, x, n, first)` the chance of `q` at raw chance `x` resting on `n` answers.
 */
export function estimate(all, ans, planQ, now, cal = {}) {
  const p = new Map();
  const raw = new Map();
  const answers = new Map();
  const fit = calibrator(cal);
  // First sight per chapter: the right answers beyond a guess, and the most there could be.
  const beyond = new Map();
  const room = new Map();
  let answered = 0;
  const once = [];
  for (const q of all) {
    const r = recordOf(ans, q.id);
    if (!r) continue;
    answered++;
    const m = isMemory(r.m) ? r.m : seedMemory(r, ownIn(planQ, q.id) ? planQ[q.id] : undefined);
    const x = rightChance(q, m, (now - r.t) / DAY_MS);
    raw.set(q.id, x);
    answers.set(q.id, r.n);
    const first = firstRight(r);
    if (r.n === 1) once.push([q, x, first]);
    else p.set(q.id, fit(x, r.n));
    if (first === undefined) continue;
    const ch = chapterOf(q);
    const g = guessOf(q);
    beyond.set(ch, (beyond.get(ch) || 0) + (first ? 1 : 0) - g);
    room.set(ch, (room.get(ch) || 0) + 1 - g);
  }
  let sumBeyond = 0;
  let sumRoom = 0;
  for (const [ch, v] of beyond) {
    sumBeyond += v;
    sumRoom += room.get(ch);
  }
  const clamp = (v) => Math.min(1, Math.max(0, v));
  const known = clamp(sumBeyond / (sumRoom + BANK_WEIGHT));
  const chapter = new Map();
  const levelOf = (ch) => {
    if (!chapter.has(ch)) {
      chapter.set(ch, clamp(((beyond.get(ch) || 0) + CHAPTER_WEIGHT * known) / ((room.get(ch) || 0) + CHAPTER_WEIGHT)));
    }
    return chapter.get(ch);
  };
  for (const [q, x, first] of once) p.set(q.id, onceChance(fit, x, first, levelOf(chapterOf(q)), guessOf(q)));
  for (const q of all) {
    if (p.has(q.id)) continue;
    const k = levelOf(chapterOf(q));
    const g = guessOf(q);
    p.set(q.id, k + (1 - k) * g);
  }
  // `sight(ch, g)`: the first-sight levels after one more right first answer in chapter `ch`
  // to a question whose guess is `g` ({ known, chapter: ch → level }).
  const sight = (ch0, g0) => {
    const k1 = clamp((sumBeyond + 1 - g0) / (sumRoom + 1 - g0 + BANK_WEIGHT));
    const level = (ch) => {
      const add = ch === ch0 ? 1 - g0 : 0;
      return clamp(((beyond.get(ch) || 0) + add + CHAPTER_WEIGHT * k1) / ((room.get(ch) || 0) + add + CHAPTER_WEIGHT));
    };
    return level;
  };
  // The first answer right or not, under today's first-sight levels and calibration.
  const after = (q, x, n, first) => (n === 1 ? onceChance(fit, x, first, levelOf(chapterOf(q)), guessOf(q)) : fit(x, n));
  return { p, answered, known, chapter, fit, raw, answers, sight, after };
}

/**
 * The records after the questions `ids` are answered right at time `now` (ms), as the store's
 * `tally` records them: { ans, cal }. Each answer one more, at the clock's second and at least a
 * second after the one before, the memory state moved by it, the first answer's mark kept where
 * it is known; an answer after the first counted into calibration `cal` under device `dev` in the
 * bin of its chance before and the attempts it rests on. New objects; the inputs are not changed. `question(id)`: the
 * question's record (its right answer `correct`, its options).
 */
export function withRight(ans, planQ, ids, { now, question, cal = {}, dev }) {
  const a = { ...ans };
  let c = cal;
  for (const id of ids) {
    const q = question(id);
    const old = recordOf(a, id);
    const s = Math.floor(now / 1000);
    const t = (old ? Math.max(s, Math.floor(old.t / 1000)) : s) * 1000;
    const n = (old ? old.n : 0) + 1;
    const w = old && Number.isFinite(old.w) ? old.w : 0;
    const entry = ownIn(planQ, id) ? planQ[id] : undefined;
    if (old) {
      const before = isMemory(old.m) ? old.m : seedMemory(old, entry);
      c = counted(c, dev, rightChance(q, before, (t - old.t) / DAY_MS), old.n, true);
    }
    const m = memoryAfter(old, entry, t, true);
    const rec = { ...(old || {}), n, w, last: q.correct, ok: true, t, c: n, m };
    const first = old ? firstOf(old) : true;
    if (first === undefined) delete rec.first;
    else rec.first = first;
    a[id] = rec;
  }
  return { ans: a, cal: c };
}
