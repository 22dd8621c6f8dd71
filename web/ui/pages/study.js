// Study mode: one question at a time over a study set, with the number grid and the jump box;
// its markup is study-markup.js, the grid's keys study-keys.js.
import { answerQuestion } from '../../core/answers.js';
import { findPast, pastSetTime } from '../../core/past-exams.js';
import { planToday } from '../../core/plan.js';
import { S, setShowExplain, toggleSaved } from '../../core/store.js';
import { clampPos, numClass, startPosition } from '../../core/study-sets.js';
import { focusOn } from '../dom.js';
import { focusPlace, restoreFocus } from '../focus-keep.js';
import { screenChanged } from '../click-guard.js';
import { st } from '../state.js';
import { isTipSet, qById, routeSet, setList } from '../class-sets.js';
import { go, href } from '../routes.js';
import { column, emptyPage, header, numGrid } from './study-markup.js';
import { gridKey } from './study-keys.js';

const NARROW = 820;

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

function render(rs) {
  const q = rs.ids.length ? qById(rs.ids[rs.i]) : null;
  if (!q) {
    live = null;
    st.app.innerHTML = emptyPage(rs);
    return;
  }
  const classes = gridClasses(rs);
  const place = focusPlace(st.app, studyPlace);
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
  restoreFocus(st.app, place, STUDY_FALLBACK);
}

/**
 * Where the focus is on the study page, as a selector of the same control in a new drawing; what
 * is gone hands it to the feedback line (an answer a pick has just locked: it says how the pick
 * went), else to the card or the heading.
 */
function studyPlace(a) {
  if (a.matches('.qn')) return '.qn[data-i="' + a.dataset.i + '"]';
  if (a.matches('.ans')) return '.ans[data-k="' + a.dataset.k + '"]';
  if (a.id) return '#' + a.id;
  if (a.closest('.qmain')) return '.qcard';
  return 'h1';
}
const STUDY_FALLBACK = ['.feedback', '.qcard', 'h1'];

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
