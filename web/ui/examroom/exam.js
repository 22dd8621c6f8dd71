// The exam screen: question pane, answer grid, countdown display, end-of-exam confirmation and
// review. The session and what happens on its way (start, end, next screen) belong to the exam
// room's controller (room.js), which passes them in as `room`.
import { AUTHOR, PHONE_DISPLAY } from '../../brand.js';
import { QBY, imgSrc, isLiet } from '../../core/bank.js';
import { CLS } from '../../core/classes.js';
import { timeLeft } from '../../core/session.js';
import { S } from '../../core/store.js';
import { $, closeModal, esc, focusOn, modalOpen, tabWithin } from '../dom.js';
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
import { screenChanged } from '../click-guard.js';
import { dropOtherPicture, fitIllustration } from './illustration.js';
import { winBox } from './message-box.js';
import { resultDlg } from './result.js';
import { wireShare } from './share.js';
import { st } from '../state.js';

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
function announce(e, left) {
  const at = SAY_AT.find(([s]) => left <= s && left > s - 30);
  if (at && (said.get(e) || [Infinity])[0] > at[0]) said.set(e, at);
  return (said.get(e) || [0, ''])[1];
}

/** Shows `left` seconds of session `e` in the countdown, the progress bar and its percentage. */
export function showTime(e, left) {
  const t = document.getElementById('timer');
  if (t) {
    t.textContent = fmtTime(left);
    t.classList.toggle('low', left <= 60);
  }
  const say = document.getElementById('timerSay');
  const text = announce(e, left);
  if (say && say.textContent !== text) say.textContent = text;
  const pct = pctLeft(left, e.total);
  const bar = document.getElementById('progBar');
  if (bar) bar.style.width = pct + '%';
  const txt = document.getElementById('progTxt');
  if (txt) txt.textContent = pct + '%';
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
  const place = focusPlace(st.app);
  screenChanged();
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

  // A box of the grid, by click or by Space/Enter: answers its question (before the end) and
  // makes it the current one.
  const pickBox = (cell, box) => {
    const k = Number(cell.dataset.k);
    if (box && !fin && !room.answer(e, e.ids[k], Number(box.dataset.a))) return;
    if (fin && !rv) return;
    go(k);
  };
  // The pointer answers without taking the focus into a radio group, so that the arrows keep
  // moving between questions after a click.
  const keepFocus = (ev) => {
    if (ev.target instanceof Element && ev.target.closest('[role=radio]')) ev.preventDefault();
  };
  $('.ex-grid', root).onmousedown = keepFocus;
  $('.ex-as', root).onmousedown = keepFocus;
  $('.ex-grid', root).onclick = (ev) => {
    const cell = ev.target.closest('.ex-c');
    if (cell) pickBox(cell, ev.target.closest('.ab'));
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
    const k = ev.key;
    if (fin && !rv) {
      // The result box: Tab stays inside it, Escape closes it as its × does.
      const rd = $('.rd', root);
      if (k === 'Tab' && rd) tabWithin(rd, ev);
      else if (k === 'Escape') {
        ev.preventDefault();
        room.close(e);
      }
      return;
    }
    if (radioKey(ev, root, e, fin, pickBox, go)) return;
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
  restoreFocus(root, place, fin && !rv);
  if (!fin) room.tick();
}

/** Where the focus is on the exam screen in `root`: 'answers', 'grid', '#id' of a control, or null. */
function focusPlace(root) {
  const a = document.activeElement;
  if (!a || a === document.body || !root.contains(a)) return null;
  if (a.closest('.ex-as')) return 'answers';
  if (a.closest('.ex-grid')) return 'grid';
  return a.id ? '#' + a.id : null;
}

const tabStop = (root, sel) => $(sel + ' [tabindex="0"]', root);

/**
 * Puts the focus back after a drawing: where it was (the answers' or the grid's tab stop, the same
 * control), else on the question line (from there the arrows still move between questions and
 * Tab reaches the answers), or, when the result box has just been laid over the screen, on
 * "Xem bài thi và đáp án".
 */
function restoreFocus(root, place, result) {
  if (modalOpen()) return;
  const a = document.activeElement;
  if (result) {
    const rd = $('.rd', root);
    if (rd && !rd.contains(a)) focusOn($('#rdView', rd) || rd);
    return;
  }
  let el = null;
  if (place === 'answers') el = tabStop(root, '.ex-as');
  else if (place === 'grid') el = tabStop(root, '.ex-grid');
  else if (place) el = $(place, root);
  const usable = (x) => x && x.isConnected && !x.disabled && x.getClientRects().length > 0;
  if (usable(el)) {
    if (el !== a) el.focus({ preventScroll: true });
    return;
  }
  if (usable(a) && a !== document.body && root.contains(a)) return;
  focusOn($('#exQt', root));
}

/** Moves the focus to `el` among radios, keeping it in view inside its scrolling pane. */
function focusRadio(el) {
  if (!el) return;
  el.focus({ preventScroll: true });
  el.scrollIntoView({ block: 'nearest' });
}

/**
 * The keys of the two radio groups, when the focus is in one; true when the key was theirs.
 * Answers of the question: ↑/↓ (Home/End) move among them, Space/Enter choose. Grid: ←/→ move
 * among the boxes of a cell, ↑/↓ go to the cell above or below (its question becomes the
 * current one), Space/Enter act as a click on the box. Every other key is the screen's.
 */
function radioKey(ev, root, e, fin, pickBox, go) {
  const k = ev.key;
  const t = ev.target instanceof Element ? ev.target : null;
  const row = t && t.closest('.ex-as [role=radio]');
  if (row) {
    const rows = Array.from(root.querySelectorAll('.ex-as [role=radio]'));
    const at = rows.indexOf(row);
    let to = -1;
    if (k === 'ArrowDown') to = (at + 1) % rows.length;
    else if (k === 'ArrowUp') to = (at - 1 + rows.length) % rows.length;
    else if (k === 'Home') to = 0;
    else if (k === 'End') to = rows.length - 1;
    if (to >= 0) {
      ev.preventDefault();
      focusRadio(rows[to]);
      return true;
    }
    if (k === ' ' || k === 'Enter') {
      ev.preventDefault();
      if (!fin) row.click();
      return true;
    }
    return false;
  }
  const box = t && t.closest('.ex-grid [role=radio]');
  if (!box) return false;
  const cell = box.closest('.ex-c');
  if (k === 'ArrowLeft' || k === 'ArrowRight') {
    ev.preventDefault();
    const boxes = Array.from(cell.querySelectorAll('[role=radio]'));
    const at = boxes.indexOf(box);
    focusRadio(boxes[(at + (k === 'ArrowRight' ? 1 : boxes.length - 1)) % boxes.length]);
    return true;
  }
  if (k === 'ArrowUp' || k === 'ArrowDown') {
    ev.preventDefault();
    go(Number(cell.dataset.k) + (k === 'ArrowDown' ? 1 : -1));
    return true;
  }
  if (k === ' ' || k === 'Enter') {
    ev.preventDefault();
    pickBox(cell, box);
    return true;
  }
  return false;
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
