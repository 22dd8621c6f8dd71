// Stray clicks across a screen change: the second click of a double click, or a click given just
// as the screen changes, would land on whatever control the new screen has in that spot. For a
// short while after a change, a click inside the box of the control last clicked on the screen
// before does nothing.

/** How long after a screen change the old control's spot stays dead, in ms. */
export const HOLD_MS = 400;

const CONTROL = 'button, a, input, select, label, .ex-c, .ex-a';

/** Box of the control last clicked on the screen shown, or null. */
let last = null;
/** { box, until }: the dead spot after the latest change, or null. */
let held = null;
let installed = false;

const inside = (b, x, y) => x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;

function onClick(ev) {
  // A click from the keyboard (detail 0) has no spot.
  if (!ev.isTrusted || ev.detail === 0) return;
  if (held && Date.now() < held.until && inside(held.box, ev.clientX, ev.clientY)) {
    ev.preventDefault();
    ev.stopImmediatePropagation();
    return;
  }
  const el = ev.target instanceof Element ? ev.target.closest(CONTROL) : null;
  last = el ? el.getBoundingClientRect() : null;
}

/** Listens to the page's clicks (once) ahead of every handler. */
export function installClickGuard() {
  if (installed) return;
  document.addEventListener('click', onClick, true);
  installed = true;
}

/** Marks a change of screen: the spot of the control last clicked goes dead for HOLD_MS. */
export function screenChanged() {
  held = last ? { box: last, until: Date.now() + HOLD_MS } : null;
  last = null;
}
