// Entry of the application script: the start sequence.
import { initBank, QBY, bankQs, isLiet } from './core/bank.js';
import { CLASSES, distFor, spec } from './core/classes.js';
import { buildExam } from './core/generator.js';
import { initProfiles } from './core/profile-store.js';
import { closeForAddress, dialogKey, spaceOnLink, wireBackdrop } from './ui/dom.js';
import { applyTheme, pickClass, toggleTheme, updatePill } from './ui/frame.js';
import { installClickGuard } from './ui/click-guard.js';
import {
  examUnfinishedOnScreen,
  forgetRoom,
  loadAllPages,
  redrawKeepingScroll,
  refreshExplained,
  roomSession,
  route,
} from './ui/router.js';
import { st } from './ui/state.js';
import { watchOtherPages } from './ui/sync.js';
import { lockWindow, showSwitched, updateProfileButton, wireProfiles } from './ui/profile-switch.js';
import { watchSaves } from './ui/save-alert.js';
import { applyWorkerPolicy } from './ui/offline.js';
import { loadExplain } from './ui/explain-load.js';
import { reloadData, whenData } from './ui/loading.js';
import { onRetry } from './ui/load-fail.js';

// 1. The window's learner: its progress store and learning plan (the question indexes are built
// once the data script has run, step 5).
let storage = null;
let sessionStorage = null;
try {
  storage = window.localStorage;
} catch {
  /* storage blocked: the store keeps its defaults in memory */
}
try {
  sessionStorage = window.sessionStorage;
} catch {
  /* a window without one opens the last learner when reloaded */
}
if (initProfiles({ storage, sessionStorage }).locked) lockWindow();

// 2. Frame wiring, and the notice that shows while saves fail (the first may have failed above).
st.app = document.getElementById('app');
watchSaves();
wireBackdrop();
installClickGuard();
// A learner waiting for its PIN keeps its class and theme as they are.
document.getElementById('clsPill')?.addEventListener('click', () => st.lock || pickClass());
document.getElementById('themeBtn')?.addEventListener('click', () => st.lock || toggleTheme());
wireProfiles(forgetRoom);

// 3. Held install prompt.
window.addEventListener('beforeinstallprompt', (e) => {
  e.preventDefault();
  st.deferredPrompt = e;
});

// 4. Keys (an open dialog takes them all), routing and the leave-page guard.
document.addEventListener('keydown', (e) => {
  if (e.ctrlKey || e.metaKey || e.altKey) return;
  if (spaceOnLink(e)) return;
  if (dialogKey(e)) return;
  if (st.keyHandler) st.keyHandler(e);
});
window.addEventListener('hashchange', () => {
  closeForAddress(location.hash);
  route();
});
window.addEventListener('beforeunload', (e) => {
  if (examUnfinishedOnScreen(location.hash)) {
    e.preventDefault();
    e.returnValue = '';
  }
});
watchOtherPages(redrawKeepingScroll, (moved) => (moved ? showSwitched() : updateProfileButton()));

// 5. First page: the page itself once the question data is in, the reserved frame until then.
applyTheme();
updatePill();
/** The question data has run (or failed): the indexes, the debug hook, the page on screen. */
function dataArrived() {
  initBank(globalThis.QUESTIONS || []);
  st.dataIn = true;
  // Debug hook, with the indexes just built.
  globalThis.__vexaro = { buildExam, CLASSES, bankQs, distFor, spec, isLiet, QBY, examSession: roomSession };
  route();
}
// "Thử lại" of the no-data notice: the data script again, then the page with it.
onRetry('data', () =>
  reloadData(() => {
    dataArrived();
    loadExplain(refreshExplained);
  }),
);
whenData(() => {
  dataArrived();
  performance.mark('vexaro-ready');
  // 6. Offline worker policy.
  applyWorkerPolicy();
  // 7. Explanations and tips, after the first frame; the page on screen shows them when they come.
  loadExplain(refreshExplained);
  // 8. The other pages' code, when the browser is idle: later visits draw at once.
  (window.requestIdleCallback || setTimeout)(() => loadAllPages());
});
if (!st.dataIn) route();
