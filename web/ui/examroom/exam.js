// The exam screen: question pane, answer grid, countdown display, end-of-exam confirmation and
// review. The session and what happens on its way (start, end, next screen) belong to the exam
// room's controller (room.js), which passes them in as `room`.
import { AUTHOR, PHONE_DISPLAY } from '../../brand.js';
import { QBY, imgSrc, isLiet } from '../../core/bank.js';
import { CLS } from '../../core/classes.js';
import { timeLeft } from '../../core/session.js';
import { S } from '../../core/store.js';
import { $, closeModal, esc, modalOpen } from '../dom.js';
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
import { morph } from '../morph.js';
import { dropOtherPicture, fitIllustration } from './illustration.js';
import { winBox } from './message-box.js';
import { resultDlg } from './result.js';
import { wireShare } from './share.js';
import { st } from '../state.js';

const correctOf = (id) => (QBY[id] ? QBY[id].correct : 0);

/** Shows `left` seconds of session `e` in the countdown, the progress bar and its percentage. */
export function showTime(e, left) {
  const t = document.getElementById('timer');
  if (t) {
    t.textContent = fmtTime(left);
    t.classList.toggle('low', left <= 60);
  }
  const pct = pctLeft(left, e.total);
  const bar = document.getElementById('progBar');
  if (bar) bar.style.width = pct + '%';
  const txt = document.getElementById('progTxt');
  if (txt) txt.textContent = pct + '%';
}

function cellsHtml(e) {
  let out = '';
  for (let k = 0; k < e.ids.length; k++) {
    const id = e.ids[k];
    const q = QBY[id];
    const mark = cellMark(e, k, correctOf);
    let boxes = '';
    const na = q ? q.answers.length : 0;
    for (let a = 1; a <= na; a++) {
      const bm = boxMark(e, id, a, correctOf);
      boxes +=
        '<span class="ab' + (bm ? ' ' + bm : '') + '" data-a="' + a + '">' + a + '</span>';
    }
    out +=
      '<div class="ex-c' +
      (mark ? ' ' + mark : '') +
      '" data-k="' +
      k +
      '"><b>' +
      (k + 1) +
      '</b><span class="abs">' +
      boxes +
      '</span></div>';
  }
  return out;
}

function screenHtml(e) {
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
  q.answers.forEach((text, j) => {
    const a = j + 1;
    const m = rowMark(e, id, a, correctOf);
    answers +=
      '<div class="ex-a' + (m ? ' ' + m : '') + '" data-k="' + a + '">' + a + '. ' + esc(text) + '</div>';
  });
  const phone = PHONE_DISPLAY ? '<br>ĐT: ' + esc(PHONE_DISPLAY) : '';
  const status = rv
    ? 'Đang xem bài thi và đáp án: ô xanh là câu đúng, ô đỏ là câu sai hoặc chưa trả lời; đáp án đúng tô xanh.'
    : 'Phần thi kết thúc khi hết thời gian hoặc khi thí sinh nhấn "Kết thúc".';

  return (
    '<div class="ex' +
    (fin ? ' fin' : '') +
    (isWide(count) ? ' ex-w' : '') +
    '"><div class="ex-left"><div class="ex-q" tabindex="0" role="group" aria-label="Câu hỏi"><div class="ex-qt">' +
    tag +
    ' ' +
    esc(q.text) +
    '</div>' +
    img +
    '<div class="ex-as">' +
    answers +
    '</div>' +
    // The review explains the current question; a running exam never does.
    (rv ? explainBox(id) : '') +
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
    '<div class="ex-right"><div class="ex-time"><span class="ex-tl">THỜI GIAN<br>CÒN LẠI:</span>' +
    '<span id="timer">' +
    fmtTime(fin ? 0 : left) +
    '</span></div><div class="ex-grid" tabindex="0" role="group" aria-label="Bảng trả lời" style="--rows:' +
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
    '<div class="ex-status"><span>' +
    status +
    '</span><span>Thiết kế bởi ' +
    esc(AUTHOR) +
    '</span></div>' +
    (fin && !rv ? resultDlg(e) : '') +
    '</div>'
  );
}

/** The session and question position the pane last showed. */
let drawn = { e: null, i: -1 };
let resizeWired = false;

/** Where the page scrolls under the sticky right column (narrow screens): the pane's top in view. */
function bringQuestionIntoView(root) {
  const right = $('.ex-right', root);
  if (getComputedStyle(right).position !== 'sticky') return;
  const below = right.getBoundingClientRect().bottom;
  const top = $('.ex-q', root).getBoundingClientRect().top;
  if (top < below || top > window.innerHeight - 60) window.scrollBy(0, top - below - 4);
}

