// The question data arrives by a script of its own that the page does not wait for: the first
// page is drawn as a reserved frame, and drawn for real once the data has run (or failed).

/**
 * Calls `cb` once, when the data script `#qdata` has run or failed: at once when the data is
 * already in or the page has no such script. A script that failed before this one ran fires no
 * more events; the window's load, which waits for every async script, settles that case.
 */
export function whenData(cb, doc = document, win = window) {
  let done = false;
  const fire = () => {
    if (done) return;
    done = true;
    cb();
  };
  const s = doc.getElementById('qdata');
  if (globalThis.QUESTIONS !== undefined || !s || doc.readyState === 'complete') {
    fire();
    return;
  }
  s.addEventListener('load', fire);
  s.addEventListener('error', fire);
  win.addEventListener('load', fire);
}

/**
 * Adds the data script again (after it failed): `cb` runs once it has run or failed. The element
 * keeps the id `qdata`.
 */
export function reloadData(cb, doc = document) {
  const old = doc.getElementById('qdata');
  if (old) old.remove();
  const s = doc.createElement('script');
  s.id = 'qdata';
  s.src = 'data/questions.js';
  s.onload = cb;
  s.onerror = cb;
  doc.head.appendChild(s);
}
