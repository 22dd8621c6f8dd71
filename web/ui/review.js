// Study mode: one question at a time over a study set, with the number grid and the jump box.
import { Q, QBY, CHAPTERS, bankQs, isLiet, imgSrc } from '../core/bank.js';
import { clsOf } from '../core/classes.js';
import { S, record, toggleSaved } from '../core/store.js';
import { clampPos, numClass, setHeading, setQuestions, startPosition } from '../core/study-sets.js';
import { esc } from './dom.js';
import { cls } from './shell.js';
import { st } from './state.js';

const NARROW = 820;

/** The record of question `id`, or undefined. */
export function qById(id) {
  return QBY instanceof Map ? QBY.get(id) : QBY[id];
}

/** What the study sets are built from, for the current class. */
export function studyCtx() {
  const c = cls();
  return {
    all: Q,
    bank: bankQs(c),
    liet: (q) => isLiet(q, c),
    ans: S.ans || {},
    saved: Array.isArray(S.saved) ? S.saved : [],
    byId: qById,
  };
}

/** The questions of a study set for the current class, in id order. */
export function setList(set) {
  return setQuestions(set, studyCtx());
}

/** The heading of a study set. */
export function setName(set) {
  return setHeading(set, cls().k, CHAPTERS);
}

/** The HTML of a question card. */
export function renderQuestion(q, { sel, reveal, lock, cls: ck } = {}) {
  const c = ck ? clsOf(ck) : cls();
  const saved = Array.isArray(S.saved) && S.saved.includes(q.id);
  let h =
    '<div class="card qcard"><div class="qhead"><span class="qno">Câu ' +
    q.id +
    '</span>' +
    (isLiet(q, c) ? '<span class="badge liet">Điểm liệt</span>' : '') +
    '<span class="spacer"></span><button class="star' +
    (saved ? ' on' : '') +
    '" id="starBtn" title="Lưu câu này">★</button></div><div class="qtext">' +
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

function visit(set) {
  const rs = st.reviewState;
  if (rs && rs.set === set && rs.cls === S.cls) return rs;
  st.reviewState = {
    set,
    cls: S.cls,
    ids: setList(set).map((q) => q.id),
    i: 0,
    study: false,
    picked: {},
  };
  return st.reviewState;
}

function numGrid(rs) {
  const ans = S.ans || {};
  let h = '';
  for (let k = 0; k < rs.ids.length; k++) {
    const id = rs.ids[k];
    const q = qById(id);
    const col = q ? numClass(q, rs.picked, ans) : '';
    h +=
      '<button class="qn' +
      (col ? ' ' + col : '') +
      (k === rs.i ? ' cur' : '') +
      '" data-i="' +
      k +
      '" title="Câu ' +
      id +
      '">' +
      id +
      '</button>';
  }
  return h;
}

/** Renders study mode for route parameters p: set, i (1-based position), q (question id). */
export function viewReview(p = {}) {
  const set = p.set === undefined ? 'bank' : p.set;
  const rs = visit(set);
  rs.i = startPosition(rs.i, p.i, p.q, rs.ids);
  render(rs);
}

function render(rs) {
  const title = setName(rs.set);
  const q = rs.ids.length ? qById(rs.ids[rs.i]) : null;
  if (!q) {
    st.app.innerHTML =
      '<div class="card empty"><h2>' +
      esc(title) +
      '</h2><p>Chưa có câu nào trong mục này.</p><a class="btn pri" href="#/home">Về trang chủ</a></div>';
    return;
  }
  const sel = rs.picked[q.id];
  const picked = sel !== undefined;
  const last = rs.ids.length - 1;
  let h =
    '<div class="row phead"><a class="btn sm ghost" href="#/home">← Trang chủ</a><h1>' +
    esc(title) +
    '</h1><span class="spacer"></span><label class="row study-sw"><input type="checkbox" id="study"' +
    (rs.study ? ' checked' : '') +
    '> Hiện sẵn đáp án</label><label class="row study-jump">Đến câu <input class="jump" id="jump" type="number" min="1" max="600" placeholder="số"></label></div>' +
    '<div class="qwrap"><aside class="card qside"><div class="muted small">' +
    rs.ids.length +
    ' câu · xanh: đúng, đỏ: sai</div><div class="qnums" id="qnums">' +
    numGrid(rs) +
    '</div></aside><div class="qmain">' +
    renderQuestion(q, {
      sel,
      reveal: rs.study || picked,
      lock: picked && !rs.study,
      cls: rs.set === 'all' ? 'B' : undefined,
    });
  if (picked) {
    h +=
      sel === q.correct
        ? '<div class="feedback ok">✔ Chính xác!</div>'
        : '<div class="feedback bad">✘ Chưa đúng. Đáp án đúng là ' + q.correct + '.</div>';
  }
  h +=
    '<div class="qnav"><button class="btn" id="prev"' +
    (rs.i === 0 ? ' disabled' : '') +
    '>← Câu trước</button><span class="spacer"></span><span class="muted small qpos">' +
    (rs.i + 1) +
    ' / ' +
    rs.ids.length +
    '</span><span class="spacer"></span>' +
    (picked ? '<button class="btn sm ghost" id="redo">Làm lại câu này</button>' : '') +
    '<button class="btn pri" id="next"' +
    (rs.i === last ? ' disabled' : '') +
    '>Câu sau →</button></div><p class="muted small desk-only">Phím tắt: 1–4 chọn đáp án · ← → chuyển câu · S lưu câu</p></div></div>';
  st.app.innerHTML = h;
  wire(rs, q);
  if (window.innerWidth > NARROW) {
    const cur = st.app.querySelector('.qn.cur');
    if (cur) cur.scrollIntoView({ block: 'nearest' });
  }
}

function wire(rs, q) {
  const app = st.app;
  const go = (k) => {
    rs.i = clampPos(k, rs.ids.length - 1);
    render(rs);
    scrollTopQ();
  };
  const pick = (k) => {
    if (rs.picked[q.id] !== undefined && !rs.study) return;
    rs.picked[q.id] = k;
    record(q, k);
    render(rs);
  };
  app.querySelector('#qnums').addEventListener('click', (e) => {
    const b = e.target.closest('.qn');
    if (b) go(Number(b.dataset.i));
  });
  app.querySelector('.answers').addEventListener('click', (e) => {
    const b = e.target.closest('.ans');
    if (b && !b.disabled) pick(Number(b.dataset.k));
  });
  app.querySelector('#prev').onclick = () => go(rs.i - 1);
  app.querySelector('#next').onclick = () => go(rs.i + 1);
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
    if (k >= 0) go(k);
    else if (qById(id)) location.hash = '#/review?set=all&q=' + id;
  });
  st.keyHandler = (e) => {
    if (e.target && e.target.tagName === 'INPUT') return;
    const key = e.key;
    if (key >= '1' && key <= '9' && key.length === 1) {
      const b = app.querySelector('.ans[data-k="' + key + '"]');
      if (b && !b.disabled) b.click();
    } else if (key === 'ArrowRight') {
      go(rs.i + 1);
    } else if (key === 'ArrowLeft') {
      go(rs.i - 1);
    } else if (key === 's' || key === 'S') {
      star();
    }
  };
}
