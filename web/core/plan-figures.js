// Figures of the statistics page's plan sections: learnt questions per chapter with the weakest
// chapter, and the geometry of the exam-score chart. No DOM, no store access.
import { chapterOf } from './chapters.js';

/**
 * Per chapter of `chapters` with questions in `bank`: { id, name, learnt, total, studied };
 * `isLearnt(r)` tells whether question record r is learnt (`learntTest`), `isStudied(r)` whether
 * it was answered at least once.
 */
export function chapterLearnt(bank, isLearnt, chapters, isStudied = () => true) {
  const rows = [];
  for (const ch of chapters) {
    let total = 0;
    let learnt = 0;
    let studied = 0;
    for (const r of bank) {
      if (chapterOf(r) !== ch.id) continue;
      total++;
      if (isStudied(r)) studied++;
      if (isLearnt(r)) learnt++;
    }
    if (total) rows.push({ id: ch.id, name: ch.name, learnt, total, studied });
  }
  return rows;
}

/**
 * The weakest chapter of `rows` among those studied (a row with `studied` 0 was never answered):
 * the smallest learnt share; of equal shares the one with more questions still to learn, then
 * the lower number. Null when no studied chapter is left to learn.
 */
export function weakestChapter(rows) {
  let best = null;
  for (const r of rows) {
    if (r.learnt >= r.total || r.studied === 0) continue;
    if (!best) {
      best = r;
      continue;
    }
    // Compare learnt / total without division.
    const d = r.learnt * best.total - best.learnt * r.total;
    if (d < 0 || (d === 0 && r.total - r.learnt > best.total - best.learnt)) best = r;
  }
  return best;
}

/**
 * The chart of exam scores over time. `hist`: history entries newest first; `passOf(mode)`: the
 * pass mark and question count { pass, n } of the class for a structure; `currentStructure`: the
 * structure whose pass line is shown when no exam was taken in it. Returns the plot box, one
 * point per exam (oldest first) at x by order and y by the share of right answers, and one pass
 * line per pass share among the structures shown, with the pass marks ("27/30") it stands for.
 */
export function scoreChart(hist, { width, height, passOf, currentStructure }) {
  const box = { left: 40, right: width - 14, top: 14, bottom: height - 30 };
  const w = box.right - box.left;
  const h = box.bottom - box.top;
  const yOf = (share) => box.top + (1 - share) * h;
  const list = hist.slice().reverse();
  const n = list.length;
  const points = list.map((e, k) => {
    const share = e.total > 0 && Number.isFinite(e.score) ? Math.max(0, Math.min(1, e.score / e.total)) : 0;
    return {
      x: n === 1 ? box.left + w / 2 : box.left + (k * w) / (n - 1),
      y: yOf(share),
      pass: !!e.pass,
      entry: e,
    };
  });
  const modes = new Set(list.map((e) => e.mode));
  if (!modes.size) modes.add(currentStructure);
  const lines = [];
  for (const m of [...modes].sort()) {
    const p = passOf(m);
    if (!p || !(p.n > 0)) continue;
    const share = p.pass / p.n;
    const mark = p.pass + '/' + p.n;
    const same = lines.find((l) => l.share === share);
    if (same) {
      if (!same.marks.includes(mark)) same.marks.push(mark);
    } else lines.push({ share, y: yOf(share), marks: [mark] });
  }
  return { width, height, box, points, lines };
}
