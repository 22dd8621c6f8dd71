// The frame around every page: the current class, the class picker, the class pill and the
// colour theme. After a class change the router draws the page on show anew.
import { CLASSES, clsOf } from '../core/classes.js';
import { currentClass } from '../core/current.js';
import { S, setClass, setTheme } from '../core/store.js';
import { $, esc, modal, closeModal, refocus } from './dom.js';
import { redraw } from './routes.js';

/** The current licence class row (class B when the stored key names none). */
export function classRow() {
  return currentClass();
}

/** Opens the class picker; a chosen class is stored, the pill updated and the page on show drawn anew. */
export function pickClass() {
  const cur = classRow();
  let chips = '';
  for (const c of CLASSES) {
    const on = c.k === S.cls;
    chips +=
      '<button class="chip' +
      (on ? ' on" autofocus aria-pressed="true' : '" aria-pressed="false') +
      '" data-k="' +
      esc(c.k) +
      '" title="' +
      esc(c.desc) +
      '" aria-describedby="pcd">' +
      esc(c.k) +
      '</button>';
  }
  const m = modal(
    '<h2>Chọn hạng giấy phép lái xe</h2><div class="chips" id="pc">' +
      chips +
      '</div><p class="muted small" id="pcd">' +
      esc(cur.desc) +
      '</p><div class="row"><span class="spacer"></span><button class="btn" id="mNo">Đóng</button></div>',
  );
  const pcd = $('#pcd', m);
  for (const b of m.querySelectorAll('#pc .chip')) {
    const c = clsOf(b.dataset.k);
    // Pointer, touch and keyboard alike: the chip under the pointer, pressed or focused.
    const show = () => {
      pcd.textContent = c.desc;
    };
    b.addEventListener('mouseenter', show);
    b.addEventListener('pointerdown', show);
    b.addEventListener('focus', show);
    b.addEventListener('click', () => {
      setClass(b.dataset.k);
      updatePill();
      closeModal();
      redraw();
      refocus();
    });
  }
  $('#mNo', m).onclick = closeModal;
}

/** Shows the stored class key in the class pill. */
export function updatePill() {
  const el = document.getElementById('clsPillName');
  if (el) el.textContent = S.cls;
}

/** Sets data-theme on the root from the stored theme or, when none, the system preference. */
export function applyTheme() {
  let dark;
  if (S.theme === 'dark') dark = true;
  else if (S.theme) dark = false;
  else dark = !!(window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)').matches);
  document.documentElement.setAttribute('data-theme', dark ? 'dark' : 'light');
}

/** The theme button: flips the applied theme and stores the choice. */
export function toggleTheme() {
  setTheme(document.documentElement.getAttribute('data-theme') === 'dark' ? 'light' : 'dark');
  applyTheme();
}
