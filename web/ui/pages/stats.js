// Statistics page: progress of the current class, readiness score, exam history and the reset.
import { bankQs, isLiet } from '../../core/bank.js';
import { findPast } from '../../core/past-exams.js';
import { resetPlan } from '../../core/plan.js';
import { S, progressOf, resetProgress } from '../../core/store.js';
import {
  classHistory,
  examName,
  modeName,
  readiness,
  recentPassed,
  resultBadge,
} from '../../core/figures.js';
import { confirmBox, esc } from '../dom.js';
import { classRow } from '../frame.js';
import { st } from '../state.js';
import { chapterCard, chartCard } from './stats-plan.js';
import { statsChanceCard } from './chance-cards.js';
import { qById } from '../class-sets.js';
import { transferCard, wireTransfer } from './stats-transfer.js';
import { savesFail } from '../save-alert.js';
import { href } from '../routes.js';
import { profileList, profileName } from '../../core/profile-store.js';

/** The import preview of a hand-over code, which the import address opens over this page. */
export { importCode } from '../import-flow.js';

const HISTORY_ROWS = 30;

/** What the reset means for progress that other devices hold. */
export const RESET_NOTE =
  'Thiết bị này bắt đầu lại như một thiết bị mới. Gộp tiến độ của thiết bị khác (từ tệp hoặc mã) sẽ mang lại những gì thiết bị đó còn giữ, kể cả tiến độ cũ của thiết bị này mà nó đã nhận.';

/** The reset's note; with other learners on the device, whose progress it clears. */
function resetNote() {
  if (profileList().length < 2) return RESET_NOTE;
  return 'Chỉ xóa tiến độ của học viên ' + profileName() + '; các học viên khác trên thiết bị này giữ nguyên. ' + RESET_NOTE;
}

/** Date and time `t` (milliseconds) as the Vietnamese locale writes it; '' for no date. */
function fmtDate(t) {
  const d = new Date(t);
  return isNaN(d.getTime()) ? '' : d.toLocaleString('vi-VN');
}

/** The exam's name; for an entry that kept its exam, a link that opens it again. */
function examCell(e) {
  const name = esc(examName(e.n));
  if (!findPast([e], e.t, qById)) return name;
  return '<a href="' + esc(href.past(e.t)) + '" title="Xem lại bài thi này">' + name + '</a>';
}

function historyCard(hist) {
  let h = '<section class="card"><h2>Lịch sử thi</h2>';
  if (!hist.length) return h + '<p class="muted">Chưa có bài thi nào.</p></section>';
  h +=
    '<div class="tbl-wrap"><table class="tbl"><thead><tr><th>Thời gian</th><th>Đề</th><th>Cấu trúc</th><th>Điểm</th><th>Kết quả</th></tr></thead><tbody>';
  for (const e of hist.slice(0, HISTORY_ROWS)) {
    const b = resultBadge(e);
    h +=
      '<tr><td>' +
      esc(fmtDate(e.t)) +
      '</td><td>' +
      examCell(e) +
      '</td><td>' +
      modeName(e.mode) +
      '</td><td>' +
      esc(e.score) +
      '/' +
      esc(e.total) +
      '</td><td><span class="badge ' +
      b.cls +
      '">' +
      b.text +
      '</span></td></tr>';
  }
  return h + '</tbody></table></div></section>';
}

/** The width of the page's charts, in SVG units. */
function chartWidth() {
  const avail = st.app && st.app.clientWidth ? st.app.clientWidth - 40 : 800;
  return Math.max(280, Math.min(900, Math.round(avail)));
}

/** Renders the statistics page of the current class. */
export function viewStats() {
  const c = classRow();
  const bank = bankQs(c);
  const p = progressOf(bank);
  const lp = progressOf(bank.filter((q) => isLiet(q, c)));
  const hist = classHistory(S.history, c.k);
  const score = readiness(p, lp, recentPassed(hist));
  const passed = hist.filter((e) => e.pass).length;

  st.app.innerHTML =
    '<div class="row phead"><a class="btn sm ghost" href="' + href.home() + '">← Trang chủ</a><h1>Thống kê hạng ' +
    esc(c.k) +
    '</h1></div><div class="grid g3 stats">' +
    '<div class="card stat"><span class="muted small">Mức sẵn sàng</span><span class="num">' +
    score +
    '<small>/100</small></span><div class="bar"><i style="width:' +
    score +
    '%"></i></div><span class="muted small">Tính từ câu đúng của ngân hàng (50 điểm), câu điểm liệt đúng (30 điểm) và số đề đạt trong 5 lần thi gần nhất (20 điểm).</span></div>' +
    '<div class="card stat"><span class="muted small">Ngân hàng câu</span><span class="num">' +
    p.ok +
    '/' +
    p.total +
    '</span><span class="muted small">đúng · sai ' +
    p.bad +
    ' · chưa làm ' +
    (p.total - p.ok - p.bad) +
    '</span></div>' +
    '<div class="card stat"><span class="muted small">Câu điểm liệt</span><span class="num">' +
    lp.ok +
    '/' +
    lp.total +
    '</span><span class="muted small">đúng</span></div>' +
    '<div class="card stat"><span class="muted small">Số lần thi thử</span><span class="num">' +
    hist.length +
    '</span><span class="muted small">đạt ' +
    passed +
    '</span></div></div>' +
    statsChanceCard(c, chartWidth()) +
    chartCard(c, hist) +
    chapterCard(bank) +
    historyCard(hist) +
    transferCard() +
    '<section class="card"><h2>Dữ liệu</h2><p class="muted small">' +
    (savesFail() ? 'Tiến độ hiện không được lưu trên thiết bị này (xem thông báo ở đầu trang).' : 'Tiến độ được lưu ngay trên thiết bị này (trình duyệt).') +
    ' Giáo viên xem tiến độ của cả lớp ở trang <a href="' +
    href.roster() +
    '">Lớp học</a>.</p>' +
    '<button class="btn danger" id="reset">Xóa toàn bộ tiến độ</button></section>';

  wireTransfer(st.app, viewStats);
  st.app.querySelector('#reset').onclick = () =>
    confirmBox(
      'Xóa toàn bộ kết quả ôn tập, câu đã lưu và lịch sử thi trên thiết bị này?',
      'Xóa',
      () => {
        resetProgress();
        resetPlan();
        viewStats();
      },
      resetNote(),
    );
}
