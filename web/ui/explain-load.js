// Loads the explanations (data/explain.js) once the first page is on screen, off the start path.
import { Q } from '../core/bank.js';
import { initExplain } from '../core/explain.js';

const SRC = 'data/explain.js';
let started = false;

/**
 * Adds the script element after the next frame has been drawn. When the data arrives `onReady()`
 * runs; a missing or empty file, or a page without questions, leaves every page as it is. Marks "vexaro-explain" (arrived) or
 * "vexaro-explain-none" in the performance timeline.
 */
export function loadExplain(onReady) {
  // Without questions there is nothing to explain (until the data comes on a retry).
  if (started || !Q.length) return;
  started = true;
  let added = false;
  const add = () => {
    if (added) return;
    added = true;
    const s = document.createElement('script');
    s.src = SRC;
    s.async = true;
    s.onload = () => {
      const ok = initExplain(globalThis.EXPLAIN, globalThis.TIPS);
      performance.mark(ok ? 'vexaro-explain' : 'vexaro-explain-none');
      if (ok) onReady();
    };
    s.onerror = () => performance.mark('vexaro-explain-none');
    document.head.appendChild(s);
  };
  // A hidden page draws no frame: the timer adds the script anyway.
  requestAnimationFrame(() => setTimeout(add, 0));
  setTimeout(add, 1000);
}
