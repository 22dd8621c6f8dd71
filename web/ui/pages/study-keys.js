// Study mode's number grid under the keyboard: one tab stop, the arrows moving along it.

/** The columns of the number grid as laid out: the buttons in its first row. */
function gridColumns(btns) {
  const top = btns[0].offsetTop;
  let n = 0;
  while (n < btns.length && btns[n].offsetTop === top) n++;
  return Math.max(1, n);
}

/**
 * The number grid's keys while a number has the focus: ←/→ and ↑/↓ move the focus along the
 * numbers and their rows, Home/End to the first and last; Enter and Space (the button's own)
 * go there. True when the key was the grid's.
 */
export function gridKey(e, btns) {
  const b = e.target instanceof Element ? e.target.closest('.qn') : null;
  if (!b) return false;
  const at = Number(b.dataset.i);
  const last = btns.length - 1;
  const cols = e.key === 'ArrowDown' || e.key === 'ArrowUp' ? gridColumns(btns) : 1;
  const to = {
    ArrowRight: at + 1,
    ArrowLeft: at - 1,
    ArrowDown: at + cols,
    ArrowUp: at - cols,
    Home: 0,
    End: last,
  }[e.key];
  if (to === undefined) return false;
  e.preventDefault();
  const t = btns[Math.min(last, Math.max(0, to))];
  t.focus({ preventScroll: true });
  t.scrollIntoView({ block: 'nearest' });
  return true;
}
