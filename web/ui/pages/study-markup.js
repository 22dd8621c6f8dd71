// Study mode's markup: the question card, the number grid, the page's header and its question
// column, and the page of an empty set.
import { isLiet, imgSrc } from '../../core/bank.js';
import { clsOf } from '../../core/classes.js';
import { explainReady } from '../../core/explain.js';
import { S, showExplain } from '../../core/store.js';
import { printable } from '../../core/print-list.js';
import { esc } from '../dom.js';
import { explainBox } from '../explain-box.js';
import { classRow } from '../frame.js';
import { setName } from '../class-sets.js';
import { href } from '../routes.js';

/** The HTML of a question card. */
export function renderQuestion(q, { sel, reveal, lock, cls: ck } = {}) {
  const c = ck ? clsOf(ck) : classRow();
  const saved = Array.isArray(S.saved) && S.saved.includes(q.id);
  let h =
    '<div class="card qcard" tabindex="-1"><div class="qhead"><span class="qno">Câu ' +
    q.id +
    '</span>' +
    (isLiet(q, c) ? '<span class="badge liet">Điểm liệt</span>' : '') +
    '<span class="spacer"></span><button class="star' +
    (saved ? ' on' : '') +
    '" id="starBtn" title="Lưu câu này" aria-label="Lưu câu này" aria-pressed="' +
    saved +
    '">★</button></div><div class="qtext">' +
    esc(q.text) +
    '</div>';
  if (q.img) {
    h +=
      '<img class="qimg" src="' +
      esc(imgSrc(q)) +
      '" alt="Hình minh họa câu ' +
      q.id +
      '" loading="lazy">';
  }
  h += '<div class="answers">';
  q.answers.forEach((a, j) => {
    const k = j + 1;
    let state = '';
    if (reveal) {
      if (k === q.correct) state = ' ok';
      else if (k === sel) state = ' bad';
    }
    h +=
      '<button class="ans' +
      state +
      '" data-k="' +
      k +
      '"' +
      (lock ? ' disabled' : '') +
      '><span class="k">' +
      k +
      '</span><span>' +
      esc(a) +
      '</span></button>';
  });
  return h + '</div></div>';
}

// Buttons per block of the grid: on wide screens a block out of the panel's view is neither
// styled nor laid out (content-visibility), so a 600-button grid costs what its visible part does.
const BLOCK = 50;

/** The number grid of visit `rs`, its buttons with class names `classes`. */
export function numGrid(rs, classes) {
  let h = '';
  for (let k = 0; k < rs.ids.length; k++) {
    const id = rs.ids[k];
    if (k % BLOCK === 0) h += (k ? '</div>' : '') + '<div class="qblock">';
    h +=
      '<button class="' +
      classes[k] +
      '" data-i="' +
      k +
      '" title="Câu ' +
      id +
      '" tabindex="' +
      (k === rs.i ? 0 : -1) +
      '">' +
      id +
      '</button>';
  }
  return rs.ids.length ? h + '</div>' : h;
}

/** The page's header: home link, the set's name, print, the switches and the jump box. */
export function header(rs) {
  return (
    '<a class="btn sm ghost" href="' + href.home() + '">← Trang chủ</a><h1 tabindex="-1">' +
    esc(setName(rs.set)) +
    '</h1><button class="skip" id="skipQ">Đến câu hỏi</button>' +
    (printable(rs.set) ? '<a class="btn sm ghost" id="prList" href="' + esc(href.print(rs.set)) + '">In danh sách</a>' : '') +
    '<span class="spacer"></span><label class="row study-sw"><input type="checkbox" id="study"' +
    (rs.study ? ' checked' : '') +
    '> Hiện sẵn đáp án</label>' +
    (explainReady()
      ? '<label class="row study-sw"><input type="checkbox" id="expl"' +
        (showExplain() ? ' checked' : '') +
        '> Hiện giải thích</label>'
      : '') +
    '<label class="row study-jump">Đến câu <input class="jump" id="jump" type="number" min="1" max="600" placeholder="số"></label>'
  );
}

/** The question column of visit `rs` on question `q`: the card, the feedback, the moves. */
export function column(rs, q) {
  const sel = rs.picked[q.id];
  const picked = sel !== undefined;
  let h = renderQuestion(q, {
    sel,
    reveal: rs.study || picked,
    lock: picked && !rs.study,
    cls: rs.badge,
  });
  if (picked) {
    h +=
      sel === q.correct
        ? '<div class="feedback ok" tabindex="-1">✔ Chính xác!</div>'
        : '<div class="feedback bad" tabindex="-1">✘ Chưa đúng. Đáp án đúng là ' + q.correct + '.</div>';
  }
  if ((rs.study || picked) && showExplain()) h += explainBox(q.id);
  return (
    h +
    '<div class="qnav"><button class="btn" id="prev"' +
    (rs.i === 0 ? ' disabled' : '') +
    '>← Câu trước</button><span class="spacer"></span><span class="muted small qpos">' +
    (rs.i + 1) +
    ' / ' +
    rs.ids.length +
    '</span><span class="spacer"></span>' +
    (picked ? '<button class="btn sm ghost" id="redo">Làm lại câu này</button>' : '') +
    '<button class="btn pri" id="next"' +
    (rs.i === rs.ids.length - 1 ? ' disabled' : '') +
    '>Câu sau →</button></div><p class="muted small desk-only">Phím tắt: 1–4 chọn đáp án · ← → chuyển câu · S lưu câu</p>'
  );
}

/** The page of visit `rs` when its set holds no question (today's, once done). */
export function emptyPage(rs) {
  return rs.set === 'today'
    ? '<div class="card empty"><h1 tabindex="-1">' +
        esc(setName(rs.set)) +
        '</h1><p>Hôm nay đã ôn xong. Hẹn gặp lại ngày mai!</p><a class="btn pri" href="' +
        href.study({ set: 'bank' }) +
        '">Ôn toàn bộ ngân hàng câu</a> <a class="btn" href="' +
        href.home() +
        '">Về trang chủ</a></div>'
    : '<div class="card empty"><h1 tabindex="-1">' +
        esc(setName(rs.set)) +
        '</h1><p>Chưa có câu nào trong mục này.</p><a class="btn pri" href="' +
        href.home() +
        '">Về trang chủ</a></div>';
}
