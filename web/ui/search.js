// Search page: questions of the whole bank by number or by words, accents and case ignored.
import { Q } from '../core/bank.js';
import { explainReady, explanationOf, foldedExplanationOf } from '../core/explain.js';
import { SHOW_MAX, searchBank } from '../core/pages-search.js';
import { esc } from './dom.js';
import { st } from './state.js';
import { qById } from './study.js';

// "Tìm cả trong giải thích", for the life of the page.
let inExplain = false;

const alsoExplain = (q) => foldedExplanationOf(q.id);

// `why`: the hit was found in its explanation only, which the card then shows.
function card(q, why) {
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
    '</div>' +
    (why ? '<div class="muted small hit-why">Giải thích: ' + esc(explanationOf(q.id)) + '</div>' : '') +
    '</a>'
  );
}

function run(input, cnt, res) {
  const wide = inExplain && explainReady();
  const { v, hits, only } = searchBank(input.value, Q, qById, wide ? alsoExplain : null);
  cnt.textContent = v === '' ? '' : hits.length + ' kết quả';
  let h = '';
  const n = Math.min(hits.length, SHOW_MAX);
  for (let k = 0; k < n; k++) h += card(hits[k], only.has(hits[k].id));
  res.innerHTML = h;
}

function switchHtml() {
  return (
    '<label class="row study-sw search-x"><input type="checkbox" id="sx"' +
    (inExplain ? ' checked' : '') +
    '> Tìm cả trong giải thích</label>'
  );
}

// The switch, once explanations are there; a new tick runs the search again.
function addSwitch(app, input, cnt, res) {
  if (!explainReady() || app.querySelector('#sx')) return;
  input.insertAdjacentHTML('afterend', switchHtml());
  app.querySelector('#sx').onchange = (e) => {
    inExplain = e.target.checked;
    run(input, cnt, res);
  };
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
  addSwitch(st.app, input, cnt, res);
  run(input, cnt, res);
  input.focus();
}

/** Adds the explanation switch to the search page on screen, keeping what was typed. */
export function refreshSearch() {
  const app = st.app;
  const input = app.querySelector('#s');
  const cnt = app.querySelector('#cnt');
  const res = app.querySelector('#res');
  if (!input || !cnt || !res) return;
  addSwitch(app, input, cnt, res);
  if (inExplain) run(input, cnt, res);
}
