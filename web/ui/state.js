// Page-level state shared by the views: the slots the page keeps in memory only. (The exam
// session and its countdown belong to the exam room's controller, examroom/room.js.)
export const st = {
  /** The #app element. */
  app: null,
  /** The one keyboard handler slot: a function taking the key event, or null. */
  keyHandler: null,
  /** Study-mode visit state. */
  studyState: null,
  /** Whether the question data has run (or failed): until then pages show the reserved frame. */
  dataIn: false,
  /** The browser's held install prompt event, or null. */
  deferredPrompt: null,
  /** While the window's learner waits for its PIN: the function that draws the lock screen in place of every page. */
  lock: null,
};
