// The chance of passing on the pages: the home card with its boost set, the statistics card (per
// class, the line over the days, the prediction record) and the exam list's per-exam figures.
import { Q } from '../../core/bank.js';
import { CLASSES, clsOf } from '../../core/classes.js';
import { boostSet } from '../../core/boost.js';
import { MIN_ANSWERED } from '../../core/estimate.js';
import {
  MIN_PREDICTED,
  calibration,
  calibrationText,
  boostLine,
  chanceKey,
  chanceLine,
  chanceText,
  forecast,
  percent,
  predicted,
  randomLine,
} from '../../core/forecast.js';
import { P, noteChance, planToday } from '../../core/plan.js';
import { percentGrid, r1 } from '../chart.js';
import { S } from '../../core/store.js';
import { esc } from '../dom.js';
import { href } from '../routes.js';

const fc = () => forecast(S.ans, P.q, Date.now(), S.cal);

/** Keeps today's chance of class row `c` in the current structure among the plan's daily values. */
function note(c, p) {
  if (p !== null) noteChance(chanceKey(c.k, S.mode), planToday(), p);
}

function lineHtml(k, p) {
  const at = ': ';
  const text = randomLine(k, p);
  const cut = text.lastIndexOf(at) + at.length;
  return '<p class="chance-line">' + esc(text.slice(0, cut)) + '<b>' + esc(text.slice(cut)) + '</b></p>';
}

const notYet = (k) =>
  '<p class="muted small">Trả lời ít nhất ' + MIN_ANSWERED + ' câu của hạng ' + esc(k) + ' để có con số.</p>';

/** Home card: the chance of the current class's random exam and the set that raises it most. */
export function homeChanceCard(c) {
  const p = fc().random(c, S.mode);
  note(c, p);
  let h = '<section class="card chance" id="chance">' + lineHtml(c.k, p);
  if (p === null) return h + notYet(c.k) + '</section>';
  h += '<div class="bar"><i style="width:' + (p * 100).toFixed(1) + '%"></i></div>';
  const b = boostSet(Q, S.ans, P.q, { c, mode: S.mode, now: Date.now(), cal: S.cal, dev: S.dev });
  if (b.ids.length) {
    h +=
      '<div class="row chance-boost"><a class="btn sm pri" href="' +
      esc(href.study({ set: 'boost' })) +
      '">Tăng khả năng đỗ</a><span>' +
      esc(boostLine(b.ids.length, b.before, b.after)) +
      '</span></div>';
  }
  return h + '</section>';
}

const HEIGHT = 180;
/** The line of the daily values of class `k` in structure `mode`, as an inline SVG. */
function daysSvg(k, mode, width) {
  const days = P.chance && P.chance[chanceKey(k, mode)];
  const { box, points } = chanceLine(days, { width, height: HEIGHT });
  if (!points.length) return '';
  let g = percentGrid(box);
  if (points.length > 1) g += '<polyline class="trend" points="' + points.map((q) => r1(q.x) + ',' + r1(q.y)).join(' ') + '"/>';
  for (const q of points) {
    g += '<circle class="pt pass" cx="' + r1(q.x) + '" cy="' + r1(q.y) + '" r="3.5"><title>' + esc(q.day + ' · ' + percent(q.p)) + '</title></circle>';
  }
  const ly = box.bottom + 20;
  const dm = (d) => d.slice(8, 10) + '/' + d.slice(5, 7);
  g += '<text class="axis" x="' + box.left + '" y="' + ly + '">' + dm(points[0].day) + '</text>';
  if (points.length > 1) g += '<text class="axis" x="' + box.right + '" y="' + ly + '" text-anchor="end">' + dm(points[points.length - 1].day) + '</text>';
  return (
    '<svg class="chart" id="chanceChart" viewBox="0 0 ' + width + ' ' + HEIGHT + '" role="img" aria-label="Khả năng đỗ hạng ' +
    esc(k) + ' qua ' + points.length + ' ngày">' + g + '</svg>'
  );
}

/** The classes the learner studies: the current one and those of the exam history, table order. */
function studied(c) {
  const keys = new Set([c.k]);
  for (const h of Array.isArray(S.history) ? S.history : []) if (h && typeof h.cls === 'string') keys.add(h.cls);
  return CLASSES.filter((r) => keys.has(r.k));
}

function recordHtml() {
  const list = predicted(S.history);
  if (list.length < MIN_PREDICTED) {
    return (
      '<p class="muted small">Dự báo được đối chiếu với kết quả khi đã có ' + MIN_PREDICTED +
      ' bài thi thử có ghi dự báo (hiện có ' + list.length + ').</p>'
    );
  }
  const cal = calibration(list);
  let h = '<p class="chance-record"><b>' + esc(calibrationText(cal)) + '</b></p>';
  h += '<div class="tbl-wrap"><table class="tbl"><thead><tr><th>Dự báo</th><th>Số đề</th><th>Dự báo trung bình</th><th>Đã đạt</th></tr></thead><tbody>';
  for (const r of cal.rows) {
    const from = Math.round(r.from * 100);
    h +=
      '<tr><td>' + from + '–' + (from + 10) + '%</td><td>' + r.count + '</td><td>' + percent(r.meanPred) + '</td><td>' +
      Math.round(r.observed * 100) + '%</td></tr>';
  }
  return h + '</tbody></table></div>';
}

/** Statistics card: the chance per studied class, the line over the days, the prediction record. */
export function statsChanceCard(c, width) {
  const f = fc();
  let h = '<section class="card chance" id="chance"><h2>Khả năng đỗ</h2>';
  const own = f.random(c, S.mode);
  note(c, own);
  h += '<ul class="chance-list">';
  for (const r of studied(c)) {
    const p = r.k === c.k ? own : f.random(r, S.mode);
    h += '<li>' + lineHtml(r.k, p) + '</li>';
  }
  h += '</ul>';
  if (own === null) h += notYet(c.k);
  const svg = daysSvg(c.k, S.mode, width);
  if (svg) h += '<h3>Hạng ' + esc(c.k) + ' qua các ngày</h3>' + svg;
  return h + recordHtml() + '</section>';
}

/** The exam list's chances: `cell(n)` the text for fixed exam n; `none` while there is too little data. */
export function examChances(key) {
  const c = clsOf(key);
  const f = fc();
  const enough = f.enough(c);
  return {
    none: enough ? '' : 'Khả năng đỗ từng đề: ' + chanceText(null),
    cell: (n) => (enough ? 'Đỗ ' + percent(f.fixed(c, S.mode, n)) : ''),
  };
}
