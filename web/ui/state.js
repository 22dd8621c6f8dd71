// Page-level state shared by the views: the slots the page keeps in memory only.
export const st = {
  /** The #app element. */
  app: null,
  /** The one keyboard handler slot: a function taking the key event, or null. */
  keyHandler: null,
  /** Study-mode visit state. */
  reviewState: null,
  /** The exam session in memory, or null. */
  exam: null,
  /** Handle of the exam countdown's interval, or null. */
  timerId: null,
  /** The browser's held install prompt event, or null. */
  deferredPrompt: null,
};

/** Stops the exam countdown's interval, if any. */
export function stopTimer() {
  if (st.timerId != null) clearInterval(st.timerId);
  st.timerId = null;
}
