// The hash router: the one module that knows the pages. It draws the page of the current hash
// and hands the pages what they need to draw themselves again (`route`).
import { S } from '../core/store.js';
import { params } from './params.js';
import { st } from './state.js';
import { viewHome } from './pages/home.js';
import { refreshReview, viewReview } from './pages/study.js';
import { refreshSearch, viewSearch } from './pages/search.js';
import { viewStats } from './pages/stats.js';
import { viewAbout } from './pages/about.js';
import { viewExams } from './pages/exams.js';
import { viewTips } from './pages/tips.js';
import { viewPrint } from './pages/print.js';
import { importCode } from './import-flow.js';
import {
  dropFinished,
  examRunning,
  leaveRoom,
  refreshReviewScreen,
  roomSession,
  viewExam,
  viewPast,
  viewResult,
} from './examroom/room.js';

/** The exam session in memory, for the debug hook. */
export { roomSession };

/** The exam number the default route enters the exam room with. */
function defaultExam() {
  const e = roomSession();
  if (e) return String(e.n);
  return S.lastDe || '1';
}

const ROUTES = {
  '#/home': () => viewHome(route),
  '#/review': (p) => viewReview(p),
  '#/search': (p) => viewSearch(p),
  '#/stats': () => viewStats(),
  '#/about': () => viewAbout(),
  '#/exams': () => {
    dropFinished();
    viewExams(route);
  },
  '#/exam': (p) => viewExam(p),
  '#/result': () => viewResult(),
  '#/past': (p) => viewPast(p),
  '#/tips': () => viewTips(),
  '#/print': (p) => viewPrint(p, roomSession()),
  // A hand-over code in the address (a phone's camera opens it): the statistics page with the
  // import preview over it; the code leaves the address as soon as the preview closes.
  '#/import': (p) => {
    history.replaceState(null, '', '#/stats');
    viewStats();
    importCode(p.c || '', () => viewStats());
  },
};

/**
 * Whether `hash` shows the exam room: the exam routes ("#/exam", "#/exams") and the default
 * route, which enters the exam room for any address that names no page.
 */
export function examRoomHash(hash) {
  const path = (hash || '#/').split('?')[0];
  return path.startsWith('#/exam') || !Object.prototype.hasOwnProperty.call(ROUTES, path);
}

/** Whether the page of `path` always draws in the exam room's own frame: an exam, the default. */
function inRoomFrame(path) {
  return path === '#/exam' || !Object.prototype.hasOwnProperty.call(ROUTES, path);
}

/** Whether leaving the page now would abandon a running exam on screen (the leave-page guard). */
export function examUnfinishedOnScreen(hash) {
  return examRunning() && examRoomHash(hash);
}

/** Renders the page of the current hash. */
export function route() {
  st.keyHandler = null;
  const hash = location.hash || '#/';
  const path = hash.split('?')[0];
  const p = params(hash);
  // The exam room's own frame, without the study header and footer, set before anything is laid
  // out: the reserved frame of a room page already has it.
  document.body.classList.toggle('exam-mode', inRoomFrame(path));
  document.body.classList.remove('print-page');
  if (path !== '#/exam') leaveRoom();
  // Scrolled before the page draws, so that what the page itself brings into view stays there.
  if (!(path === '#/review' && p.keep)) window.scrollTo(0, 0);
  if (!st.dataIn) {
    // The reserved frame: an empty main area holding the room of a page, marked busy.
    st.app.setAttribute('aria-busy', 'true');
    return;
  }
  st.app.removeAttribute('aria-busy');
  const page = Object.prototype.hasOwnProperty.call(ROUTES, path) ? ROUTES[path] : null;
  if (page) page(p);
  else viewExam({ n: defaultExam() });
}

// Pages that only link to the tips: drawn again whole, at the same scroll position.
const LINKS_TIPS = new Set(['#/home', '#/about', '#/tips']);

/**
 * The explanations have arrived: the page on screen shows them if it has a place for them. Study
 * mode and the exam room's review draw their visit again, the search page gains its switch and
 * keeps what was typed, the home and guide pages gain their links to the tips.
 */
export function refreshExplained() {
  const hash = location.hash || '#/';
  const path = hash.split('?')[0];
  if (path === '#/review') refreshReview();
  else if (path === '#/search') refreshSearch();
  else if (path === '#/past' || path === '#/print') route();
  else if (LINKS_TIPS.has(path)) {
    const x = window.scrollX;
    const y = window.scrollY;
    route();
    window.scrollTo(x, y);
  } else if (path !== '#/exams' && examRoomHash(hash)) refreshReviewScreen();
}
