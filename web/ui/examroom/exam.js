// The exam screen: question pane, answer grid, countdown display, end-of-exam confirmation and
// review, wired here; its markup is exam-markup.js, its keys exam-keys.js. The session and what
// happens on its way (start, end, next screen) belong to the exam room's controller (room.js),
// which passes them in as `room`.
import { QBY } from '../../core/bank.js';
import { $, focusOn, modalOpen } from '../dom.js';
import { focusPlace, restoreFocus } from '../focus-keep.js';
import { fmtTime, pctLeft } from './helpers.js';
import { morph } from '../morph.js';
import { screenChanged } from '../click-guard.js';
import { dropOtherPicture, fitIllustration } from './illustration.js';
import { examKeys } from './exam-keys.js';
import { announce, screenHtml } from './exam-markup.js';
import { winBox } from './message-box.js';
import { wireShare } from './share.js';
import { st } from '../state.js';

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
  const place = focusPlace(st.app, examPlace);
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

  st.keyHandler = examKeys(e, root, room, { pickBox, go, redraw, confirmEnd });

  keepInView($('.ex-grid', root));
  if (!modalOpen()) {
    if (fin && !rv) focusResult(root);
    else restoreFocus(root, place, ['#exQt'], { away: true });
  }
  if (!fin) room.tick();
}

/**
 * Where the focus is on the exam screen, for a drawing to put it back: the answers' or the grid's
 * tab stop, the same control; when that is gone, the question line (from there the arrows still
 * move between questions and Tab reaches the answers).
 */
function examPlace(a) {
  if (a.closest('.ex-as')) return '.ex-as [tabindex="0"]';
  if (a.closest('.ex-grid')) return '.ex-grid [tabindex="0"]';
  return a.id ? '#' + a.id : null;
}

/** The result box just laid over the screen takes the focus, on "Xem bài thi và đáp án". */
function focusResult(root) {
  const rd = $('.rd', root);
  if (rd && !rd.contains(document.activeElement)) focusOn($('#rdView', rd) || rd);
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
