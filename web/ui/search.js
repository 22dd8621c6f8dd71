// Search page: questions of the whole bank by number or by words, accents and case ignored.
import { Q } from '../core/bank.js';
import { SHOW_MAX, searchBank } from '../core/pages-search.js';
import { esc } from './dom.js';
import { st } from './state.js';
import { qById } from './study.js';

function card(q) {
  return (
    '<a class="card" href="#/review?set=all&amp;q=' +
    q.id +
    '"><div class="row"><b>Câu ' +
    q.id +
    '</b>' +
    (q.liet ? '<span class="badge liet">Điểm liệt</span>' : '') +
    (q.img ? '<span class="badge info">Có hình</span>' : '') +
    '</div><div>' +
    esc(q.text) +
    '</div><div class="muted small">Đáp án đúng: ' +
    esc(q.answers[q.correct - 1]) +
    '</div></a>'
  );
}

function run(input, cnt, res) {
  const { v, hits } = searchBank(input.value, Q, qById);
  cnt.textContent = v === '' ? '' : hits.length + ' kết quả';
  let h = '';
  const n = Math.min(hits.length, SHOW_MAX);
  for (let k = 0; k < n; k++) h += card(hits[k]);
  res.innerHTML = h;
}

/** Renders the search page; p.s prefills the query. */
export function viewSearch(p = {}) {
  st.app.innerHTML =
    '<div class="row phead"><a class="btn sm ghost" href="#/home">← Trang chủ</a><h1>Tra cứu câu hỏi</h1></div>' +
    '<input id="s" class="search" type="text" placeholder="Nhập số câu (vd: 125) hoặc từ khóa (vd: nồng độ cồn, vòng xuyến...)" value="' +
    esc(p.s) +
    '" autofocus><p id="cnt" class="muted small"></p><div id="res" class="list-q"></div>';
  const input = st.app.querySelector('#s');
  const cnt = st.app.querySelector('#cnt');
  const res = st.app.querySelector('#res');
  input.addEventListener('input', () => run(input, cnt, res));
  run(input, cnt, res);
  input.focus();
}
