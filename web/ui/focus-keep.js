// The focus kept over a drawing: where it was, as a selector of the same control in the new
// drawing, and put back there after it (the study page and the exam screen).
import { focusOn } from './dom.js';

/**
 * Where the focus is inside `root`: `placeOf(el)` of the focused element (a selector, or null),
 * or null when the focus is not in `root`.
 */
export function focusPlace(root, placeOf) {
  const a = document.activeElement;
  if (!a || a === document.body || !root.contains(a)) return null;
  return placeOf(a);
}

/** Whether the focus can rest on `el`: in the page, enabled and laid out. */
const usable = (el) => !!el && el.isConnected && !el.disabled && el.getClientRects().length > 0;

/**
 * Puts the focus back on `place` in `root` after a drawing. When that is gone or cannot take it,
 * a focus still on a usable control of `root` stays; else it goes to the first of `fallbacks`
 * (selectors) on the page. A focus that was not in `root` (no place) is left alone unless
 * `away` is set.
 */
export function restoreFocus(root, place, fallbacks, { away = false } = {}) {
  if (!place && !away) return;
  const a = document.activeElement;
  const el = place ? root.querySelector(place) : null;
  if (usable(el)) {
    if (el !== a) focusOn(el);
    return;
  }
  if (a && a !== document.body && root.contains(a) && usable(a)) return;
  for (const sel of fallbacks) {
    if (focusOn(root.querySelector(sel))) return;
  }
}
