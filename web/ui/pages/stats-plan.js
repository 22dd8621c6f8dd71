// The statistics page's plan sections: the chart of exam scores over time (an inline SVG) and
// the learnt questions per chapter with the weakest chapter.
import { CHAPTERS, roman } from '../../core/bank.js';
import { spec } from '../../core/classes.js';
import { P, planToday } from '../../core/plan.js';
import { learntTest } from '../../core/plan-rules.js';
import { chapterLearnt, scoreChart, weakestChapter } from '../../core/plan-figures.js';
import { examName, pct } from '../../core/figures.js';
import { S } from '../../core/store.js';
import { percentGrid, r1 } from '../chart.js';
import { esc } from '../dom.js';
import { st } from '../state.js';
import { href } from '../routes.js';
import { own } from '../../core/values.js';

const HEIGHT = 230;

const two = (n) => String(n).padStart(2, '0');

/** Day and month of time `t` as "dd/mm"; '' for no date. */
function dateText(t) {
  const d = new Date(t);
  return isNaN(d.getTime()) ? '' : two(d.getDate()) + '/' + two(d.getMonth() + 1);
}

function pointSvg(p) {
  const e = p.entry;
  const title =
    '<title>' +
    esc(dateText(e.t) + ' · ' + examName(String(e.n)) + ' · ' + e.score + '/' + e.total + ' · ' + (p.pass ? 'Đạt' : 'Không đạt')) +
    '</title>';
  const x = r1(p.x);
  const y = r1(p.y);
  if (p.pass) return '<circle class="pt pass" cx="' + x + '" cy="' + y + '" r="5.5">' + title + '</circle>';
  const d = 4.5;
  return (
    '<path class="pt fail" d="M' + r1(x - d) + ' ' + r1(y - d) + 'L' + r1(x + d) + ' ' + r1(y + d) +
    'M' + r1(x + d) + ' ' + r1(y - d) + 'L' + r1(x - d) + ' ' + r1(y + d) + '">' + title + '</path>'
  );
}

/**
 * The chart for class row `c` over its history `hist` (newest first), `width` units wide:
 * { svg, passText } — the SVG and the pass marks of its pass lines.
 */
export function chartSvg(c, hist, width) {
  const m = scoreChart(hist, {
    width,
    height: HEIGHT,
    passOf: (mode) => spec(c, mode),
    currentStructure: S.mode,
  });
  const { box } = m;
  let g = percentGrid(box);
  for (const l of m.lines) {
    const y = r1(l.y);
    g += '<line class="passline" x1="' + box.left + '" x2="' + box.right + '" y1="' + y + '" y2="' + y + '"/>';
  }
  if (m.points.length > 1) {
    g += '<polyline class="trend" points="' + m.points.map((p) => r1(p.x) + ',' + r1(p.y)).join(' ') + '"/>';
  }
  g += m.points.map(pointSvg).join('');
  const first = m.points[0];
  const last = m.points[m.points.length - 1];
  const ly = box.bottom + 20;
  g += '<text class="axis" x="' + box.left + '" y="' + ly + '">' + esc(dateText(first.entry.t)) + '</text>';
  if (m.points.length > 1) {
    g += '<text class="axis" x="' + box.right + '" y="' + ly + '" text-anchor="end">' + esc(dateText(last.entry.t)) + '</text>';
  }
  const passed = m.points.filter((p) => p.pass).length;
  return {
    svg:
      '<svg class="chart" id="scoreChart" viewBox="0 0 ' + width + ' ' + HEIGHT + '" role="img" aria-label="Điểm ' +
      m.points.length + ' bài thi thử theo thời gian, đạt ' + passed + '">' + g + '</svg>',
    passText: m.lines.map((l) => l.marks.join(' · ')).join(' · '),
  };
}

/** Card: the exam-score chart of the class history `hist` of class row `c`. */
export function chartCard(c, hist) {
  let h = '<section class="card score-chart"><h2>Điểm thi thử theo thời gian</h2>';
  if (!hist.length) return h + '<p class="muted">Chưa có bài thi nào để vẽ biểu đồ.</p></section>';
  const avail = st.app && st.app.clientWidth ? st.app.clientWidth - 40 : 800;
  const width = Math.max(280, Math.min(900, Math.round(avail)));
  const chart = chartSvg(c, hist, width);
  h +=
    chart.svg +
    '<div class="chart-key muted small"><span><i class="k-pass"></i>Đạt</span>' +
    '<span><i class="k-fail">✕</i>Không đạt</span><span><i class="k-line"></i>Ngưỡng đạt (' +
    chart.passText +
    ' câu)</span></div>';
  return h + '</section>';
}

/** Card: learnt questions per chapter of the class bank, and the weakest chapter. */
export function chapterCard(bank) {
  const studied = (r) => own(S.ans, r.id) || own(P.q, r.id);
  const rows = chapterLearnt(bank, learntTest(S.ans, P.q, { today: planToday(), exam: P.exam }), CHAPTERS, studied);
  let h = '<section class="card ch-learnt"><h2>Đã thuộc theo chương</h2>';
  const weak = weakestChapter(rows);
  if (weak) {
    h +=
      '<p class="weakest">Chương yếu nhất: <b>Chương ' + roman(weak.id) + ' – ' + esc(weak.name) + '</b> (đã thuộc ' +
      weak.learnt + '/' + weak.total + ' câu) <a class="btn sm pri" href="' + href.study({ set: 'ch' + weak.id }) +
      '">Ôn chương này</a></p>';
  } else if (rows.length) {
    // No weakest chapter: all learnt, nothing studied yet, or only the studied ones learnt.
    const left = rows.some((r) => r.learnt < r.total);
    const studied = rows.some((r) => r.studied > 0);
    h +=
      '<p class="weakest">' +
      (!left
        ? 'Đã thuộc hết các chương.'
        : !studied
          ? 'Chưa ôn chương nào: trả lời vài câu để biết chương yếu nhất.'
          : 'Các chương đã ôn đều đã thuộc hết; còn chương chưa ôn.') +
      '</p>';
  }
  for (const r of rows) {
    h +=
      '<div class="ch-row' + (weak && r.id === weak.id ? ' weak' : '') + '" data-ch="' + r.id + '"><div class="row"><span>Chương ' +
      roman(r.id) + ': ' + esc(r.name) + '</span><span class="spacer"></span><span class="muted small">' + r.learnt + '/' +
      r.total + '</span></div><div class="bar"><i style="width:' + pct(r.learnt, r.total) + '%"></i></div></div>';
  }
  return h + '</section>';
}
