// What a part of the app that failed to load leaves on screen: a notice saying what failed, with
// "Thử lại", which loads it again in the page (no reload). Each kind of failure registers what its
// retry does: the question data (the start), a page's script (the router), the exam screen (the
// exam room's controller).
import { Q } from '../core/bank.js';
import { esc } from './dom.js';
import { st } from './state.js';

/** The notice of the missing question data, as the home page has always said it. */
export const DATA_MISSING = 'Chưa nạp dữ liệu câu hỏi.';

/** kind → what "Thử lại" does. */
const retries = new Map();
let wired = false;

/** Registers `fn` as the retry of failures of `kind` ('data', 'page', 'exam'). */
export function onRetry(kind, fn) {
  retries.set(kind, fn);
  if (wired) return;
  wired = true;
  document.addEventListener('click', (e) => {
    const b = e.target instanceof Element ? e.target.closest('[data-retry]') : null;
    const fn = b && retries.get(b.dataset.retry);
    if (fn) fn();
  });
}

/** Whether the question data script has run or failed and left the bank empty. */
export function dataMissing() {
  return st.dataIn && !Q.length;
}

/**
 * The notice of a failure of `kind` reading `text`, with its retry button: an alert that takes the
 * focus when the screen is drawn (`data-focus`). `cls` and `btn` give the look (the exam room's).
 */
export function failNotice(kind, text, { cls = 'notice', btn = 'btn sm' } = {}) {
  return (
    '<div class="' +
    cls +
    ' load-fail" role="alert" tabindex="-1" data-focus><span>' +
    esc(text) +
    '</span> <button class="' +
    btn +
    '" type="button" data-retry="' +
    kind +
    '">Thử lại</button></div>'
  );
}

/** The notice of the missing question data. */
export const dataNotice = (opts) => failNotice('data', DATA_MISSING, opts);

/** The text of the failure of script `file` that draws `what` ("trang này", "màn hình thi"). */
export const scriptFailed = (what, file) =>
  'Không tải được ' + what + ' (tệp ' + file + '). Kiểm tra kết nối mạng rồi bấm "Thử lại".';
