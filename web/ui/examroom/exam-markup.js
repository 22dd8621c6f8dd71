// The exam screen's markup: the question pane, the answer grid, the countdown and the frame
// around them, built whole for each drawing (exam.js patches what changed).
import { AUTHOR, PHONE_DISPLAY } from '../../brand.js';
import { QBY, imgSrc, isLiet } from '../../core/bank.js';
import { CLS } from '../../core/classes.js';
import { timeLeft } from '../../core/session.js';
import { S } from '../../core/store.js';
import { esc } from '../dom.js';
import { explainBox } from '../explain-box.js';
import {
  barLeft,
  boxMark,
  cellMark,
  displayName,
  examLabel,
  fmtTime,
  gridRows,
  isWide,
  pctLeft,
  rowMark,
  sbdShown,
} from './helpers.js';
import { resultDlg } from './result.js';

const correctOf = (id) => (QBY[id] ? QBY[id].correct : 0);

/**
 * The moments the countdown is announced (seconds left), each once per session, within the half
 * minute after it: a session shown again later is not told a moment long past.
 */
const SAY_AT = [
  [60, 'Còn 1 phút làm bài.'],
  [300, 'Còn 5 phút làm bài.'],
];
/** session → the announcement made last (its text stays, so a redraw changes nothing). */
const said = new WeakMap();

/** What the countdown's live region says for session `e` with `left` seconds left. */
export function announce(e, left) {
  const at = SAY_AT.find(([s]) => left <= s && left > s - 30);
  if (at && (said.get(e) || [Infinity])[0] > at[0]) said.set(e, at);
  return (said.get(e) || [0, ''])[1];
}

/**
 * The answer number that holds the tab stop of a radio group of `count` answers with `chosen`
 * picked: the chosen one, else the first.
 */
const stopOf = (chosen, count) => (chosen >= 1 && chosen <= count ? chosen : 1);

/**
 * The grid's cells: each one the answers of its question as a radio group of its boxes. The
 * whole grid is one tab stop, on a box of the current question.
 */
function cellsHtml(e) {
  const ro = e.done ? ' aria-readonly="true"' : '';
  let out = '';
  for (let k = 0; k < e.ids.length; k++) {
    const id = e.ids[k];
    const q = QBY[id];
    const mark = cellMark(e, k, correctOf);
    let boxes = '';
    const na = q ? q.answers.length : 0;
    const stop = k === e.i ? stopOf(e.sel[id], na) : 0;
    for (let a = 1; a <= na; a++) {
      const bm = boxMark(e, id, a, correctOf);
      boxes +=
        '<span class="ab' +
        (bm ? ' ' + bm : '') +
        '" data-a="' +
        a +
        '" role="radio" aria-checked="' +
        (e.sel[id] === a) +
        '" tabindex="' +
        (a === stop ? 0 : -1) +
        '">' +
        a +
        '</span>';
    }
    out +=
      '<div class="ex-c' +
      (mark ? ' ' + mark : '') +
      '" data-k="' +
      k +
      '"><b aria-hidden="true">' +
      (k + 1) +
      '</b><span class="abs" role="radiogroup" aria-label="Câu ' +
      (k + 1) +
      '"' +
      ro +
      '>' +
      boxes +
      '</span></div>';
  }
  return out;
}

