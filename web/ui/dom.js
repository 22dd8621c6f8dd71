// Page helpers shared by every view: element lookup, HTML escaping and the dialog host.

/** First element matching `sel` inside `root` (default: the document), or null. */
export function $(sel, root) {
  return (root || document).querySelector(sel);
}

const ENT = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Any value as HTML-safe text; null and undefined give ''. */
export function esc(v) {
  return v == null ? '' : String(v).replace(/[&<>"']/g, (c) => ENT[c]);
}

function host() {
  return document.getElementById('modal');
}

/** What a dialog keeps out of reach of keys, clicks and assistive technology while it shows. */
const BEHIND = ['.topbar', '#app', '#footer'];
const FOCUSABLE =
  'button:not([disabled]), [href], input:not([disabled]):not([type=hidden]), select:not([disabled]), ' +
  'textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** The control that had the focus when the open dialog was opened (its id kept for redraws). */
let opener = null;
/** When the open dialog was opened (ms), and the address it was opened for. */
let openedAt = 0;
let openedFor = '';
/** True from a dialog's closing to the end of the task that closed it (its follow-up redraw). */
let closing = false;

/**
 * How long after a change of what shows a click on the spot of the control clicked before does
 * nothing (ms): the second click of a double click lands there.
 */
export const STRAY_MS = 400;

function setBehind(on) {
  for (const sel of BEHIND) {
    const el = document.querySelector(sel);
    if (el) el.inert = on;
  }
}

function focusables(root) {
  return Array.from(root.querySelectorAll(FOCUSABLE)).filter(
    (el) => el.getClientRects().length > 0 && !el.closest('[inert]'),
  );
}

/**
 * Tab and Shift+Tab of key event `e` go round the controls inside `root` and never leave it
 * (also when the focus was outside it). The key's default is stopped whenever it would leave.
 */
export function tabWithin(root, e) {
  const list = focusables(root);
  if (!list.length) {
    e.preventDefault();
    return;
  }
  const first = list[0];
  const last = list[list.length - 1];
  const a = document.activeElement;
  const inside = root.contains(a);
  if (e.shiftKey && (a === first || !inside)) {
    e.preventDefault();
    last.focus();
  } else if (!e.shiftKey && (a === last || !inside)) {
    e.preventDefault();
    first.focus();
  }
}

/**
 * Puts the focus on `el` without scrolling; an element that takes no focus by itself (a heading)
 * is made focusable from script first. False when there is no element.
 */
export function focusOn(el) {
  if (!el) return false;
  if (!el.matches(FOCUSABLE) && !el.hasAttribute('tabindex')) el.setAttribute('tabindex', '-1');
  if (framed) el.focus({ preventScroll: true });
  else focusAfterFrame(el);
  return true;
}

/**
 * Before the page's first frame a focus would lay the whole page out inside the start sequence,
 * ahead of the frame that lays it out anyway: the first screen's focus waits for that frame, and
 * is given unless something else took the focus meanwhile.
 */
let framed = false;
let pending = null;
function focusAfterFrame(el) {
  const first = !pending;
  pending = el;
  if (!first) return;
  requestAnimationFrame(() => {
    framed = true;
    const a = document.activeElement;
    const app = document.getElementById('app');
    if (pending.isConnected && (!a || a === document.body || a === app)) pending.focus({ preventScroll: true });
    pending = null;
  });
}

/**
 * After a screen has been drawn into `root`: when the focus was lost with the old screen (it is on
 * the page body, or on `root` itself), it goes to the new screen's `[data-focus]` control, else
 * its first level-1 heading, else `root`. A focus kept elsewhere (a control that stayed, the top
 * bar, a dialog) stays.
 */
export function focusScreen(root) {
  // A redraw that follows a dialog's choice gives the focus back to the dialog's opener.
  if (closing) refocus();
  const a = document.activeElement;
  if (modalOpen() || (a && a !== document.body && a !== root)) return;
  const heading = root.querySelector('h1, [role=heading][aria-level="1"]');
  focusOn(root.querySelector('[data-focus]') || heading || root);
}

/**
 * Shows one dialog whose box holds `html`, replacing any open one; returns the host. The dialog
 * is named by `opts.label`, else by its first heading, and described by the elements of the ids
 * in `opts.describedBy`; the focus moves to its `[autofocus]` control, else to its first control,
 * and the page behind is made inert until it closes.
 */
export function modal(html, opts = {}) {
  const m = host();
  const wasOpen = modalOpen();
  if (!wasOpen) {
    const a = document.activeElement;
    opener = a && a !== document.body ? { el: a, id: a.id } : null;
  }
  openedAt = Date.now();
  openedFor = location.hash;
  m.innerHTML = '<div class="box">' + html + '</div>';
  m.removeAttribute('aria-label');
  m.removeAttribute('aria-labelledby');
  m.removeAttribute('aria-describedby');
  if (opts.describedBy) m.setAttribute('aria-describedby', opts.describedBy);
  const title = opts.label ? null : m.querySelector('h1, h2, h3');
  if (opts.label) m.setAttribute('aria-label', opts.label);
  else if (title) {
    if (!title.id) title.id = 'modalTitle';
    m.setAttribute('aria-labelledby', title.id);
  }
  m.classList.remove('hidden');
  setBehind(true);
  const first = m.querySelector('[autofocus]') || focusables(m)[0];
  if (first) first.focus();
  return m;
}

/** Hides and empties the dialog host, dropping the Windows look; the focus goes back to the opener. */
export function closeModal() {
  const m = host();
  if (!m) return;
  const wasOpen = modalOpen();
  m.classList.add('hidden');
  m.classList.remove('wbm');
  m.removeAttribute('aria-label');
  m.removeAttribute('aria-labelledby');
  m.removeAttribute('aria-describedby');
  m.innerHTML = '';
  setBehind(false);
  if (wasOpen) {
    closing = true;
    queueMicrotask(() => {
      closing = false;
    });
    refocus();
  }
}

/**
 * Gives the focus back to the control that opened the last dialog, or to its namesake when a
 * redraw replaced it, unless the focus already sits on something else.
 */
export function refocus() {
  if (!opener || modalOpen()) return;
  const a = document.activeElement;
  if (a && a !== document.body && a.isConnected) return;
  let el = opener.el;
  if (!el.isConnected) el = opener.id ? document.getElementById(opener.id) : null;
  if (el) el.focus({ preventScroll: true });
}

/** A dialog opened for another address than `hash` closes: the page it belonged to is gone. */
export function closeForAddress(hash) {
  if (modalOpen() && hash !== openedFor) closeModal();
}

/** True while a dialog shows in the host. */
export function modalOpen() {
  const m = host();
  return !!m && !m.classList.contains('hidden');
}

/**
 * Space on a link follows it, as Enter does (a link takes only Enter by itself); true when it did.
 */
export function spaceOnLink(e) {
  const a = e.key === ' ' && e.target instanceof Element ? e.target.closest('a[href]') : null;
  if (!a || a !== e.target || a.hasAttribute('role')) return false;
  e.preventDefault();
  a.click();
  return true;
}

/**
 * The keys of an open dialog: Escape closes it, Tab and Shift+Tab go round its controls. True
 * when a dialog is open, so that the page behind never sees the key.
 */
export function dialogKey(e) {
  if (!modalOpen()) return false;
  const m = host();
  if (e.key === 'Escape') {
    e.preventDefault();
    closeModal();
  } else if (e.key === 'Tab') tabWithin(m, e);
  return true;
}

/**
 * A click on the host outside the dialog's box closes the dialog, except within STRAY_MS of its
 * opening: that is the second click of the double click that opened it.
 */
function backdropClick(e) {
  const m = host();
  if (e.target !== m || !modalOpen()) return;
  if (Date.now() - openedAt < STRAY_MS) return;
  closeModal();
}

/** Wires the host's backdrop: a press there keeps the focus in the dialog, a click closes it. */
export function wireBackdrop() {
  const m = host();
  m.addEventListener('mousedown', (e) => {
    if (e.target === m) e.preventDefault();
  });
  m.addEventListener('click', backdropClick);
}

/**
 * A confirmation dialog: "Hủy" closes, the confirming button closes and then runs `cb`. `note`,
 * when given, is a muted line under the question.
 */
export function confirmBox(text, label, cb, note) {
  const m = modal(
    '<h3>' +
      esc(text) +
      '</h3>' +
      (note ? '<p class="muted small">' + esc(note) + '</p>' : '') +
      '<div class="row"><span class="spacer"></span>' +
      '<button class="btn" id="mNo">Hủy</button>' +
      '<button class="btn pri" id="mYes">' +
      esc(label) +
      '</button></div>',
  );
  $('#mNo', m).onclick = closeModal;
  $('#mYes', m).onclick = () => {
    closeModal();
    cb();
    refocus();
  };
}
