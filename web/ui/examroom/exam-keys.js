// The exam screen's keys: the two radio groups (the current question's answers and the answer
// grid) and the screen's own (answer numbers, the arrows between questions, F10 or Escape to end;
// over the result box Tab kept inside it, Escape closing it).
import { QBY } from '../../core/bank.js';
import { $, closeModal, modalOpen, tabWithin } from '../dom.js';

/** Moves the focus to `el` among radios, keeping it in view inside its scrolling pane. */
function focusRadio(el) {
  if (!el) return;
  el.focus({ preventScroll: true });
  el.scrollIntoView({ block: 'nearest' });
}

/**
 * The keys of the two radio groups, when the focus is in one; true when the key was theirs.
 * Answers of the question: ↑/↓ (Home/End) move among them, Space/Enter choose. Grid: ←/→ move
 * among the boxes of a cell, ↑/↓ go to the cell above or below (its question becomes the
 * current one), Space/Enter act as a click on the box. Every other key is the screen's.
 */
function radioKey(ev, root, e, fin, pickBox, go) {
  const k = ev.key;
  const t = ev.target instanceof Element ? ev.target : null;
  const row = t && t.closest('.ex-as [role=radio]');
  if (row) {
    const rows = Array.from(root.querySelectorAll('.ex-as [role=radio]'));
    const at = rows.indexOf(row);
    let to = -1;
    if (k === 'ArrowDown') to = (at + 1) % rows.length;
    else if (k === 'ArrowUp') to = (at - 1 + rows.length) % rows.length;
    else if (k === 'Home') to = 0;
    else if (k === 'End') to = rows.length - 1;
    if (to >= 0) {
      ev.preventDefault();
      focusRadio(rows[to]);
      return true;
    }
    if (k === ' ' || k === 'Enter') {
      ev.preventDefault();
      if (!fin) row.click();
      return true;
    }
    return false;
  }
  const box = t && t.closest('.ex-grid [role=radio]');
  if (!box) return false;
  const cell = box.closest('.ex-c');
  if (k === 'ArrowLeft' || k === 'ArrowRight') {
    ev.preventDefault();
    const boxes = Array.from(cell.querySelectorAll('[role=radio]'));
    const at = boxes.indexOf(box);
    focusRadio(boxes[(at + (k === 'ArrowRight' ? 1 : boxes.length - 1)) % boxes.length]);
    return true;
  }
  if (k === 'ArrowUp' || k === 'ArrowDown') {
    ev.preventDefault();
    go(Number(cell.dataset.k) + (k === 'ArrowDown' ? 1 : -1));
    return true;
  }
  if (k === ' ' || k === 'Enter') {
    ev.preventDefault();
    pickBox(cell, box);
    return true;
  }
  return false;
}

/**
 * The screen's key handler for session `e` drawn in `root`: `act` = { pickBox(cell, box),
 * go(i), redraw(), confirmEnd() } and the controller `room`.
 */
export function examKeys(e, root, room, act) {
  const rv = !!e.reviewing;
  const fin = !!e.done;
  const { pickBox, go, redraw, confirmEnd } = act;
  return (ev) => {
    if (modalOpen()) {
      if (ev.key === 'Escape') closeModal();
      return;
    }
    const k = ev.key;
    if (fin && !rv) {
      // The result box: Tab stays inside it, Escape closes it as its × does.
      const rd = $('.rd', root);
      if (k === 'Tab' && rd) tabWithin(rd, ev);
      else if (k === 'Escape') {
        ev.preventDefault();
        room.close(e);
      }
      return;
    }
    if (radioKey(ev, root, e, fin, pickBox, go)) return;
    if (!fin && k.length === 1 && k >= '1' && k <= '9') {
      const q = QBY[e.ids[e.i]];
      const a = Number(k);
      if (q && a <= q.answers.length && room.answer(e, q.id, a)) redraw();
      return;
    }
    if (k === 'ArrowDown' || k === 'ArrowRight' || k === 'PageDown') {
      ev.preventDefault();
      go(e.i + 1);
    } else if (k === 'ArrowUp' || k === 'ArrowLeft' || k === 'PageUp') {
      ev.preventDefault();
      go(e.i - 1);
    } else if (!fin && (k === 'F10' || k === 'Escape')) {
      ev.preventDefault();
      confirmEnd();
    }
  };
}
