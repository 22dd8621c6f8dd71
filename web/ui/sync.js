// Two pages of one learner: what the other page saves is taken over here, so the page that saves
// next writes both pages' answers instead of dropping the other's. A page showing another learner
// takes nothing over: each window adopts only the writes of its own learner.
import { PLAN_KEY, adoptPlan } from '../core/plan.js';
import { KEY, adoptStored } from '../core/store.js';
import { PROFILES_KEY, storedKey } from '../core/profiles.js';
import { unpackText } from '../core/profile-pack.js';
import { currentProfile, registryChanged } from '../core/profile-store.js';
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

/**
 * What to take over for a stored entry `key` when this window shows learner `id`: the JSON text
 * handed to the store's or the plan's adopt, or null for an entry of another learner or of neither.
 */
export function adoptionOf(key, value, id) {
  if (value == null) return null;
  if (key === storedKey(KEY, id)) return { adopt: adoptStored, text: unpackText('store', value) };
  if (key === storedKey(PLAN_KEY, id)) return { adopt: adoptPlan, text: unpackText('plan', value) };
  return null;
}

/**
 * Listens for saves of the progress store and of the learning plan made by other pages of this
 * origin; `redraw()` draws the current page again where it was scrolled. When another page
 * changes the list of learners, `listed(moved)` is called, `moved` true when it deleted this
 * window's learner (the first learner is open then).
 */
export function watchOtherPages(redraw, listed = () => {}) {
  window.addEventListener('storage', (e) => {
    if (e.key === PROFILES_KEY) {
      listed(registryChanged());
      return;
    }
    // A removed entry or a cleared storage is not a save: nothing to take over.
    const a = adoptionOf(e.key, e.newValue, currentProfile());
    if (!a) return;
    a.adopt(a.text);
    if (canRedraw(window.location.hash, modalOpen())) redraw();
  });
}
