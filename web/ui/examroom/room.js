// The exam room's controller: it owns the one exam session in memory, its countdown and the
// login window's state, and decides which of the three screens shows: the login window
// (login.js), the exam screen (exam.js) or, over a finished exam, the result box (result.js).
// The login window, which the first route shows, comes with the controller; the exam screen and
// the result box are loaded when first drawn (or, as every page, when the browser is idle).
import { QBY, isLiet } from '../../core/bank.js';
import { clsOf, spec } from '../../core/classes.js';
import { findPast, pastSession } from '../../core/past-exams.js';
import { examNo } from '../../core/results.js';
import { finishExam, giveAnswer, pastDeadline, startExam, timeLeft } from '../../core/session.js';
import { S } from '../../core/store.js';
import { P } from '../../core/plan.js';
import { fileFinished } from '../../core/answers.js';
import { predictor } from '../../core/forecast.js';
import { closeModal, focusScreen } from '../dom.js';
import { classRow } from '../frame.js';
import { go, href } from '../routes.js';
import { installClickGuard, screenChanged } from '../click-guard.js';
import { st } from '../state.js';
import { NOTICE_LOOK, drawLogin } from './login.js';
import { failNotice, onRetry, scriptFailed } from '../load-fail.js';

/** The exam session in memory, or null. */
let session = null;
/** Handle of the countdown's interval, or null, and the session it counts down. */
let timerId = null;
let timerFor = null;
/** The screen on show: 'login', 'exam', 'result', 'review', or null away from the room. */
let screen = null;
/** The login window's state: whether the candidate details have been checked. */
const login = { checked: false };
/** The exam screen's module (exam.js) once loaded, its load under way, and the drawing waiting for it. */
let screens = null;
let screensLoad = null;
let waiting = null;

/** Loads the exam screen's code, once; a drawing waiting for it is made as it comes in. */
export function loadExamScreen() {
  if (!screensLoad) {
    screensLoad = import('./exam.js').then(
      (m) => {
        screens = m;
        const w = waiting;
        waiting = null;
        if (w) {
          st.app.removeAttribute('aria-busy');
          m.drawExam(w.e, w.p, w.room);
          focusScreen(st.app);
        }
      },
      (err) => {
        // The next drawing asks again.
        screensLoad = null;
        const w = waiting;
        waiting = null;
        if (w) screenFailed(w, (err && err.file) || 'pages/exam.js');
      },
    );
  }
  return screensLoad;
}

/** The exam asked for when the exam screen's code failed, which "Thử lại" starts again. */
let failedExam = null;

/**
 * The exam screen's code did not load for drawing `w`: a new exam goes back to the login window
 * (the session dropped, its clock would run unseen) with the notice; a past exam's review shows
 * the notice in the page.
 */
function screenFailed(w, file) {
  st.app.removeAttribute('aria-busy');
  if (w.room !== room) {
    st.app.innerHTML = failNotice('exam', scriptFailed('màn hình xem lại bài thi', file));
    failedExam = { past: w.p };
    focusScreen(st.app);
    return;
  }
  const n = String(w.e.n);
  if (session === w.e) session = null;
  stopTimer();
  failedExam = { n };
  show('login');
  drawLogin(n, login, room, failNotice('exam', scriptFailed('màn hình thi', file), NOTICE_LOOK));
}

// "Thử lại": the exam screen's code again, then the exam that was asked for.
onRetry('exam', () => {
  const f = failedExam;
  failedExam = null;
  if (!f) return;
  if (f.past) drawPast(f.past);
  else if (beginExam(f.n)) drawRoom({ n: f.n });
});

/**
 * Draws session `e` on the exam screen; until its code is in, the reserved frame (the room's
 * main area empty and busy) holds the place, and the latest drawing asked for is made then.
 */
function drawScreen(e, p, r) {
  waiting = null;
  if (screens) {
    screens.drawExam(e, p, r);
    return;
  }
  waiting = { e, p, room: r };
  st.app.replaceChildren();
  st.app.setAttribute('aria-busy', 'true');
  loadExamScreen();
}

/** The session in memory, or null. */
export function roomSession() {
  return session;
}

/** Whether a session is in memory and not finished. */
export function examRunning() {
  return !!(session && !session.done);
}

function stopTimer() {
  if (timerId != null) clearInterval(timerId);
  timerId = null;
  timerFor = null;
}

/**
 * Notes the screen now on show. Every drawing, also one in place, makes the spot of the last
 * click briefly dead (unless the same control still shows there).
 */
function show(name) {
  screen = name;
  screenChanged();
}

/** Leaving the exam screen: a running session's countdown stops (the session stays). */
export function leaveRoom() {
  waiting = null;
  if (examRunning()) stopTimer();
  if (screen !== null) show(null);
}

/**
 * Forgets every exam of the learner before (another learner opens in this window): the session,
 * finished or not, its countdown, the past exam in review and the login window's check.
 */
