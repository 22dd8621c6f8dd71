// The simulated learner's hidden memory, known to the simulation only: per question a trace that
// is either held or not, whose chance of being retrieved halves every `h` days (an exponential
// curve) and whose half-life grows after each successful retrieval, by more the longer the gap
// was; a retrieval that fails loses the trace, and seeing the right answer may lay a new one.
// Common-sense knowledge of a question is a floor that never fades. A learner answers from memory
// when attentive, and otherwise (or when memory fails) guesses among the options.

const DAY_MS = 86400000;
const sigmoid = (x) => 1 / (1 + Math.exp(-x));

/**
 * A learner's hidden state over the questions `qs` (each { id, difficulty, options }).
 * `traits`: { prior, learn, halfLife, growth, attention }:
 *   prior      common sense: a question is known unseen with chance sigmoid(prior − difficulty)
 *   learn      the chance of taking a question in from one look at its right answer is
 *              sigmoid(learn − difficulty)
 *   halfLife   days of a new trace's half-life at difficulty 0 (shorter for harder questions)
 *   growth     a retrieval multiplies the half-life by 1 + growth × √(1 − p), p the trace's
 *              chance of retrieval at that moment: little on the same day, more after a gap
 *   attention  the share of answers given from memory rather than by a blind guess
 */
export function hiddenLearner(qs, traits, random) {
  const q = new Map();
  for (const x of qs) {
    q.set(x.id, {
      options: x.options,
      floor: sigmoid(traits.prior - x.difficulty),
      take: sigmoid(traits.learn - x.difficulty),
      h0: traits.halfLife * Math.exp(-0.35 * x.difficulty),
      held: false,
      h: 0,
      at: 0,
      lastH: 0,
    });
  }
  const trace = (s, t) => (s.held ? Math.pow(0.5, Math.max(0, t - s.at) / DAY_MS / s.h) : 0);
  // Relearning is quicker than learning anew: part of a lost trace's half-life comes back.
  const learn = (s, t) => {
    s.held = true;
    s.h = Math.max(s.h0, 0.5 * s.lastH);
    s.at = t;
  };

  /** The chance that question `id` is known at time `t` (ms): its floor, or its trace retrieved. */
  function recall(id, t) {
    const s = q.get(id);
    return 1 - (1 - s.floor) * (1 - trace(s, t));
  }

  /** The chance of a right answer to `id` at time `t`: known and attentive, or a lucky guess. */
  function chance(id, t) {
    const s = q.get(id);
    const k = traits.attention * recall(id, t);
    return k + (1 - k) / s.options;
  }

  /**
   * One answer to `id` at time `t`; `feedback` is the weight of the right answer's showing
   * afterwards (1 in study, less after an exam). Returns whether it was right.
   */
  function answer(id, t, feedback) {
    const s = q.get(id);
    const lucky = random() < 1 / s.options;
    if (!(random() < traits.attention)) {
      // A blind guess: memory is not tried; a glance at the right answer may still stick.
      if (!s.held && random() < s.take * 0.3 * feedback) learn(s, t);
      return lucky;
    }
    const p = trace(s, t);
    const retrieved = s.held && random() < p;
    const known = retrieved || random() < s.floor;
    if (retrieved) {
      // Retrieval practice: the harder the retrieval (the longer the gap), the more it lasts.
      s.h *= 1 + traits.growth * Math.sqrt(1 - p);
      s.at = t;
    } else {
      if (s.held) s.lastH = s.h;
      s.held = false;
      if (random() < s.take * feedback) learn(s, t);
    }
    return known || lucky;
  }

  return { recall, chance, answer };
}

/** The questions' hidden difficulties: a chapter's offset plus a spread per question. */
export function questionDifficulties(records, { chapterOf, isCritical }, normal) {
  // Culture and first aid (II) draw most on common sense; signs (V) and the situations (VI) on
  // what is learnt.
  const CHAPTER = [0, 0.2, -1.0, -0.2, 0.3, 0.5, 0.3];
  return records.map((r) => ({
    id: r.id,
    options: r.answers.length,
    difficulty: CHAPTER[chapterOf(r)] + (isCritical(r) ? -0.4 : 0) + 0.9 * normal(),
  }));
}
