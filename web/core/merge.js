// Bringing checked progress into the page's own: merge (nothing of either side is lost) and
// replace (the file's progress and plan), both as tables of per-field rules. The learner's own
// choices (class, structure, theme, candidate details, last exam) are never taken from a file.
// Pure: the inputs are not changed; the result is new.

/** Finished exams the history keeps, newest first. */
export const HISTORY_MAX = 100;

const own = (o, k) => Object.prototype.hasOwnProperty.call(o, k);
const copy = (v) => JSON.parse(JSON.stringify(v));

/** Seconds of a time in milliseconds: history entries and results match to the second. */
const sec = (t) => Math.floor(t / 1000);

/** The same exam entry: same class, structure, exam number and finish second. */
export function entryKey(h) {
  return h.cls + '|' + h.mode + '|' + h.n + '|' + sec(h.t);
}

/** Per key of two maps, `pick(mine, theirs)` decides; keys of one side only are kept. */
const byKey = (pick) => (mine, theirs) => {
  const out = copy(mine);
  for (const k of Object.keys(theirs)) {
    if (k === '__proto__') continue;
    out[k] = own(out, k) ? pick(out[k], theirs[k]) : copy(theirs[k]);
  }
  return out;
};

/** The union of two id lists: this page's order, then the file's new ids in the file's order. */
function union(mine, theirs) {
  const out = mine.slice();
  const seen = new Set(out);
  for (const id of theirs) {
    if (!seen.has(id)) {
      seen.add(id);
      out.push(id);
    }
  }
  return out;
}

/** Newest first (stable), cut to the history's size. */
const newestFirst = (list) =>
  list
    .map((h, i) => [h, i])
    .sort((a, b) => b[0].t - a[0].t || a[1] - b[1])
    .slice(0, HISTORY_MAX)
    .map(([h]) => h);

/**
 * The union of two histories: an entry of the file that this page already has (by `entryKey`)
 * is not added again; it only lends the page's copy the question list it may lack.
 */
function historyUnion(mine, theirs) {
  const out = copy(mine);
  const at = new Map(out.map((h, i) => [entryKey(h), i]));
  for (const h of theirs) {
    const k = entryKey(h);
    if (!at.has(k)) {
      at.set(k, out.length);
      out.push(copy(h));
    } else {
      const m = out[at.get(k)];
      if (!own(m, 'ids') && own(h, 'ids')) {
        m.ids = h.ids.slice();
        m.sel = h.sel.slice();
      }
    }
  }
  return newestFirst(out);
}

/** How each progress field merges. */
export const MERGE_PROGRESS = {
  // More attempts wins; on a tie the page's own record.
  ans: byKey((m, f) => (f.n > m.n ? copy(f) : m)),
  saved: union,
  // The later result wins (to the second); on a tie the page's own.
  exams: byKey((m, f) => (sec(f.t) > sec(m.t) ? copy(f) : m)),
  history: historyUnion,
};

/** How each progress field is replaced. */
export const REPLACE_PROGRESS = {
  ans: (m, f) => copy(f),
  saved: (m, f) => f.slice(),
  exams: (m, f) => copy(f),
  history: (m, f) => newestFirst(copy(f)),
};

/** How the plan's fields merge: the later last answer per question; the page's exam date unless it has none. */
export const MERGE_PLAN = {
  exam: (m, f) => m || f,
  q: byKey((m, f) => (f.l > m.l ? copy(f) : m)),
};

function applyTable(table, mine, theirs) {
  const out = {};
  for (const k of Object.keys(table)) out[k] = table[k](mine[k], theirs[k]);
  return out;
}

/**
 * Merges checked progress `f` (and plan `fplan`, or null) into store `s` and plan `plan`.
 * Returns { progress, plan }: the new values of the progress fields, and the new plan.
 */
export function mergeInto(s, plan, f, fplan) {
  const progress = applyTable(MERGE_PROGRESS, s, f);
  if (!fplan) return { progress, plan: copy(plan) };
  return { progress, plan: { ...copy(plan), ...applyTable(MERGE_PLAN, plan, fplan) } };
}

/**
 * Replaces the progress of store `s` by `f` and the plan by `fplan` (the defaults `empty` when
 * the file has none). Returns { progress, plan } as `mergeInto`.
 */
export function replaceWith(s, plan, f, fplan, empty) {
  return { progress: applyTable(REPLACE_PROGRESS, s, f), plan: copy(fplan || empty) };
}
