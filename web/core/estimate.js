// The per-question estimate: the chance that the learner answers a question right next time,
// from the answer record (attempts, wrong attempts, time of the latest answer) and the plan box.
// A Beta–binomial model in three levels: learner → chapter → question. No DOM, no store access.
import { chapterOf } from './chapters.js';
import { DUE_AFTER, TOP_BOX, addDays, isLearnt, stepEntry } from './plan-rules.js';

const DAY_MS = 86400000;

/** The learner's level before any answer: between a guess among 2–4 options and knowing it. */
export const PRIOR_MEAN = 0.6;
/** Answers (question-equivalents) the prior counts for at the learner's level. */
export const LEARNER_WEIGHT = 10;
/** Question-equivalents the learner's level counts for in each chapter. */
export const CHAPTER_WEIGHT = 10;
/** Answers the chapter level counts for in each question. */
export const QUESTION_WEIGHT = 4;
/** Half-life of a question's evidence, in days per day of its box's review interval. */
export const HALF_LIFE_PER_DAY = 20;
/** The answered questions below which no chance is shown. */
export const MIN_ANSWERED = 30;

const own = (o, k) => o !== null && typeof o === 'object' && Object.prototype.hasOwnProperty.call(o, k);
const isObj = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);

/** The answer record of `id`, or null; only `n`, `w`, `ok` and `t` are read. */
function recordOf(ans, id) {
  const r = own(ans, id) ? ans[id] : undefined;
  if (!isObj(r) || !(Number.isFinite(r.n) && r.n >= 1)) return null;
  const w = Number.isFinite(r.w) ? Math.min(Math.max(r.w, 0), r.n) : 0;
  return { n: r.n, w, ok: !!r.ok, t: Number.isFinite(r.t) ? r.t : null };
}

/** The box of `id`'s plan entry; an answered question the plan lacks counts by its latest answer. */
function boxFor(planQ, id, rec) {
  const e = own(planQ, id) ? planQ[id] : undefined;
  if (isObj(e) && Number.isInteger(e.b) && e.b >= 1) return Math.min(e.b, TOP_BOX);
  return rec.ok ? 2 : 1;
}

/**
 * The weight left to a question's answers `days` after the latest one: halved every
 * HALF_LIFE_PER_DAY × (the box's review interval) days, so what is learnt lasts longer.
 */
export function keep(box, days) {
  if (!(days > 0)) return 1;
  return Math.pow(0.5, days / (HALF_LIFE_PER_DAY * DUE_AFTER[box]));
}

/** Right and wrong answers of one question, weighted by `keep`. */
function evidence(rec, box, now) {
  const days = rec.t === null ? 0 : (now - rec.t) / DAY_MS;
  const h = keep(box, days);
  return { r: (rec.n - rec.w) * h, w: rec.w * h };
}

/** Posterior mean of a question with evidence `e` under a chapter level `m`. */
const post = (e, m) => (e.r + QUESTION_WEIGHT * m) / (e.r + e.w + QUESTION_WEIGHT);

/**
 * One level's mean: the mean of its answered questions' posterior means and `weight`
 * question-equivalents at `toward`. The posterior means depend on the level itself, linearly
 * (post = A_q + B_q m), so the fixed point m = (ΣA_q + weight × toward) / (N + weight − ΣB_q)
 * is solved directly.
 */
function levelOf(list, toward, weight) {
  let a = 0;
  let b = 0;
  for (const e of list) {
    const d = e.r + e.w + QUESTION_WEIGHT;
    a += e.r / d;
    b += QUESTION_WEIGHT / d;
  }
  return (a + weight * toward) / (list.length + weight - b);
}

/** The estimate of question `id` alone under chapter level `m` (as `estimate` gives it). */
export function questionEstimate(ans, planQ, id, m, now) {
  const rec = recordOf(ans, id);
  return rec ? post(evidence(rec, boxFor(planQ, id, rec), now), m) : m;
}

/**
 * The estimates of every question of `all` (records with `id`, their chapter by `chapterOf`): `p` (id →
 * probability), the learner's `level`, the chapter levels `chapter` (chapter → mean) and
 * `answered` (questions with an answer record). `ans`: answer records by id; `planQ`: plan
 * entries by id; `now`: time in ms.
 */
export function estimate(all, ans, planQ, now) {
  const ev = new Map();
  const byChapter = new Map();
  const every = [];
  for (const q of all) {
    const rec = recordOf(ans, q.id);
    if (!rec) continue;
    const e = evidence(rec, boxFor(planQ, q.id, rec), now);
    ev.set(q.id, e);
    every.push(e);
    const ch = chapterOf(q);
    if (!byChapter.has(ch)) byChapter.set(ch, []);
    byChapter.get(ch).push(e);
  }
  const level = levelOf(every, PRIOR_MEAN, LEARNER_WEIGHT);
  const chapter = new Map();
  const p = new Map();
  for (const q of all) {
    const ch = chapterOf(q);
    if (!chapter.has(ch)) chapter.set(ch, levelOf(byChapter.get(ch) || [], level, CHAPTER_WEIGHT));
    const m = chapter.get(ch);
    const e = ev.get(q.id);
    p.set(q.id, e ? post(e, m) : m);
  }
  return { p, level, chapter, answered: ev.size };
}

/**
 * Answer records and plan entries with the questions `ids` brought to "learnt" by right answers
 * at time `now`, as the plan's box steps leave them (`today`: local date text of `now`; each
 * further step on the next day, as a question moves at most one box a day). New objects;
 * the inputs are not changed. `correct(id)`: the question's right answer.
 */
export function withLearnt(ans, planQ, ids, { now, today, correct }) {
  const a = { ...ans };
  const q = { ...planQ };
  for (const id of ids) {
    const { steps, entry } = toLearnt(own(q, id) ? q[id] : undefined, today);
    if (steps === 0) continue;
    const rec = own(a, id) && isObj(a[id]) ? a[id] : null;
    const n = (rec && Number.isFinite(rec.n) ? rec.n : 0) + steps;
    const w = rec && Number.isFinite(rec.w) ? rec.w : 0;
    a[id] = { ...(rec || {}), n, w, last: correct(id), ok: true, t: now };
    q[id] = entry;
  }
  return { ans: a, planQ: q };
}

/**
 * The right answers from plan entry `e` to "learnt", one box step a day from `today`, and the
 * entry they leave: { steps, entry } (steps 0 for a question learnt already).
 */
export function toLearnt(e, today) {
  let entry = e;
  let steps = 0;
  while (!isLearnt(entry) && steps <= TOP_BOX) entry = stepEntry(entry, true, addDays(today, steps++));
  return { steps, entry };
}