/**
 * Draws the exam screen of session `e` for route parameters `p`. `room`: { view(p) draws the
 * exam room again, answer(e, id, a) takes an answer (false when refused), end(timeout) finishes
 * the session, again(e) and close(e) leave the result box (close also leaves a past exam),
 * tick() keeps the countdown running, wrongSet(e) opens a past exam's wrong questions }.
 */
export function drawExam(e, p, room) {
  const confirmEnd = () =>
    winBox('Kết thúc thi', 'Bạn có muốn kết thúc phần thi?', () => room.end(false));
  const redraw = () => room.view(p);
  const rv = !!e.reviewing;
  const fin = !!e.done;
  const last = e.ids.length - 1;
  const go = (i) => {
    e.i = Math.min(last, Math.max(0, i));
    redraw();
  };

  // Redraws of the same screen only patch what changed; the markup is built whole each time.
  const html = screenHtml(e);
  const onScreen = !!(st.app.firstElementChild && st.app.firstElementChild.classList.contains('ex'));
  const moved = !onScreen || drawn.e !== e || drawn.i !== e.i;
  if (onScreen) {
    dropOtherPicture(QBY[e.ids[e.i]]);
    morph(st.app, html);
  } else st.app.innerHTML = html;
  drawn = { e, i: e.i };
  const root = st.app;
  const pane = $('.ex-q', root);
  fitIllustration(pane);
  if (moved) {
    pane.scrollTop = 0;
    if (onScreen) bringQuestionIntoView(root);
  }
  if (!resizeWired) {
    window.addEventListener('resize', () => {
      const q = document.querySelector('.ex .ex-q');
      if (q) fitIllustration(q);
    });
    resizeWired = true;
  }

  $('.ex-grid', root).onclick = (ev) => {
    const cell = ev.target.closest('.ex-c');
    if (!cell) return;
    const k = Number(cell.dataset.k);
    const box = ev.target.closest('.ab');
    if (box && !fin && !room.answer(e, e.ids[k], Number(box.dataset.a))) return;
    if (fin && !rv) return;
    go(k);
  };
  // Elements may outlive a redraw, so every handler is set (or cleared) on each one.
  $('.ex-as', root).onclick = fin
    ? null
    : (ev) => {
        const row = ev.target.closest('.ex-a');
        if (!row) return;
        if (room.answer(e, e.ids[e.i], Number(row.dataset.k))) redraw();
      };
  $('#prev', root).onclick = () => go(e.i - 1);
  $('#next', root).onclick = () => go(e.i + 1);
  $('#submit', root).onclick = () => {
    if (e.past) room.close(e);
    else if (rv) {
      e.reviewing = false;
      redraw();
    } else if (!fin) confirmEnd();
  };
  if (fin && !rv) wireResult(e, room);
  // A past exam reopened from the history: its wrong and blank questions as a study set.
  const redo = $('#pastWrong', root);
  if (redo) redo.onclick = () => room.wrongSet(e);

  st.keyHandler = (ev) => {
    if (modalOpen()) {
      if (ev.key === 'Escape') closeModal();
      return;
    }
    if (fin && !rv) return;
    const k = ev.key;
    if (!fin && k.length === 1 && k >= '1' && k <= '9') {
      const q = QBY[e.ids[e.i]];
      const a = Number(k);
      if (q && a <= q.answers.length && room.answer(e, q.id, a)) redraw();
      return;
    }
    if (k === 'ArrowDown' || k === 'ArrowRight' || k === 'PageDown') {
      ev.preventDefault();
      go(e.i + 1);
    } else if (k === 'ArrowUp' || k === 'ArrowLeft' || k === 'PageUp') {
      ev.preventDefault();
      go(e.i - 1);
    } else if (!fin && (k === 'F10' || k === 'Escape')) {
      ev.preventDefault();
      confirmEnd();
    }
  };

  keepInView($('.ex-grid', root));
  if (!fin) room.tick();
}

/** Scrolls the answer grid, when it scrolls, so that the current cell shows. */
function keepInView(grid) {
  const cell = grid.querySelector('.cur, .cur2');
  if (!cell || grid.scrollHeight <= grid.clientHeight) return;
  const g = grid.getBoundingClientRect();
  const c = cell.getBoundingClientRect();
  if (c.top < g.top) grid.scrollTop -= g.top - c.top + 6;
  else if (c.bottom > g.bottom) grid.scrollTop += c.bottom - g.bottom + 6;
}

function wireResult(e, room) {
  const root = st.app;
  $('#rdAgain', root).onclick = () => room.again(e);
  $('#rdView', root).onclick = () => {
    e.reviewing = true;
    e.i = 0;
    room.view({ n: String(e.n) });
  };
  for (const b of root.querySelectorAll('.rdClose')) b.onclick = () => room.close(e);
  wireShare(root, e);
}
