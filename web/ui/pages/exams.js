// The exam list: figures of the current class and structure, 20 fixed exams and a random one.
import { bankReady } from '../../core/bank.js';
import { NUM_EXAMS, spec } from '../../core/classes.js';
import { resultKey } from '../../core/results.js';
import { S } from '../../core/store.js';
import { $, esc } from '../dom.js';
import { classRow, pickClass } from '../frame.js';
import { st } from '../state.js';
import { structureSwitch, wireStructureSwitch } from '../structure-switch.js';
import { examChances } from './chance-cards.js';
import { href } from '../routes.js';

function cell(c, i, chance) {
  const r = S.exams[resultKey(c.k, S.mode, i)];
  const mark = r ? (r.pass ? ' pass' : ' fail') : '';
  const last = r ? esc(r.score) + '/' + esc(r.total) : 'Chưa thi';
  return (
    '<a class="exam-cell' +
    mark +
    '" href="' +
    href.exam(i) +
    '"><span class="small">Đề số</span><span class="n">' +
    i +
    '</span><span class="small">' +
    last +
    '</span>' +
    (chance ? '<span class="small chance">' + esc(chance) + '</span>' : '') +
    '</a>'
  );
}

/** Draws the exam list. */
export function viewExams() {
  const c = classRow();
  if (!bankReady(c)) {
    st.app.innerHTML =
      '<div class="card">Chưa có dữ liệu ngân hàng câu cho hạng ' + esc(c.k) + '.</div>';
    return;
  }
  const f = spec(c, S.mode);
  const ch = examChances(c.k);
  let cells = '';
  for (let i = 1; i <= NUM_EXAMS; i++) cells += cell(c, i, ch.cell(i));
  st.app.innerHTML =
    '<div class="row"><a class="btn ghost sm" href="' + href.home() + '">← Trang chủ</a>' +
    '<h1>Thi thử hạng ' +
    esc(c.k) +
    '</h1><span class="spacer"></span><button class="btn sm" id="chg">Đổi hạng</button></div>' +
    '<div class="card row"><div><b>' +
    f.n +
    ' câu · ' +
    f.t +
    ' phút · đạt ' +
    f.pass +
    '/' +
    f.n +
    '</b><div class="small muted">Mỗi đề có 1 câu điểm liệt (không đánh dấu khi làm bài, giống phòng thi). Sai câu điểm liệt là trượt.</div></div>' +
    '<span class="spacer"></span>' +
    structureSwitch() +
    '</div>' +
    '<div class="card"><div class="row"><h2>20 đề thi cố định</h2><span class="spacer"></span>' +
    '<a class="btn pri" href="' + href.exam('r') + '">🎲 Đề ngẫu nhiên</a></div>' +
    '<p class="small muted">Đề giữ nguyên mỗi lần mở; 20 đề được rải đều trên ngân hàng câu của hạng, hạn chế trùng lặp, ' +
    // The new structure's chapter shares are not published yet: say what home says of them.
    (S.mode === 'y27'
      ? 'mỗi đề đúng số câu, thời gian, điểm đạt theo Thông tư 108/2026/TT-BCA; tỷ lệ các phần là dự kiến.'
      : 'mỗi đề đúng cơ cấu Công văn 2262/CSGT-P5.') +
    ' Ô xanh: đã đạt · ô đỏ: chưa đạt.' +
    (ch.none ? ' ' + esc(ch.none) + '.' : ' “Đỗ”: khả năng đỗ đề đó theo kết quả ôn tập.') +
    '</p>' +
    '<div class="exam-grid">' +
    cells +
    '</div></div>';
  $('#chg', st.app).onclick = () => pickClass();
  wireStructureSwitch(st.app, () => viewExams());
}
