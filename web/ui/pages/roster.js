// The class page ("Lớp học") for a driving-school teacher: learners' progress files and hand-over
// codes gathered into one table, the class's hard questions, the table out as CSV. Kept on this
// device under its own storage key, apart from the teacher's own progress.
import { QBY, Q } from '../../core/bank.js';
import { SHORT_CHAPTER } from '../../core/chapters.js';
import { MAX_BYTES } from '../../core/transfer.js';
import { COLUMNS, MAX_LEARNERS, RISK_BELOW, hardQuestions, riskOf, sortedLearners } from '../../core/roster.js';
import { NO_DATA } from '../../core/forecast.js';
import { dayText, rosterCsv } from '../../core/roster-csv.js';
import { pastedCodes } from '../../core/roster-intake.js';
import { clearRoster, renameLearner, roster, takeLearners } from '../../core/roster-store.js';
import { everyLearnerTexts } from '../../core/profile-store.js';
import { profileItems } from '../../core/profile-roster.js';
import { $, confirmBox, esc, focusOn } from '../dom.js';
import { saveFile } from '../download.js';
import { correctOf } from '../import-flow.js';
import { href } from '../routes.js';
import { st } from '../state.js';

/** What the page keeps between its redraws: the sort and the last intake's lines. */
/** The table's sort, the lines of the last intake, and the pasted codes it refused (kept in the box). */
const view = { sort: 'name', asc: true, lines: [], kept: '' };

function localStore() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/** The chance cell: the pass chance in percent, or too little data. */
function chanceText(l) {
  return l.chance === null ? NO_DATA : l.chance + '%';
}

function nameCell(l, i) {
  if (l.name) return esc(l.name);
  return (
    '<input class="ro-name" data-i="' +
    i +
    '" placeholder="Nhập tên" aria-label="Tên học viên ' +
    (i + 1) +
    '" maxlength="80">'
  );
}

function row(l) {
  const i = roster(localStore()).learners.indexOf(l);
  const risk = riskOf(l);
  const cells = [
    nameCell(l, i) + (risk ? ' <span class="badge liet">Cần chú ý: ' + esc(risk) + '</span>' : ''),
    esc(l.cls),
    l.answered + '/' + l.total,
    l.learnt,
    l.wrong.length,
    l.lietWrong.length,
    l.exams,
    l.passed,
    esc(chanceText(l)),
    l.ready === null ? '' : l.ready + '/100',
    esc(dayText(l.last)),
    esc(l.weak ? SHORT_CHAPTER[l.weak] : ''),
  ];
  return '<tr' + (risk ? ' class="ro-risk"' : '') + '><td>' + cells.join('</td><td>') + '</td></tr>';
}

function tableCard(r) {
  const n = r.learners.length;
  let h = '<section class="card"><h2>Bảng lớp (' + n + ' học viên)</h2>';
  if (!n) return h + '<p class="muted">Chưa có học viên nào. Thêm tệp tiến độ hoặc mã chuyển tiến độ ở trên.</p></section>';
  h +=
    '<p class="muted small">Dòng "Cần chú ý": khả năng đỗ dưới ' +
    RISK_BELOW +
    '% (khi chưa đủ dữ liệu để tính khả năng đỗ: mức sẵn sàng dưới ' +
    RISK_BELOW +
    '/100) hoặc còn câu điểm liệt đang sai; nhãn ghi rõ con số đã dùng. Mức sẵn sàng: thang 100, tính từ câu đúng, câu điểm liệt đúng và số đề đạt trong 5 lần thi gần nhất. Bấm tiêu đề cột để sắp xếp.</p>' +
    '<div class="tbl-wrap"><table class="tbl ro-tbl"><thead><tr>';
  for (const c of COLUMNS) {
    const on = view.sort === c.key;
    const sort = on ? (view.asc ? 'ascending' : 'descending') : 'none';
    h +=
      '<th aria-sort="' +
      sort +
      '"><button class="ro-sort" data-k="' +
      c.key +
      '">' +
      esc(c.head) +
      (on ? (view.asc ? ' ▲' : ' ▼') : '') +
      '</button></th>';
  }
  h += '</tr></thead><tbody>';
  for (const l of sortedLearners(r, view.sort, view.asc)) h += row(l);
  return (
    h +
    '</tbody></table></div><div class="row"><button class="btn" id="roCsv">Xuất bảng (CSV)</button>' +
    '<span class="spacer"></span><button class="btn danger" id="roClear">Xóa lớp</button></div></section>'
  );
}