/** The whole exam screen of session `e`, with the result box over a finished one. */
export function screenHtml(e) {
  const rv = !!e.reviewing;
  const fin = !!e.done;
  const count = e.ids.length;
  const pos = e.i + 1;
  const id = e.ids[e.i];
  const q = QBY[id] || { text: '', answers: [] };
  const now = Date.now();
  const left = timeLeft(e, now);
  const pct = pctLeft(barLeft(e, now), e.total);

  let tag;
  if (rv) {
    tag =
      '<span class="ex-tag">Câu ' +
      pos +
      (isLiet(q, CLS[e.cls]) ? ' – câu điểm liệt' : '') +
      '</span>';
  } else {
    tag = '<span class="mob-only ex-tag">Câu ' + pos + '/' + count + '</span>';
  }
  let img = '';
  if (q.img) {
    img = '<div class="ex-img"><img src="' + esc(imgSrc(q)) + '" alt="Hình câu ' + pos + '"></div>';
  }
  let answers = '';
  const stop = stopOf(e.sel[id], q.answers.length);
  q.answers.forEach((text, j) => {
    const a = j + 1;
    const m = rowMark(e, id, a, correctOf);
    answers +=
      '<div class="ex-a' +
      (m ? ' ' + m : '') +
      '" data-k="' +
      a +
      '" role="radio" aria-checked="' +
      (e.sel[id] === a) +
      '" tabindex="' +
      (a === stop ? 0 : -1) +
      '">' +
      a +
      '. ' +
      esc(text) +
      '</div>';
  });
  const keys = (fin ? '' : '1–' + Math.max(1, q.answers.length) + ' chọn đáp án, ') + '←/→ chuyển câu';
  // Under the result box the screen behind is out of reach.
  const behind = fin && !rv ? ' inert' : '';
  const phone = PHONE_DISPLAY ? '<br>ĐT: ' + esc(PHONE_DISPLAY) : '';
  const status = rv
    ? 'Đang xem bài thi và đáp án: ô xanh là câu đúng, ô đỏ là câu sai hoặc chưa trả lời; đáp án đúng tô xanh.'
    : 'Phần thi kết thúc khi hết thời gian hoặc khi thí sinh nhấn "Kết thúc".';

  return (
    '<div class="ex' +
    (fin ? ' fin' : '') +
    (isWide(count) ? ' ex-w' : '') +
    '"><div class="ex-left"' +
    behind +
    '><div class="ex-q"><div class="ex-qt" id="exQt" tabindex="-1">' +
    tag +
    ' ' +
    esc(q.text) +
    '</div>' +
    img +
    '<div class="ex-as" role="radiogroup" aria-labelledby="exQt" aria-describedby="exKeys"' +
    (fin ? ' aria-readonly="true"' : '') +
    '>' +
    answers +
    '</div>' +
    // The review explains the current question; a running exam never does.
    (rv ? explainBox(id) : '') +
    '<p class="ex-keys desk-only" id="exKeys">Phím tắt: ' +
    keys +
    '</p>' +
    '<div class="ex-nav mob-only"><button class="lg-btn" id="prev">◄ Câu trước</button>' +
    '<button class="lg-btn" id="next">Câu sau ►</button></div></div>' +
    '<div class="ex-prog"><div id="progBar" style="width:' +
    pct +
    '%"></div><span id="progTxt">' +
    pct +
    '%</span></div>' +
    '<div class="ex-bottom"><fieldset class="ex-info"><legend>Thông tin thí sinh</legend>' +
    '<div><span>SBD: <b>' +
    esc(sbdShown(S)) +
    '</b></span><span>Hạng: <b>' +
    esc(e.cls) +
    '</b></span></div><div><span>Họ và tên: <b>' +
    esc(displayName(S)) +
    '</b></span></div><div><span>Đề thi: <b>' +
    esc(examLabel(e.n)) +
    ' · ' +
    count +
    ' câu</b></span></div></fieldset>' +
    '<div class="ex-brand"><span class="avatar"></span><div><b role="heading" aria-level="1">PHẦN MỀM TỰ LUYỆN<br>600 CÂU HỎI</b>' +
    '<small>' +
    esc(AUTHOR) +
    phone +
    '</small></div></div></div></div>' +
    '<div class="ex-right"' +
    behind +
    '><div class="ex-time"><span class="ex-tl">THỜI GIAN<br>CÒN LẠI:</span>' +
    '<span id="timer" role="timer" aria-label="Thời gian còn lại">' +
    fmtTime(fin ? 0 : left) +
    '</span><span class="sr-only" id="timerSay" aria-live="polite">' +
    announce(e, fin ? 0 : left) +
    '</span></div><div class="ex-grid" role="group" aria-label="Bảng trả lời" style="--rows:' +
    gridRows(count) +
    '">' +
    cellsHtml(e) +
    '</div><button class="ex-end" id="submit"' +
    (fin && !rv ? ' disabled' : '') +
    '>' +
    (e.past ? 'ĐÓNG' : rv ? 'KẾT QUẢ' : 'KẾT THÚC') +
    '</button>' +
    (e.past ? '<button class="ex-redo" id="pastWrong">Ôn lại câu sai của đề này</button>' : '') +
    '</div>' +
    '<div class="ex-status"' +
    behind +
    '><span>' +
    status +
    '</span><span>Thiết kế bởi ' +
    esc(AUTHOR) +
    '</span></div>' +
    (fin && !rv ? resultDlg(e) : '') +
    '</div>'
  );
}
