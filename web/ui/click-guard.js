// Stray clicks across a change of what shows: the second click of a double click, or a click
// given just as the screen changes, would land on whatever control now has that spot. For a
// short while after a change (a new screen, or a screen drawn again in place), the first click,
// when it lands inside the box of the control last clicked, does nothing, unless that spot still
// holds the same control, unchanged: its tag, id, text and box. The box is where that control is
// now: the element itself when it is still shown, else its spot on the page moved with the
// page's scroll since (a scroll between the two clicks is no double click).
import { STRAY_MS } from './dom.js';

/** How long after a change the old control's spot stays dead, in ms. */
export const HOLD_MS = STRAY_MS;

const CONTROL = 'button, a, input, select, label, .ex-c, .ex-a, [role=radio]';

/** { el, box, x, y, sig }: the control last clicked on what shows, its box and the scroll then, or null. */
let last = null;
/** { el, box, x, y, sig, until }: the dead spot after the latest change, or null. */
let held = null;
let installed = false;

const inside = (b, x, y) => x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;

/** What a control looks like to the pointer: tag, id, text and rounded box. */
function sigOf(el) {
  const b = el.getBoundingClientRect();
  const box = [b.left, b.top, b.width, b.height].map(Math.round);
  return [el.tagName, el.id, el.textContent, ...box].join('|');
}

/** Where the held control is now, in window coordinates. */
function boxNow(h) {
  if (h.el.isConnected && h.el.getClientRects().length) return h.el.getBoundingClientRect();
  const dx = window.scrollX - h.x;
  const dy = window.scrollY - h.y;
  const b = h.box;
  return { left: b.left - dx, right: b.right - dx, top: b.top - dy, bottom: b.bottom - dy };
}

function controlAt(ev) {
  return ev.target instanceof Element ? ev.target.closest(CONTROL) : null;
}

function onClick(ev) {
  // A click from the keyboard (detail 0) has no spot.
  if (!ev.isTrusted || ev.detail === 0) return;
  const el = controlAt(ev);
  // Only the first click after a change can be the stray one.
  const h = held;
  held = null;
  if (h && Date.now() < h.until && inside(boxNow(h), ev.clientX, ev.clientY) && (!el || sigOf(el) !== h.sig)) {
    ev.preventDefault();
    ev.stopImmediatePropagation();
    return;
  }
  last = el ? { el, box: el.getBoundingClientRect(), x: window.scrollX, y: window.scrollY, sig: sigOf(el) } : null;
}

/** Listens to the page's clicks (once) ahead of every handler. */
export function installClickGuard() {
  if (installed) return;
  document.addEventListener('click', onClick, true);
  installed = true;
}

/** True until the end of the task that armed the guard (one change may draw in several steps). */
let justArmed = false;

/**
 * Marks a change of what shows: the spot of the control last clicked goes dead for HOLD_MS. A
 * later change with no click in between (in another task) lifts it: what it guarded is gone.
 */
export function screenChanged() {
  if (last) {
    held = { ...last, until: Date.now() + HOLD_MS };
    justArmed = true;
    queueMicrotask(() => {
      justArmed = false;
    });
  } else if (!justArmed) held = null;
  last = null;
}
