// The exam screen's illustration: the picture of the question on screen only, fitted to the room
// the pane leaves it.
import { imgSrc } from '../../core/bank.js';
import { $ } from '../dom.js';
import { st } from '../state.js';

/**
 * Removes the pane's picture when it is not that of question `q`: an image element whose source
 * changes keeps showing the old picture until the new one has loaded.
 */
export function dropOtherPicture(q) {
  const img = st.app.querySelector('.ex-img img');
  if (img && (!q || !q.img || img.getAttribute('src') !== imgSrc(q))) img.remove();
}

const px = (v) => parseFloat(v) || 0;

/**
 * Caps the illustration at the height the pane has left beside the question text and the
 * answers (at least 60 px; the sheet's own limit still applies), so that the answers show
 * without scrolling, also when a long candidate name makes the bottom band taller. A pane that does not scroll (narrow screens) gets no cap.
 */
export function fitIllustration(pane) {
  const box = $('.ex-img', pane);
  if (!box) return;
  const img = box.firstElementChild;
  const ps = getComputedStyle(pane);
  if (ps.overflowY === 'visible') {
    img.style.removeProperty('--ex-room');
    return;
  }
  let used = 0;
  for (const el of pane.children) {
    const cs = getComputedStyle(el);
    if (cs.display === 'none') continue;
    used += px(cs.marginTop) + px(cs.marginBottom);
    if (el !== box) used += el.getBoundingClientRect().height;
  }
  const inner = pane.clientHeight - px(ps.paddingTop) - px(ps.paddingBottom);
  img.style.setProperty('--ex-room', Math.max(60, Math.floor(inner - used) - 1) + 'px');
}