export function forgetRoom() {
  leaveRoom();
  stopTimer();
  session = null;
  past = null;
  failedExam = null;
  login.checked = false;
}

/** Drops a finished session (the exam list does so before it draws). */
export function dropFinished() {
  if (session && session.done) session = null;
}

/**
 * Starts a session for exam number `n` in the current class and structure; false (and the slot
 * left as it was) when the room offers no such exam or the exam would be empty.
 */
function beginExam(n) {
  const no = examNo(n);
  if (no === null) return false;
  const predict = predictor(S.ans, P.q, Date.now(), S.cal);
  const e = startExam(no, { c: classRow(), mode: S.mode, predict });
  if (!e || !e.ids || !e.ids.length) return false;
  session = e;
  return true;
}

/** Finishes the session in the slot and, when it was running, shows the result. */
function endExam(timeout) {
  const e = session;
  stopTimer();
  const fin = finishExam(e, timeout);
  if (!fin) return;
  fileFinished(fin);
  drawRoom({ n: String(e.n) });
}

/**
 * Runs the 500 ms countdown of the session in the slot, which finishes the exam at its deadline.
 * One interval per session: a redraw finds it running and leaves it be.
 */
function tick() {
  if (timerId != null && timerFor === session) return;
  stopTimer();
  timerFor = session;
  timerId = setInterval(() => {
    const e = session;
    if (!e || e.done) {
      stopTimer();
      return;
    }
    const now = Date.now();
    screens.showTime(e, timeLeft(e, now));
    if (pastDeadline(e, now)) {
      closeModal();
      endExam(true);
    }
  }, 500);
}

/**
 * Answer `a` for question `id` of session `e`; false when none is taken. At or after the deadline
 * the answer is refused and the exam finishes as timed out.
 */
function answer(e, id, a) {
  if (giveAnswer(e, id, a)) return true;
  if (e === session && !e.done) {
    closeModal();
    endExam(true);
  }
  return false;
}

/** What the screens may ask of the controller. */
const room = {
  view: (p) => drawRoom(p),
  begin: beginExam,
  end: endExam,
  answer,
  tick,
  /** "Thi lại": back to the login window of the same exam, details already checked. */
  again(e) {
    const n = String(e.n);
    session = null;
    login.checked = true;
    waiting = null;
    show('login');
    drawLogin(n, login, room);
  },
  /** "Kết thúc": the session goes and the exam list shows. */
  close() {
    session = null;
    go(href.exams());
  },
};

/** Exam `p.n` in its one canonical text ("01" is exam 1; missing or empty, exam 1). */
export function canonicalExam(p) {
  const asked = p && p.n ? String(p.n) : '1';
  return examNo(asked) || asked;
}

/**
 * Draws the exam screen for `p.n`, or the login window when no matching session is in memory; a
 * number the room does not offer gets the login window with its refusal.
 */
export function drawRoom(p) {
  const n = canonicalExam(p);
  document.body.classList.add('exam-mode');
  installClickGuard();
  const e = session;
  if (
    !e ||
    String(e.n) !== n ||
    e.cls !== classRow().k ||
    e.mode !== S.mode ||
    !e.ids ||
    !e.ids.length
  ) {
    if (e) stopTimer();
    session = null;
    waiting = null;
    show('login');
    drawLogin(n, login, room);
    return;
  }
  show(e.done ? (e.reviewing ? 'review' : 'result') : 'exam');
  drawScreen(e, p, room);
}

const byId = (id) => (Object.prototype.hasOwnProperty.call(QBY, id) ? QBY[id] : undefined);

/** A finished exam reopened from the history, in review; kept apart from the exam session. */
let past = null;

/** What the review of a past exam may ask: drawing itself again, leaving, its wrong questions. */
const pastRoom = {
  view: (p) => drawPast(p),
  begin: () => false,
  answer: () => false,
  end: () => undefined,
  tick: () => undefined,
  again: () => undefined,
  close() {
    go(href.stats());
  },
  wrongSet(e) {
    go(href.study({ set: 'past', h: e.t }));
  },
};

/**
 * Draws the history entry finished at time `p.h` in the review of the exam room; false (nothing
 * drawn) when no entry of that time kept its exam.
 */
export function drawPast(p) {
  const h = findPast(S.history, p && p.h, byId);
  if (!h) return false;
  if (!past || past.t !== h.t) {
    const c = clsOf(h.cls);
    past = pastSession(h, spec(c, h.mode).pass, byId, (q) => !!q && isLiet(q, c));
  }
  document.body.classList.add('exam-mode');
  drawScreen(past, { h: String(h.t) }, pastRoom);
  return true;
}

/** Draws the answer review again when it is what shows (explanations have just arrived). */
export function refreshReviewScreen() {
  const e = session;
  if (e && e.done && e.reviewing) drawRoom({ n: String(e.n) });
}

