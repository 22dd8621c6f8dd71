// Printable pages: the study lists (critical, wrong and saved questions of the current class)
// and a finished exam's result on one page. On screen a bar offers "In" and the way back; in
// print only the content shows.
import { imgSrc, isLiet } from '../../core/bank.js';
import { clsOf } from '../../core/classes.js';
import { explanationOf } from '../../core/explain.js';
import { printable, wrongOf } from '../../core/print-list.js';
import { S } from '../../core/store.js';
import { esc } from '../dom.js';
import { displayName, examLabel, fmtTime, sbdShown } from '../examroom/helpers.js';
import { classRow } from '../frame.js';
import { st } from '../state.js';
import { qById, setList, setName } from '../class-sets.js';
import { go, href } from '../routes.js';

/** One compact item: number, text, small illustration, the options with the correct one marked. */
function item(q, c) {
  let h =
    '<article class="pr-item" data-id="' +
    q.id +
    '"><div class="pr-head"><b>Câu ' +
    q.id +
    '</b>' +
    (isLiet(q, c) ? ' <span class="badge liet">Điểm liệt</span>' : '') +
    '</div><div class="pr-body"><div class="pr-main"><p class="pr-text">' +
    esc(q.text) +
    '</p><ol class="pr-ans">';
  q.answers.forEach((a, j) => {
    const right = j + 1 === q.correct;
    h += '<li' + (right ? ' class="ok">✔ ' : '>') + esc(a) + '</li>';
  });
  h += '</ol>';
  const w = explanationOf(q.id);
  if (w) h += '<p class="pr-why"><b>Giải thích:</b> ' + esc(w) + '</p>';
  h += '</div>';
  if (q.img) {
    h += '<img class="pr-img" src="' + esc(imgSrc(q)) + '" alt="Hình minh họa câu ' + q.id + '">';
  }
  return h + '</div></article>';
}

/** A wrong question of a result, shorter: its place, text, the correct answer and the one chosen. */
function wrongItem(q, c, { pos, chosen }) {
  return (
    '<article class="pr-item pr-short" data-id="' +
    q.id +
    '"><b>Câu ' +
    pos +
    ' (câu ' +
    q.id +
    ')</b>' +
    (isLiet(q, c) ? ' <span class="badge liet">Điểm liệt</span>' : '') +
    ' ' +
    esc(q.text) +
    '<div class="pr-line"><span class="ok">✔ ' +
    esc(q.answers[q.correct - 1]) +
    '</span>' +
    (chosen
      ? ' <span class="bad">✘ ' + esc(q.answers[chosen - 1] ?? 'đáp án ' + chosen) + '</span>'
      : ' <span class="pr-chosen">Chưa trả lời</span>') +
    '</div></article>'
  );
}

function bar() {
  return (
    '<div class="row phead no-print"><button class="btn sm ghost" id="prBack">← Quay lại</button>' +
    '<span class="spacer"></span><button class="btn pri" id="prGo">In</button></div>'
  );
}

function listPage(set) {
  const c = classRow();
  const qs = setList(set);
  let h =
    bar() +
    '<section class="print-sheet"><h1>' +
    esc(setName(set)) +
    // A teacher's class may hold learners of several classes.
    (set === 'class' ? '' : ' – hạng ' + esc(c.k)) +
    '</h1><p class="muted small">' +
    qs.length +
    ' câu · đáp án đúng đánh dấu ✔</p>';
  if (!qs.length) h += '<p>Chưa có câu nào trong mục này.</p>';
  for (const q of qs) h += item(q, c);
  return h + '</section>';
}

function resultPage(e) {
  if (!e || !e.done || !e.result) {
    return (
      bar() +
      '<section class="print-sheet"><h1>Kết quả thi</h1><p>Không có bài thi nào vừa làm xong để in.</p></section>'
    );
  }
  const r = e.result;
  const c = clsOf(e.cls);
  const wrong = wrongOf(e, (id) => qById(id)?.correct);
  const kv = (label, value) => '<tr><th>' + label + '</th><td>' + value + '</td></tr>';
  let h =
    bar() +
    '<section class="print-sheet pr-result"><h1>Kết quả thi thử lý thuyết</h1><table class="pr-kv">' +
    kv('Số báo danh', esc(sbdShown(S))) +
    kv('Họ tên', esc(displayName(S))) +
    kv('Hạng GPLX', esc(e.cls)) +
    kv('Đề thi', esc(examLabel(e.n)) + (e.mode === 'y27' ? ' (cấu trúc từ 01/3/2027)' : '')) +
    kv('Thời gian làm', fmtTime(r.used) + (r.timeout ? ' (hết giờ)' : '')) +
    kv('Số câu đúng', r.score + '/' + r.total + ' (yêu cầu ' + e.pass + ')') +
    kv('Kết quả', '<b class="' + (r.pass ? 'pr-pass">ĐẠT' : 'pr-fail">KHÔNG ĐẠT') + '</b>' + (r.lietWrong ? ' – sai câu điểm liệt' : '')) +
    '</table><h2>Câu trả lời sai hoặc chưa trả lời (' +
    wrong.length +
    ')</h2><div class="pr-items">';
  for (const w of wrong) {
    const q = qById(w.id);
    if (q) h += wrongItem(q, c, w);
  }
  return h + '</div></section>';
}

/** The print route: `p.set` is a study set with a list, or "result" for `session`'s result. */
export function viewPrint(p, session) {
  const set = p.set === 'result' ? 'result' : printable(p.set) ? p.set : 'liet';
  document.body.classList.add('print-page');
  st.app.innerHTML = set === 'result' ? resultPage(session) : listPage(set);
  st.app.querySelector('#prGo').onclick = () => window.print();
  st.app.querySelector('#prBack').onclick = () => {
    go(set === 'result' ? href.exams() : href.study({ set }), { back: true });
  };
}
