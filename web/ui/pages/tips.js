// The memory tips page: the tips by chapter, each a link to the study set of its questions.
import { CHAPTERS, roman } from '../../core/chapters.js';
import { exceptionLines, tipsByChapter } from '../../core/explain.js';
import { esc } from '../dom.js';
import { st } from '../state.js';
import { href } from '../routes.js';

/** The study-mode address of tip `n`. */
function tipHref(n) {
  return href.study({ set: 'tip', tip: n });
}

function tipCard(n, t) {
  const ids = t.ids.slice().sort((a, b) => a - b);
  return (
    '<a class="card tipc" href="' +
    esc(tipHref(n)) +
    '"><b>' +
    esc(t.title) +
    '</b><span>' +
    esc(t.text) +
    '</span>' +
    exceptionLines(t)
      .map((line) => '<span class="tip-ex small">' + esc(line) + '</span>')
      .join('') +
    '<span class="muted small">' +
    ids.length +
    ' câu: ' +
    esc(ids.join(', ')) +
    '</span></a>'
  );
}

/** Renders the tips page. */
export function viewTips() {
  const groups = tipsByChapter();
  let h =
    '<div class="row phead"><a class="btn sm ghost" href="' + href.home() + '">← Trang chủ</a><h1>Mẹo ghi nhớ</h1></div>';
  if (!groups.length) {
    h += '<div class="card empty"><p>Chưa có mẹo nào.</p><a class="btn pri" href="' + href.home() + '">Về trang chủ</a></div>';
  }
  for (const g of groups) {
    const ch = CHAPTERS.find((c) => c.id === g.ch);
    h +=
      '<section class="card tips-ch"><h2>' +
      (ch ? 'Chương ' + roman(ch.id) + ': ' + esc(ch.name) : 'Mẹo khác') +
      '</h2><div class="tips-list">';
    for (const { n, tip } of g.tips) h += tipCard(n, tip);
    h += '</div></section>';
  }
  st.app.innerHTML = h;
}
