// The hash router: the one module that knows the page views. It draws the page of the current hash
// and hands the pages what they need to draw themselves again (`route`).
import { S } from '../core/store.js';
import { params } from './params.js';
import { st } from './state.js';
import { PAGES, examRoomHash, href, pageOf } from './routes.js';
import { viewHome } from './pages/home.js';
import { refreshStudy, viewStudy } from './pages/study.js';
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

/** The view of each page of the route table; `refresh` redraws it in place for the explanations. */
const VIEWS = {
  home: { view: () => viewHome(route) },
  study: { view: (p) => viewStudy(p), refresh: () => refreshStudy() },
  search: { view: (p) => viewSearch(p), refresh: () => refreshSearch() },
  stats: { view: () => viewStats() },
  about: { view: () => viewAbout() },
  exams: {
    view: () => {
      dropFinished();
      viewExams(route);
    },
  },
  exam: { view: (p) => viewExam(p) },
  result: { view: () => viewResult() },
  past: { view: (p) => viewPast(p) },
  tips: { view: () => viewTips() },
  print: { view: (p) => viewPrint(p, roomSession()) },
  // The statistics page with the import preview over it; the code leaves the address as soon
  // as the preview closes.
  import: {
    view: (p) => {
      history.replaceState(null, '', href.stats());
      viewStats();
      importCode(p.c || '', () => viewStats());
    },
  },
  room: { view: () => viewExam({ n: defaultExam() }) },
};

/** Whether leaving the page now would abandon a running exam on screen (the leave-page guard). */
export function examUnfinishedOnScreen(hash) {
  return examRunning() && examRoomHash(hash);
}

/** Renders the page of the current hash. */
export function route() {
  st.keyHandler = null;
  const hash = location.hash || href.room();
  const name = pageOf(hash);
  const page = PAGES[name];
  const p = params(hash);
  // The exam room's own frame, without the study header and footer, set before anything is laid
  // out: the reserved frame of a room page already has it.
  document.body.classList.toggle('exam-mode', !!page.roomFrame);
  document.body.classList.remove('print-page');
  if (name !== 'exam') leaveRoom();
  // Scrolled before the page draws, so that what the page itself brings into view stays there.
  if (!(page.keepParam && p[page.keepParam])) window.scrollTo(0, 0);
  if (!st.dataIn) {
    // The reserved frame: an empty main area holding the room of a page, marked busy.
    st.app.setAttribute('aria-busy', 'true');
    return;
  }
  st.app.removeAttribute('aria-busy');
  VIEWS[name].view(p);
}

/** Draws the page on screen again at the scroll position it had. */
export function redrawKeepingScroll() {
  const x = window.scrollX;
  const y = window.scrollY;
  route();
  window.scrollTo(x, y);
}

/**
 * The explanations have arrived: the page on screen shows them if it has a place for them, as its
 * `explained` trait says. Study mode and the exam room's review draw their visit again, the search
 * page gains its switch and keeps what was typed, the home and guide pages gain their links to the
 * tips.
 */
export function refreshExplained() {
  const name = pageOf(location.hash);
  const how = PAGES[name].explained;
  if (how === 'own') VIEWS[name].refresh();
  else if (how === 'route') route();
  else if (how === 'keepScroll') redrawKeepingScroll();
  else if (how === 'room') refreshReviewScreen();
}