function hardCard(r) {
  const hard = hardQuestions(r);
  let h = '<section class="card"><h2>Câu khó của lớp</h2>';
  if (!hard.length) return h + '<p class="muted">Chưa có câu nào đang bị làm sai.</p></section>';
  h +=
    '<p class="muted small">' +
    hard.length +
    ' câu nhiều học viên đang làm sai nhất. Bấm một câu để xem đáp án và giải thích.</p><ol class="ro-hard">';
  for (const { id, count } of hard) {
    const q = QBY[id];
    h +=
      '<li><a href="' +
      esc(href.study({ set: 'class', q: id })) +
      '"><b>Câu ' +
      id +
      '</b> · ' +
      count +
      ' học viên sai</a>' +
      (q ? '<span class="muted small"> ' + esc(q.text.length > 110 ? q.text.slice(0, 107) + '…' : q.text) + '</span>' : '') +
      '</li>';
  }
  return (
    h +
    '</ol><div class="row"><a class="btn" href="' +
    esc(href.print('class')) +
    '">In danh sách</a></div></section>'
  );
}

function linesCard() {
  if (!view.lines.length) return '';
  const took = view.lines.filter((x) => x.ok);
  const bad = view.lines.filter((x) => !x.ok);
  let h =
    '<div class="card ro-lines" role="status"><p>Đã nhận ' +
    took.length +
    ' tệp hoặc mã (' +
    took.filter((x) => x.replaced).length +
    ' cập nhật học viên đã có), không nhận ' +
    bad.length +
    '.</p>';
  if (bad.length) {
    h += '<ul id="roBad">';
    for (const x of bad) h += '<li><b>' + esc(x.label) + '</b>: ' + esc(x.error) + '</li>';
    h += '</ul>';
  }
  return h + '</div>';
}

/**
 * Takes files and pasted codes in, then draws the page again with what happened, the focus on
 * that list; the codes refused stay in the box, to be corrected.
 */
async function take(items) {
  roster(localStore());
  view.lines = await takeLearners(items, { all: Q, correct: correctOf });
  view.kept = items
    .filter((it, k) => it.kind === 'code' && !view.lines[k].ok)
    .map((it) => it.text)
    .join('\n');
  viewRoster();
  focusOn($('.ro-lines', st.app));
}

async function fileItems(files) {
  const items = [];
  for (const f of files) {
    if (f.size > MAX_BYTES) {
      items.push({ kind: 'file', label: f.name, error: 'tệp lớn hơn 2 MB' });
      continue;
    }
    let text = '';
    try {
      text = await f.text();
    } catch {
      // An unreadable file is refused by the checks as an empty one.
    }
    items.push({ kind: 'file', label: f.name, text });
  }
  return items;
}

function csvName(t) {
  const d = new Date(t);
  const two = (n) => String(n).padStart(2, '0');
  return 'vexaro-lop-hoc-' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '.csv';
}

