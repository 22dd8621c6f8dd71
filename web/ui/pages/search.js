// Search page: questions of the whole bank by number or by words, accents and case ignored.
import { Q, imgSrc } from '../../core/bank.js';
import { explainReady, explanationOf, foldedExplanationOf } from '../../core/explain.js';
import { SHOW_MAX, searchBank } from '../../core/search.js';
import { esc } from '../dom.js';
import { st } from '../state.js';
import { qById } from '../class-sets.js';
import { entryState, href, keepEntryState } from '../routes.js';

// "Tìm cả trong giải thích", for the life of the page.
let inExplain = false;

const alsoExplain = (q) => foldedExplanationOf(q.id);

// `why`: the hit was found in its explanation only, which the card then shows.
function card(q, why) {
  return (
    '<a class="card" href="' +
    esc(href.study({ set: 'all', q: q.id })) +
    '">' +
    (q.img ? '<img class="thumb" src="' + esc(imgSrc(q)) + '" alt="" loading="lazy" width="64" height="64">' : '') +
    '<div class="row"><b>Câu ' +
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

// The search on screen is kept in its own history entry (text and scroll position), so that
// coming back to that entry shows it as it was left. The address is not touched.
const KEEP = 'vexaroSearch';

function kept() {
  const s = entryState();
  return s && s[KEEP] && typeof s[KEEP].v === 'string' ? s[KEEP] : null;
}

// The clicked hit is kept with its place in the window: the cards above it may not have been
// laid out yet when the page is drawn again, so the hit, not the scroll offset, is the anchor.
function keep(input, link) {
  const s = entryState() || {};
  const hit = link && link.closest('#res > a');
  const at = { v: input.value, y: window.scrollY };
  if (hit) {
    at.q = hit.getAttribute('href');
    at.top = hit.getBoundingClientRect().top;
  }
  // A history that refuses the state: back shows a fresh search.
  keepEntryState({ ...s, [KEEP]: at });
}

// The cards are laid out only once they come into view (content-visibility), and then take
// their real heights: the cards around the hit are laid out at once, and the hit is put back in
// place again for the next few frames in case the ones further up still move it.
function restore(back, res) {
  const hit = back.q ? Array.from(res.children).find((a) => a.getAttribute('href') === back.q) : null;
  if (!hit || typeof back.top !== 'number') {
    window.scrollTo(0, Number(back.y) || 0);
    return;
  }
  // The cards that may show around the hit are laid out now, with their real heights.
  const cards = Array.from(res.children);
  const at = cards.indexOf(hit);
  for (const c of cards.slice(Math.max(0, at - 12), at + 12)) c.style.contentVisibility = 'visible';
  let frames = 6;
  const place = () => {
    if (!hit.isConnected) return;
    const off = hit.getBoundingClientRect().top - back.top;
    if (Math.abs(off) >= 1) window.scrollBy(0, off);
    if (--frames > 0) requestAnimationFrame(place);
  };
  place();
}

/** Renders the search page; p.s prefills the query, the kept search of this entry wins. */
export function viewSearch(p = {}) {
  const back = kept();
  st.app.innerHTML =
    '<div class="row phead"><a class="btn sm ghost" href="' + href.home() + '">← Trang chủ</a><h1>Tra cứu câu hỏi</h1></div>' +
    '<input id="s" class="search" type="text" placeholder="Nhập số câu (vd: 125) hoặc từ khóa (vd: nồng độ cồn, vòng xuyến...)" value="' +
    esc(back ? back.v : p.s) +
    '" autofocus><p id="cnt" class="muted small" aria-live="polite"></p><div id="res" class="list-q"></div>';
  const input = st.app.querySelector('#s');
  const cnt = st.app.querySelector('#cnt');
  const res = st.app.querySelector('#res');
  input.addEventListener('input', () => run(input, cnt, res));
  addSwitch(st.app, input, cnt, res);
  // Leaving by a link of the page: the entry keeps what is on screen.
  for (const el of [res, st.app.querySelector('.phead')]) {
    el.addEventListener('click', (e) => {
      const a = e.target.closest('a');
      if (a) keep(input, a);
    });
  }
  run(input, cnt, res);
  input.focus({ preventScroll: true });
  if (back) restore(back, res);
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
