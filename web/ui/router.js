// The hash router: the one module that knows the page views. It draws the page of the current hash;
// pages navigate through the route table's `go` and are drawn anew through its `redraw`.
import { focusScreen } from './dom.js';
import { params } from './params.js';
import { st } from './state.js';
import { PAGES, drawWith, examRoomHash, href, pageOf } from './routes.js';
import { dropFinished, examRunning, forgetRoom, leaveRoom, loadExamScreen, refreshReviewScreen, roomSession } from './examroom/room.js';
import { viewExam, viewPast, viewResult, viewRoom } from './pages/exam-room.js';
import { screenChanged } from './click-guard.js';
import { dataMissing, dataNotice, failNotice, onRetry, scriptFailed } from './load-fail.js';

/** The exam session in memory, for the debug hook. */
export { roomSession };
/** Another learner opens in this window: the exam room forgets the sessions of the one before. */
export { forgetRoom };

/**
 * The view of each page of the route table. The exam room's pages, which the first route shows,
 * are part of this script (its exam screen comes later: room.js); every other page's code is
 * loaded when the page is first shown (`load`, its module), and `view(m, p)` draws it;
 * `refresh(m)` redraws it in place for the explanations.
 */
const VIEWS = {
  home: { load: () => import('./pages/home.js'), view: (m) => m.viewHome() },
  study: {
    load: () => import('./pages/study.js'),
    view: (m, p) => m.viewStudy(p),
    refresh: (m) => m.refreshStudy(),
  },
  search: {
    load: () => import('./pages/search.js'),
    view: (m, p) => m.viewSearch(p),
    refresh: (m) => m.refreshSearch(),
  },
  stats: { load: () => import('./pages/stats.js'), view: (m) => m.viewStats() },
  about: { load: () => import('./pages/about.js'), view: (m) => m.viewAbout() },
  exams: {
    load: () => import('./pages/exams.js'),
    view: (m) => {
      dropFinished();
      m.viewExams();
    },
  },
  exam: { view: (m, p) => viewExam(p) },
  result: { view: () => viewResult() },
  past: { view: (m, p) => viewPast(p) },
  tips: { load: () => import('./pages/tips.js'), view: (m) => m.viewTips() },
  print: { load: () => import('./pages/print.js'), view: (m, p) => m.viewPrint(p, roomSession()) },
  // The statistics page with the import preview over it; the code leaves the address as soon
  // as the preview closes.
  import: {
    load: () => import('./pages/stats.js'),
    view: (m, p) => {
      history.replaceState(null, '', href.stats());
      m.viewStats();
      m.importCode(p.c || '', () => m.viewStats());
    },
  },
  roster: { load: () => import('./pages/roster.js'), view: (m) => m.viewRoster() },
  room: { view: () => viewRoom() },
};

/** The script of a page whose code is not its own name's. */
const SCRIPT = { import: 'stats' };

/** The loaded module of each page with code of its own, by page name. */
const loaded = {};
/** The page loads under way, by page name. */
const loading = {};

const ignore = () => undefined;

/**
 * The module of page `name`: at once when loaded (or when the page has no code of its own),
 * else undefined, and the load is started; `then()` runs once it is in, `failed(err)` when it
 * failed (the next ask loads it again).
 */
function moduleOf(name, then, failed) {
  const v = VIEWS[name];
  if (!v.load || loaded[name]) return loaded[name] || {};
  if (!loading[name]) {
    loading[name] = v.load().then(
      (m) => {
        loaded[name] = m;
      },
      (err) => {
        delete loading[name];
        throw err;
      },
    );
  }
  loading[name].then(then || ignore, failed || ignore);
  return undefined;
}

/** Pages that show questions of the bank: without the question data they say so instead. */
const NEEDS_DATA = new Set(['study', 'search', 'tips', 'print']);

/** The page's notice of its script `file` that failed to load, with the focus on it. */
function pageFailed(file) {
  st.app.removeAttribute('aria-busy');
  st.app.innerHTML =
    '<h1>Không mở được trang này</h1>' + failNotice('page', scriptFailed('trang này', file)) + homeLink();
  focusScreen(st.app);
}

const homeLink = () => '<p><a class="btn" href="' + href.home() + '">← Trang chủ</a></p>';

// "Thử lại" of a page: the router loads its code again.
onRetry('page', () => route());

/** Loads the code of every page and of the exam screen not loaded yet: later visits draw at once. */
export function loadAllPages() {
  for (const name of Object.keys(VIEWS)) moduleOf(name);
  loadExamScreen();
}

/** Whether leaving the page now would abandon a running exam on screen (the leave-page guard). */
export function examUnfinishedOnScreen(hash) {
  return examRunning() && examRoomHash(hash);
}

/** Renders the page of the current hash. */
export function route() {
  st.keyHandler = null;
  screenChanged();
  if (st.lock) {
    leaveRoom();
    st.lock();
    return;
  }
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
  // The page's code is loaded when it is first shown, alongside the question data; the address
  // may have moved on once it is in.
  const still = () => st.dataIn && (location.hash || href.room()) === hash;
  const m = moduleOf(
    name,
    () => still() && route(),
    (err) => still() && pageFailed((err && err.file) || 'pages/' + (SCRIPT[name] || name) + '.js'),
  );
  if (!st.dataIn || !m) {
    // The reserved frame: an empty main area holding the room of a page, marked busy (nothing
    // of the page before stays to be used while the code of this one comes); the focus waits on
    // the main area.
    st.app.setAttribute('aria-busy', 'true');
    if (st.dataIn) {
      st.app.replaceChildren();
      focusScreen(st.app);
    }
    return;
  }
  st.app.removeAttribute('aria-busy');
  if (NEEDS_DATA.has(name) && dataMissing()) {
    st.app.innerHTML = '<h1>Trang này cần dữ liệu câu hỏi</h1>' + dataNotice() + homeLink();
  } else VIEWS[name].view(m, p);
  focusScreen(st.app);
}

// A page's `redraw()` (after a class change) is a routing.
drawWith(() => route());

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
  // A page whose code is not in (or failed) is not on screen: nothing to show them in.
  if (VIEWS[name].load && !loaded[name]) return;
  if (how === 'own') {
    VIEWS[name].refresh(loaded[name]);
    // A focus lost with what was drawn again goes to the screen, not to the page body.
    focusScreen(st.app);
  } else if (how === 'route') route();
  else if (how === 'keepScroll') redrawKeepingScroll();
  else if (how === 'room') refreshReviewScreen();
}