function wire(r) {
  const app = st.app;
  const input = $('#roFile', app);
  $('#roPick', app).onclick = () => input.click();
  input.onchange = async () => {
    const items = await fileItems([...input.files]);
    input.value = '';
    take(items);
  };
  const drop = $('#roDrop', app);
  drop.ondragover = (e) => {
    e.preventDefault();
    drop.classList.add('on');
  };
  drop.ondragleave = () => drop.classList.remove('on');
  drop.ondrop = async (e) => {
    e.preventDefault();
    drop.classList.remove('on');
    take(await fileItems([...(e.dataTransfer ? e.dataTransfer.files : [])]));
  };
  $('#roLocal', app).onclick = () => take(profileItems(everyLearnerTexts(), Date.now()));
  $('#roAddCodes', app).onclick = () => {
    const codes = pastedCodes($('#roCodes', app).value);
    take(codes.map((text, i) => ({ kind: 'code', label: 'Mã dòng ' + (i + 1), text })));
  };
  for (const b of app.querySelectorAll('.ro-sort')) {
    b.onclick = () => {
      const k = b.dataset.k;
      view.asc = view.sort === k ? !view.asc : true;
      view.sort = k;
      viewRoster();
      const again = app.querySelector('.ro-sort[data-k="' + k + '"]');
      if (again) again.focus();
    };
  }
  const names = [...app.querySelectorAll('.ro-name')];
  for (const inp of names) {
    inp.onchange = () => {
      if (!inp.value.trim()) return;
      const at = names.indexOf(inp);
      renameLearner(Number(inp.dataset.i), inp.value);
      viewRoster();
      // The name is now text: the focus goes to the learner without a name in its place, else to
      // the table.
      focusOn(app.querySelectorAll('.ro-name')[at] || $('.ro-tbl', app));
    };
  }
  const csv = $('#roCsv', app);
  if (csv) csv.onclick = () => saveFile(csvName(Date.now()), rosterCsv(sortedLearners(r, view.sort, view.asc)), 'text/csv;charset=utf-8');
  const clear = $('#roClear', app);
  if (clear)
    clear.onclick = () =>
      confirmBox('Xóa toàn bộ học viên của lớp trên thiết bị này? Tiến độ ôn tập của bạn không bị ảnh hưởng.', 'Xóa lớp', () => {
        clearRoster();
        view.lines = [];
        viewRoster();
      });
}

/** Renders the class page. */
export function viewRoster() {
  const r = roster(localStore());
  st.app.innerHTML =
    '<div class="row phead"><a class="btn sm ghost" href="' +
    esc(href.stats()) +
    '">← Thống kê</a><h1>Lớp học</h1></div>' +
    '<section class="card"><h2>Thêm học viên</h2><p class="muted small">Dành cho giáo viên lớp lý thuyết: học viên gửi tệp tiến độ hoặc mã chuyển tiến độ (mục "Chuyển tiến độ" ở trang Thống kê); thêm nhiều tệp, nhiều mã một lúc. ' +
    'Dữ liệu lớp chỉ lưu trên thiết bị này, không gửi đi đâu, và tách riêng với tiến độ ôn tập của bạn. Tối đa ' +
    MAX_LEARNERS +
    ' học viên; tệp mới hơn của cùng học viên thay cho tệp cũ.</p>' +
    '<div class="ro-drop" id="roDrop"><span>Kéo thả các tệp tiến độ vào đây, hoặc</span> <button class="btn" id="roPick">Chọn tệp</button>' +
    '<input type="file" id="roFile" accept=".json,application/json" multiple hidden></div>' +
    '<label class="small" for="roCodes">Mã chuyển tiến độ (mỗi dòng một mã hoặc một địa chỉ nhập mã)</label>' +
    '<textarea id="roCodes" class="ho-code" rows="3"' +
    (view.kept ? ' aria-invalid="true" aria-describedby="roKept roBad"' : '') +
    '>' +
    esc(view.kept) +
    '</textarea>' +
    (view.kept ? '<p class="small ro-kept" id="roKept">Các mã chưa nhận được vẫn ở trong ô để sửa lại.</p>' : '') +
    '<div class="row"><button class="btn pri" id="roAddCodes">Thêm mã</button></div>' +
    '<p class="muted small" id="roLocalNote">Học viên ôn ngay trên thiết bị này, mỗi người một tên riêng (nút học viên ở đầu trang): thêm tất cả vào lớp một lần; bấm lại để cập nhật.</p>' +
    '<div class="row"><button class="btn" id="roLocal" aria-describedby="roLocalNote">Thêm các học viên trên thiết bị này</button></div></section>' +
    linesCard() +
    tableCard(r) +
    hardCard(r);
  wire(r);
}
