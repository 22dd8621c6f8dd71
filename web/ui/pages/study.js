// Study mode: one question at a time over a study set, with the number grid and the jump box.
import { isLiet, imgSrc } from '../../core/bank.js';
import { clsOf } from '../../core/classes.js';
import { explainReady } from '../../core/explain.js';
import { findPast, pastSetTime } from '../../core/past-exams.js';
import { answerQuestion } from '../../core/answers.js';
import { planToday } from '../../core/plan.js';
import { S, setShowExplain, showExplain, toggleSaved } from '../../core/store.js';
import { clampPos, numClass, startPosition } from '../../core/study-sets.js';
import { printable } from '../../core/print-list.js';
import { esc, focusOn } from '../dom.js';
import { screenChanged } from '../click-guard.js';
import { explainBox } from '../explain-box.js';
import { classRow } from '../frame.js';
import { st } from '../state.js';
import { isTipSet, qById, routeSet, setList, setName } from '../class-sets.js';
import { go, href } from '../routes.js';

const NARROW = 820;

/** The HTML of a question card. */
export function renderQuestion(q, { sel, reveal, lock, cls: ck } = {}) {
  const c = ck ? clsOf(ck) : classRow();
  const saved = Array.isArray(S.saved) && S.saved.includes(q.id);
  let h =
    '<div class="card qcard" tabindex="-1"><div class="qhead"><span class="qno">Câu ' +
    q.id +
    '</span>' +
    (isLiet(q, c) ? '<span class="badge liet">Điểm liệt</span>' : '') +
    '<span class="spacer"></span><button class="star' +
    (saved ? ' on' : '') +
    '" id="starBtn" title="Lưu câu này" aria-label="Lưu câu này" aria-pressed="' +
    saved +
    '">★</button></div><div class="qtext">' +
    esc(q.text) +
    '</div>';
  if (q.img) {
    h +=
      '<img class="qimg" src="' +
      esc(imgSrc(q)) +
      '" alt="Hình minh họa câu ' +
      q.id +
      '" loading="lazy">';
  }
  h += '<div class="answers">';
  q.answers.forEach((a, j) => {
    const k = j + 1;
    let state = '';
    if (reveal) {
      if (k === q.correct) state = ' ok';
      else if (k === sel) state = ' bad';
    }
    h +=
      '<button class="ans' +
      state +
      '" data-k="' +
      k +
      '"' +
      (lock ? ' disabled' : '') +
      '><span class="k">' +
      k +
      '</span><span>' +
      esc(a) +
      '</span></button>';
  });
  return h + '</div></div>';
}

/** On narrow screens, brings the question card back to the top after navigating. */
export function scrollTopQ() {
  if (window.innerWidth <= NARROW) {
    const el = st.app.querySelector('.qcard');
    if (el) el.scrollIntoView({ block: 'start' });
  }
}

// The class whose critical questions a set's badge shows: class B's bank-wide flags for "all",
// the exam's class for a past exam's questions, else the current class (undefined).
function badgeClass(set) {
  if (set === 'all') return 'B';
  const t = pastSetTime(set);
  const h = t === null ? null : findPast(S.history, t, qById);
  return h ? h.cls : undefined;
}

// Today's set is built anew on a new day, and once every question of it was answered.
function todayDone(rs) {
  return rs.set === 'today' && rs.ids.length > 0 && rs.ids.every((id) => rs.picked[id] !== undefined);
}

function visit(set) {
  const rs = st.studyState;
  const day = set === 'today' ? planToday() : '';
  if (rs && rs.set === set && rs.cls === S.cls && rs.day === day && !todayDone(rs)) return rs;
  st.studyState = {
    set,
    cls: S.cls,
    day,
    badge: badgeClass(set),
    ids: setList(set).map((q) => q.id),
    i: 0,
    study: false,
    picked: {},
  };
  return st.studyState;
}

// Class names of the number buttons, in grid order.
function gridClasses(rs) {
  const ans = S.ans || {};
  const out = new Array(rs.ids.length);
  for (let k = 0; k < rs.ids.length; k++) {
    const q = qById(rs.ids[k]);
    const col = q ? numClass(q, rs.picked, ans) : '';
    out[k] = 'qn' + (col ? ' ' + col : '') + (k === rs.i ? ' cur' : '');
  }
  return out;
}

