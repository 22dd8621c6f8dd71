// Two pages of one profile: what the other page saves is taken over here, so the page
// that saves next writes both pages' answers instead of dropping the other's.
import { PLAN_KEY, adoptPlan } from '../core/plan.js';
import { KEY, adoptStored } from '../core/store.js';
import { modalOpen } from './dom.js';
import { traitsOf } from './routes.js';

/**
 * Whether the page on screen can be drawn again now without disturbing the learner: a page of
 * stored progress only (`syncRedraw` in the route table). Study mode, search and the exam room keep
 * their screen (a position, a typed text, a running exam or its result) and show the taken-over
 * data at their next render.
 */
export function canRedraw(hash, dialogOpen) {
  return !dialogOpen && !!traitsOf(hash).syncRedraw;
}

/** What to take over for each stored entry: the progress store and the learning plan. */
const ADOPT = { [KEY]: adoptStored, [PLAN_KEY]: adoptPlan };

/**
 * Listens for saves of the progress store and of the learning plan made by other pages of this
 * origin; `redraw()` draws the current page again where it was scrolled.
 */
export function watchOtherPages(redraw) {
  window.addEventListener('storage', (e) => {
    // A removed entry or a cleared storage is not a save: nothing to take over.
    if (!Object.prototype.hasOwnProperty.call(ADOPT, e.key) || e.newValue == null) return;
    ADOPT[e.key](e.newValue);
    if (canRedraw(window.location.hash, modalOpen())) redraw();
  });
}
