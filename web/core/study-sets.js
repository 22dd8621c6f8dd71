// Study sets, their headings, positions and number-button colours; no DOM, no store access.
import { chapterOf, roman } from './chapters.js';
import { examName } from './figures.js';
import { findPast, pastSetTime, pastWrong } from './past-exams.js';
import { todayPlan } from './plan-rules.js';

/** Chapter number of a set name "ch1" … "ch6", else 0. */
export function chapterOfSet(set) {
  const m = /^ch([1-6])$/.exec(set);
  return m ? Number(m[1]) : 0;
}

/**
 * The questions of a study set, in id order; "today" has its due questions first and then its
 * new ones, each part critical questions first; "class" (a teacher's class's hard questions) the
 * most often wrong first.
 * ctx: { all, bank, liet(q), ans, saved, byId(id), plan, today, history, boost(), classHard() } —
 * the whole bank, the class's bank, the class's critical test, the answer records, the saved ids,
 * the id lookup, the learning plan, today's local date text, the exam history, the ids of the
 * boost set and those of the teacher's class's hard questions (each asked for only when that set
 * is).
 */
export function setQuestions(set, ctx) {
  switch (set) {
    case 'today': {
      const { today, liet, ans } = ctx;
      const t = todayPlan(ctx.bank, ctx.plan.q, { today, exam: ctx.plan.exam, liet, ans });
      return t.due.concat(t.fresh);
    }
    case 'all':
      return ctx.all.slice();
    case 'bank':
      return ctx.bank.slice();
    case 'liet':
      return ctx.bank.filter((q) => ctx.liet(q));
    case 'wrong':
      return ctx.bank.filter((q) => {
        const r = ctx.ans[q.id];
        return r && !r.ok;
      });
    case 'new':
      return ctx.bank.filter((q) => !ctx.ans[q.id]);
    case 'boost': {
      const ids = new Set(ctx.boost ? ctx.boost() : []);
      return ctx.bank.filter((q) => ids.has(q.id));
    }
    case 'class':
      // The class's hard questions, most often wrong first.
      return (ctx.classHard ? ctx.classHard() : []).map((id) => ctx.byId(id)).filter(Boolean);
    case 'saved': {
      const seen = new Set();
      const out = [];
      for (const id of ctx.saved) {
        const q = ctx.byId(Number(id));
        if (q && !seen.has(q.id)) {
          seen.add(q.id);
          out.push(q);
        }
      }
      return out.sort((a, b) => a.id - b.id);
    }
  }
  const past = pastSetTime(set);
  if (past !== null) {
    const h = findPast(ctx.history, past, ctx.byId);
    return h ? pastWrong(h, ctx.byId) : [];
  }
  if (String(set).startsWith('ch')) {
    const ch = chapterOfSet(set);
    return ch ? ctx.bank.filter((q) => chapterOf(q) === ch) : [];
  }
  return ctx.bank.slice();
}

/**
 * Heading of a study set; `chapters` is the chapter table, `clsKey` the class key, `history`
 * the exam history (for the wrong questions of a past exam).
 */
export function setHeading(set, clsKey, chapters, history = []) {
  switch (set) {
    case 'today':
      return 'Ôn tập hôm nay';
    case 'all':
      return 'Toàn bộ 600 câu';
    case 'bank':
      return 'Ngân hàng câu hạng ' + clsKey;
    case 'liet':
      return 'Câu điểm liệt';
    case 'wrong':
      return 'Câu đang làm sai';
    case 'saved':
      return 'Câu đã lưu';
    case 'new':
      return 'Câu chưa làm';
    case 'boost':
      return 'Tăng khả năng đỗ';
    case 'class':
      return 'Câu khó của lớp';
  }
  const past = pastSetTime(set);
  if (past !== null) {
    const h = Array.isArray(history) ? history.find((x) => x && x.t === past) : null;
    return 'Câu sai của đề đã thi' + (h ? ': ' + examName(String(h.n)) + ' · hạng ' + h.cls : '');
  }
  const ch = chapterOfSet(set);
  if (ch) {
    const row = chapters.find((c) => c.id === ch);
    return 'Chương ' + roman(ch) + ': ' + (row ? row.name : '');
  }
  // Also for "ch…" names that name no chapter: their list is empty anyway.
  return 'Ôn tập';
}

/**
 * The position to show, from the current one, the 1-based `i` and the id `q` of the route
 * (both text or undefined), over `ids`. An `i` that is not a number is ignored.
 */
export function startPosition(cur, i, q, ids) {
  const last = ids.length - 1;
  let pos = cur;
  if (i !== undefined && i !== null && String(i).trim() !== '') {
    const n = Number(i);
    if (Number.isFinite(n)) pos = Math.floor(n) - 1;
  }
  pos = clampPos(pos, last);
  if (q !== undefined && q !== null && String(q).trim() !== '') {
    const k = ids.indexOf(Number(q));
    if (k >= 0) pos = k;
  }
  return pos;
}

/** Clamps a position to 0 … last (0 for an empty list). */
export function clampPos(pos, last) {
  if (!(pos > 0)) return 0;
  return pos > last ? Math.max(0, last) : pos;
}

/** Colour class of a number button: the visit's pick first, then the stored latest answer. */
export function numClass(q, picked, ans) {
  const p = picked[q.id];
  if (p !== undefined) return p === q.correct ? 'ok' : 'bad';
  const r = ans[q.id];
  if (r) return r.ok ? 'ok' : 'bad';
  return '';
}