// Buttons per block of the grid: on wide screens a block out of the panel's view is neither
// styled nor laid out (content-visibility), so a 600-button grid costs what its visible part does.
const BLOCK = 50;

function numGrid(rs, classes) {
  let h = '';
  for (let k = 0; k < rs.ids.length; k++) {
    const id = rs.ids[k];
    if (k % BLOCK === 0) h += (k ? '</div>' : '') + '<div class="qblock">';
    h +=
      '<button class="' +
      classes[k] +
      '" data-i="' +
      k +
      '" title="Câu ' +
      id +
      '" tabindex="' +
      (k === rs.i ? 0 : -1) +
      '">' +
      id +
      '</button>';
  }
  return rs.ids.length ? h + '</div>' : h;
}

/**
 * Draws the study page on screen again for explanations that have just arrived; a tip's set
 * opened before them gets its questions now.
 */
export function refreshStudy() {
  const rs = st.studyState;
  if (!rs) return;
  if (isTipSet(rs.set) && !rs.ids.length) {
    rs.ids = setList(rs.set).map((q) => q.id);
    rs.i = 0;
  }
  render(rs);
}

// The study page on screen: its visit, its parts and the grid's class names. Re-renders of the
// same visit rebuild the header and the question column and touch only the grid buttons whose
// class changed; the result is the same page as a full render.
let live = null;

/** Renders study mode for route parameters p: set, i (1-based position), q (question id). */
export function viewStudy(p = {}) {
  const rs = visit(routeSet(p));
  rs.i = startPosition(rs.i, p.i, p.q, rs.ids);
  render(rs);
}

function header(rs) {
  return (
    '<a class="btn sm ghost" href="' + href.home() + '">← Trang chủ</a><h1 tabindex="-1">' +
    esc(setName(rs.set)) +
    '</h1><button class="skip" id="skipQ">Đến câu hỏi</button>' +
    (printable(rs.set) ? '<a class="btn sm ghost" id="prList" href="' + esc(href.print(rs.set)) + '">In danh sách</a>' : '') +
    '<span class="spacer"></span><label class="row study-sw"><input type="checkbox" id="study"' +
    (rs.study ? ' checked' : '') +
    '> Hiện sẵn đáp án</label>' +
    (explainReady()
      ? '<label class="row study-sw"><input type="checkbox" id="expl"' +
        (showExplain() ? ' checked' : '') +
        '> Hiện giải thích</label>'
      : '') +
    '<label class="row study-jump">Đến câu <input class="jump" id="jump" type="number" min="1" max="600" placeholder="số"></label>'
  );
}

function column(rs, q) {
  const sel = rs.picked[q.id];
  const picked = sel !== undefined;
  let h = renderQuestion(q, {
    sel,
    reveal: rs.study || picked,
    lock: picked && !rs.study,
    cls: rs.badge,
  });
  if (picked) {
    h +=
      sel === q.correct
        ? '<div class="feedback ok" tabindex="-1">✔ Chính xác!</div>'
        : '<div class="feedback bad" tabindex="-1">✘ Chưa đúng. Đáp án đúng là ' + q.correct + '.</div>';
  }
  if ((rs.study || picked) && showExplain()) h += explainBox(q.id);
  return (
    h +
    '<div class="qnav"><button class="btn" id="prev"' +
    (rs.i === 0 ? ' disabled' : '') +
    '>← Câu trước</button><span class="spacer"></span><span class="muted small qpos">' +
    (rs.i + 1) +
    ' / ' +
    rs.ids.length +
    '</span><span class="spacer"></span>' +
    (picked ? '<button class="btn sm ghost" id="redo">Làm lại câu này</button>' : '') +
    '<button class="btn pri" id="next"' +
    (rs.i === rs.ids.length - 1 ? ' disabled' : '') +
    '>Câu sau →</button></div><p class="muted small desk-only">Phím tắt: 1–4 chọn đáp án · ← → chuyển câu · S lưu câu</p>'
  );
}

