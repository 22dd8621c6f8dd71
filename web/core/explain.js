// The explanations and memory tips, once the page has them: per question its explanation and
// tips, the tips by chapter, and the folded explanation texts for the search. The caller hands
// the data in (`initExplain`); until then every lookup answers as if there were none.
import { norm } from './fold.js';

let why = new Map();
let tipsById = new Map();
let tips = [];
let folded = new Map();
let ready = false;

/**
 * Takes the explanation map (question id → { why, tips?: [tip index…] }) and the tip list
 * ([{ title, text, ids, ch, mark?, except?: [{ id, why }] }]). Entries of the wrong shape are left out. Returns whether
 * any explanation or tip was taken.
 */
export function initExplain(explain, tipList) {
  why = new Map();
  tipsById = new Map();
  folded = new Map();
  tips = [];
  if (Array.isArray(tipList)) {
    for (const t of tipList) {
      const ok =
        t && typeof t.title === 'string' && typeof t.text === 'string' && Array.isArray(t.ids);
      // Kept in place (as null) so that the indexes of the explanation map still point right.
      tips.push(ok ? t : null);
    }
  }
  if (explain && typeof explain === 'object') {
    for (const k of Object.keys(explain)) {
      const e = explain[k];
      const id = Number(k);
      if (!Number.isInteger(id) || !e || typeof e !== 'object') continue;
      if (typeof e.why === 'string' && e.why !== '') {
        why.set(id, e.why);
        folded.set(id, norm(e.why));
      }
      if (Array.isArray(e.tips)) {
        const list = e.tips.map(tipAt).filter(Boolean);
        if (list.length) tipsById.set(id, list);
      }
    }
  }
  ready = why.size > 0 || tips.some(Boolean);
  return ready;
}

/** Whether explanations are there to show. */
export function explainReady() {
  return ready;
}

/** The explanation of question `id`, or '' when there is none. */
export function explanationOf(id) {
  return why.get(Number(id)) || '';
}

/** The tips of question `id` ({ title, text, ids, ch, mark? }), in tip order; [] when none. */
export function tipsOf(id) {
  return tipsById.get(Number(id)) || [];
}

/** The folded explanation of question `id`, for the search; '' when there is none. */
export function foldedExplanationOf(id) {
  return folded.get(Number(id)) || '';
}

/** Tip number `n` (its index in the tip list, a number or decimal text), or null. */
export function tipAt(n) {
  const k = typeof n === 'number' ? n : /^[0-9]+$/.test(String(n ?? '')) ? Number(n) : NaN;
  return Number.isInteger(k) && k >= 0 && k < tips.length ? tips[k] : null;
}

/** How many tips there are and how many distinct questions they cover. */
export function tipCounts() {
  const ids = new Set();
  let n = 0;
  for (const t of tips) {
    if (!t) continue;
    n++;
    for (const id of t.ids) ids.add(Number(id));
  }
  return { tips: n, questions: ids.size };
}

/** The tips grouped by chapter, chapters ascending: [{ ch, tips: [{ n, tip }] }]. */
export function tipsByChapter() {
  const by = new Map();
  tips.forEach((t, n) => {
    if (!t) return;
    const ch = Number.isInteger(t.ch) ? t.ch : 0;
    if (!by.has(ch)) by.set(ch, []);
    by.get(ch).push({ n, tip: t });
  });
  return [...by.keys()].sort((a, b) => a - b).map((ch) => ({ ch, tips: by.get(ch) }));
}

/** The exceptions of tip `t` as lines "Ngoại lệ: câu N — …", by question; [] when none. */
export function exceptionLines(t) {
  if (!t || !Array.isArray(t.except)) return [];
  return t.except
    .filter((e) => e && Number.isInteger(e.id) && typeof e.why === 'string' && e.why !== '')
    .sort((a, b) => a.id - b.id)
    .map((e) => 'Ngoại lệ: câu ' + e.id + ' — ' + e.why);
}

/** The question records of tip `n`, in id order, each once; `byId(id)` finds a record. */
export function tipQuestions(n, byId) {
  const t = tipAt(n);
  if (!t) return [];
  const seen = new Set();
  const out = [];
  for (const id of t.ids) {
    const q = byId(Number(id));
    if (q && !seen.has(q.id)) {
      seen.add(q.id);
      out.push(q);
    }
  }
  return out.sort((a, b) => a.id - b.id);
}
