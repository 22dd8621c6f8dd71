// The frame: current class, hash router, class picker, class pill and colour theme.
import { CLASSES, clsOf } from '../core/classes.js';
import { S, save } from '../core/store.js';
import { $, esc, modal, closeModal } from './dom.js';
import { params } from './params.js';
import { st, stopTimer } from './state.js';
import { viewHome } from './home.js';
import { viewReview } from './review.js';
import { viewSearch } from './search.js';
import { viewStats } from './stats.js';
import { viewAbout } from './about.js';
import { viewExams } from './exams.js';
import { viewExam, viewResult } from './exam.js';

export { params };

/** The current licence class row (class B when the stored key names none). */
export function cls() {
  return clsOf(S.cls);
}

/** The exam number the default route enters the exam room with. */
function defaultExam() {
  if (st.exam) return String(st.exam.n);
  return S.lastDe || '1';
}

const ROUTES = {
  '#/home': () => viewHome(),
  '#/review': (p) => viewReview(p),
  '#/search': (p) => viewSearch(p),
  '#/stats': () => viewStats(),
  '#/about': () => viewAbout(),
  '#/exams': () => viewExams(),
  '#/exam': (p) => viewExam(p),
  '#/result': () => viewResult(),
};

/**
 * Whether `hash` shows the exam room: the exam routes ("#/exam", "#/exams") and the default
 * route, which enters the exam room for any address that names no page.
 */
export function examRoomHash(hash) {
  const path = (hash || '#/').split('?')[0];
  return path.startsWith('#/exam') || !Object.prototype.hasOwnProperty.call(ROUTES, path);
}

/** Renders the page of the current hash. */
export function route() {
  st.keyHandler = null;
  document.body.classList.remove('exam-mode');
  const hash = location.hash || '#/';
  const path = hash.split('?')[0];
  const p = params(hash);
  if (path !== '#/exam' && st.exam && !st.exam.done) stopTimer();
  const page = Object.prototype.hasOwnProperty.call(ROUTES, path) ? ROUTES[path] : null;
  if (page) page(p);
  else viewExam({ n: defaultExam() });
  if (!(path === '#/review' && p.keep)) window.scrollTo(0, 0);
}

/** Opens the class picker; a chosen class is stored and the current page drawn anew. */
export function pickClass() {
  const cur = cls();
  let chips = '';
  for (const c of CLASSES) {
    chips +=
      '<button class="chip' +
      (c.k === S.cls ? ' on' : '') +
      '" data-k="' +
      esc(c.k) +
      '" title="' +
      esc(c.desc) +
      '">' +
      esc(c.k) +
      '</button>';
  }
  const m = modal(
    '<h2>Chọn hạng giấy phép lái xe</h2><div class="chips" id="pc">' +
      chips +
      '</div><p class="muted small" id="pcd">' +
      esc(cur.desc) +
      '</p><div class="row"><span class="spacer"></span><button class="btn" id="mNo">Đóng</button></div>',
  );
  const pcd = $('#pcd', m);
  for (const b of m.querySelectorAll('#pc .chip')) {
    const c = clsOf(b.dataset.k);
    b.addEventListener('mouseenter', () => {
      pcd.textContent = c.desc;
    });
    b.addEventListener('click', () => {
      S.cls = b.dataset.k;
      save();
      updatePill();
      closeModal();
      route();
    });
  }
  $('#mNo', m).onclick = closeModal;
}

/** Shows the stored class key in the class pill. */
export function updatePill() {
  const el = document.getElementById('clsPillName');
  if (el) el.textContent = S.cls;
}

/** Sets data-theme on the root from the stored theme or, when none, the system preference. */
export function applyTheme() {
  let dark;
  if (S.theme === 'dark') dark = true;
  else if (S.theme) dark = false;
  else dark = !!(window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)').matches);
  document.documentElement.setAttribute('data-theme', dark ? 'dark' : 'light');
}

/** The theme button: flips the applied theme and stores the choice. */
export function toggleTheme() {
  S.theme = document.documentElement.getAttribute('data-theme') === 'dark' ? 'light' : 'dark';
  save();
  applyTheme();
}