function render(rs) {
  const q = rs.ids.length ? qById(rs.ids[rs.i]) : null;
  if (!q) {
    live = null;
    st.app.innerHTML =
      rs.set === 'today'
        ? '<div class="card empty"><h1 tabindex="-1">' +
          esc(setName(rs.set)) +
          '</h1><p>Hôm nay đã ôn xong. Hẹn gặp lại ngày mai!</p><a class="btn pri" href="' +
          href.study({ set: 'bank' }) +
          '">Ôn toàn bộ ngân hàng câu</a> <a class="btn" href="' +
          href.home() +
          '">Về trang chủ</a></div>'
        : '<div class="card empty"><h1 tabindex="-1">' +
          esc(setName(rs.set)) +
          '</h1><p>Chưa có câu nào trong mục này.</p><a class="btn pri" href="' +
          href.home() +
          '">Về trang chủ</a></div>';
    return;
  }
  const classes = gridClasses(rs);
  const place = focusPlace();
  screenChanged();
  if (live && live.rs === rs && live.root.parentNode === st.app && st.app.childElementCount === 2) {
    const btns = live.btns;
    for (let k = 0; k < classes.length; k++) {
      if (classes[k] !== live.classes[k]) btns[k].className = classes[k];
    }
    // The grid's one tab stop follows the current position.
    if (live.stop !== rs.i) {
      if (btns[live.stop]) btns[live.stop].tabIndex = -1;
      if (btns[rs.i]) btns[rs.i].tabIndex = 0;
    }
    live.classes = classes;
    live.stop = rs.i;
    live.head.innerHTML = header(rs);
    live.main.innerHTML = column(rs, q);
  } else {
    st.app.innerHTML =
      '<div class="row phead">' +
      header(rs) +
      '</div><div class="qwrap"><aside class="card qside"><div class="muted small">' +
      rs.ids.length +
      ' câu · xanh: đúng, đỏ: sai</div><div class="qnums" id="qnums">' +
      numGrid(rs, classes) +
      '</div></aside><div class="qmain">' +
      column(rs, q) +
      '</div></div>';
    const root = st.app.querySelector('.qwrap');
    const grid = root.querySelector('#qnums');
    live = {
      rs,
      root,
      head: st.app.querySelector('.phead'),
      main: root.querySelector('.qmain'),
      btns: Array.from(grid.querySelectorAll('.qn')),
      classes,
      stop: rs.i,
    };
    grid.addEventListener('click', (e) => {
      const b = e.target.closest('.qn');
      if (b) moveTo(rs, Number(b.dataset.i));
    });
  }
  wire(rs, q);
  if (window.innerWidth > NARROW) revealInPanel(live.root.querySelector('.qside'), live.btns[rs.i]);
  restoreFocus(place);
}

/**
 * Where the focus is on the study page, to put it back after a drawing: a selector for the same
 * control in the new drawing, or null when it is not on the page.
 */
function focusPlace() {
  const a = document.activeElement;
  if (!a || a === document.body || !st.app.contains(a)) return null;
  if (a.matches('.qn')) return '.qn[data-i="' + a.dataset.i + '"]';
  if (a.matches('.ans')) return '.ans[data-k="' + a.dataset.k + '"]';
  if (a.id) return '#' + a.id;
  if (a.closest('.qmain')) return '.qcard';
  return 'h1';
}

/**
 * The focus back where it was before a drawing. An answer that a pick has just locked hands it
 * to the feedback line, which says how the pick went; what is gone hands it to the heading.
 */
function restoreFocus(place) {
  if (!place) return;
  const a = document.activeElement;
  if (a && a !== document.body && st.app.contains(a)) return;
  const el = st.app.querySelector(place);
  if (el && !el.disabled) focusOn(el);
  else {
    const q = (sel) => st.app.querySelector(sel);
    focusOn(q('.feedback') || q('.qcard') || q('h1'));
  }
}

/** The columns of the number grid as laid out: the buttons in its first row. */
function gridColumns(btns) {
  const top = btns[0].offsetTop;
  let n = 0;
  while (n < btns.length && btns[n].offsetTop === top) n++;
  return Math.max(1, n);
}

/**
 * The number grid's keys while a number has the focus: ←/→ and ↑/↓ move the focus along the
 * numbers and their rows, Home/End to the first and last; Enter and Space (the button's own)
 * go there. True when the key was the grid's.
 */
