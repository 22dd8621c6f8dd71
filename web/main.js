// Entry of the application script: the start sequence.
import { initBank, QBY, bankQs, isLiet } from './core/bank.js';
import { CLASSES, distFor, spec } from './core/classes.js';
import { buildExam } from './core/generator.js';
import { initPlan } from './core/plan.js';
import { initStore } from './core/store.js';
import { closeModal } from './ui/dom.js';
import { applyTheme, pickClass, toggleTheme, updatePill } from './ui/frame.js';
import { examUnfinishedOnScreen, refreshExplained, roomSession, route } from './ui/router.js';
import { st } from './ui/state.js';
import { watchOtherPages } from './ui/sync.js';
import { applyWorkerPolicy } from './ui/offline.js';
import { loadExplain } from './ui/explain-load.js';

// 1. Question indexes (the class tables are built from them on demand).
initBank(globalThis.QUESTIONS || []);

// 2. Progress store and learning plan.
let storage = null;
try {
  storage = window.localStorage;
} catch {
  /* storage blocked: the store keeps its defaults in memory */
}
initStore({ storage });
initPlan({ storage });

// 3. Frame wiring.
st.app = document.getElementById('app');
const host = document.getElementById('modal');
host.addEventListener('click', (e) => {
  if (e.target === host) closeModal();
});
document.getElementById('clsPill')?.addEventListener('click', () => pickClass(route));
document.getElementById('themeBtn')?.addEventListener('click', () => toggleTheme());

// 4. Held install prompt.
window.addEventListener('beforeinstallprompt', (e) => {
  e.preventDefault();
  st.deferredPrompt = e;
});

// 5. Keys, routing and the leave-page guard.
document.addEventListener('keydown', (e) => {
  if (st.keyHandler && !e.ctrlKey && !e.metaKey && !e.altKey) st.keyHandler(e);
});
window.addEventListener('hashchange', () => route());
window.addEventListener('beforeunload', (e) => {
  if (examUnfinishedOnScreen(location.hash)) {
    e.preventDefault();
    e.returnValue = '';
  }
});
watchOtherPages(route);

// 6. Debug hook.
globalThis.__vexaro = { buildExam, CLASSES, bankQs, distFor, spec, isLiet, QBY, examSession: roomSession };

// 7. First page.
applyTheme();
updatePill();
route();
performance.mark('vexaro-ready');

// 8. Offline worker policy.
applyWorkerPolicy();

// 9. Explanations and tips, after the first frame; the page on screen shows them when they come.
loadExplain(refreshExplained);