function gridKey(e, btns) {
  const b = e.target instanceof Element ? e.target.closest('.qn') : null;
  if (!b) return false;
  const at = Number(b.dataset.i);
  const last = btns.length - 1;
  const cols = e.key === 'ArrowDown' || e.key === 'ArrowUp' ? gridColumns(btns) : 1;
  const to = {
    ArrowRight: at + 1,
    ArrowLeft: at - 1,
    ArrowDown: at + cols,
    ArrowUp: at - cols,
    Home: 0,
    End: last,
  }[e.key];
  if (to === undefined) return false;
  e.preventDefault();
  const t = btns[Math.min(last, Math.max(0, to))];
  t.focus({ preventScroll: true });
  t.scrollIntoView({ block: 'nearest' });
  return true;
}

// Scrolls the side panel, and only the panel, so that the current number button shows in it.
function revealInPanel(panel, btn) {
  if (!panel || !btn) return;
  const p = panel.getBoundingClientRect();
  const b = btn.getBoundingClientRect();
  const pad = 6;
  // The part of the panel inside the window.
  const top = Math.max(p.top, 0) + pad;
  const bottom = Math.min(p.bottom, window.innerHeight) - pad;
  if (b.top < top) panel.scrollTop -= top - b.top;
  else if (b.bottom > bottom) panel.scrollTop += b.bottom - bottom;
  else return;
  // At the panel's scroll limit the button may still lie outside the window: then the window moves.
  const after = btn.getBoundingClientRect();
  if (after.bottom > window.innerHeight) window.scrollBy(0, Math.ceil(after.bottom - window.innerHeight + pad));
  else if (after.top < 0) window.scrollBy(0, Math.floor(after.top - pad));
}

// Going to a position: clamped, rendered, then the narrow-screen scroll.
function moveTo(rs, k) {
  rs.i = clampPos(k, rs.ids.length - 1);
  render(rs);
  scrollTopQ();
}

function wire(rs, q) {
  const app = st.app;
  const pick = (k) => {
    if (rs.picked[q.id] !== undefined && !rs.study) return;
    rs.picked[q.id] = k;
    answerQuestion(q, k);
    render(rs);
  };
  app.querySelector('.answers').addEventListener('click', (e) => {
    const b = e.target.closest('.ans');
    if (b && !b.disabled) pick(Number(b.dataset.k));
  });
  app.querySelector('#prev').onclick = () => moveTo(rs, rs.i - 1);
  app.querySelector('#next').onclick = () => moveTo(rs, rs.i + 1);
  const redo = app.querySelector('#redo');
  if (redo) {
    redo.onclick = () => {
      delete rs.picked[q.id];
      render(rs);
    };
  }
  app.querySelector('#study').onchange = (e) => {
    rs.study = e.target.checked;
    render(rs);
  };
  const expl = app.querySelector('#expl');
  if (expl) {
    expl.onchange = (e) => {
      setShowExplain(e.target.checked);
      render(rs);
    };
  }
  const star = () => {
    toggleSaved(q.id);
    render(rs);
  };
  app.querySelector('#starBtn').onclick = star;
  app.querySelector('#jump').addEventListener('keydown', (e) => {
    if (e.key !== 'Enter') return;
    const v = e.target.value.trim();
    if (v === '') return;
    const id = Number(v);
    const k = rs.ids.indexOf(id);
    if (k >= 0) moveTo(rs, k);
    else if (qById(id)) go(href.study({ set: 'all', q: id }));
  });
  // Past the number grid, to the question.
  app.querySelector('#skipQ').onclick = () => focusOn(app.querySelector('.qcard'));
  st.keyHandler = (e) => {
    if (e.target && e.target.tagName === 'INPUT') return;
    if (live && gridKey(e, live.btns)) return;
    const key = e.key;
    if (key >= '1' && key <= '9' && key.length === 1) {
      const b = app.querySelector('.ans[data-k="' + key + '"]');
      if (b && !b.disabled) b.click();
    } else if (key === 'ArrowRight') {
      moveTo(rs, rs.i + 1);
    } else if (key === 'ArrowLeft') {
      moveTo(rs, rs.i - 1);
    } else if (key === 's' || key === 'S') {
      star();
    }
  };
}
