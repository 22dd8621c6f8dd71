// Home dashboard: the class with its exam figures, the structure switch, tiles and chapter cards.
import { Q, CHAPTERS, bankQs, chapterOf, isLiet, roman } from '../../core/bank.js';
import { spec } from '../../core/classes.js';
import { tipCounts } from '../../core/explain.js';
import { S, progressOf } from '../../core/store.js';
import { setQuestions } from '../../core/study-sets.js';
import { passedCount, pct } from '../../core/figures.js';
import { esc } from '../dom.js';
import { dataNotice } from '../load-fail.js';
import { planCard, wirePlanCard } from './home-plan.js';
import { homeChanceCard } from './chance-cards.js';
import { classRow, pickClass } from '../frame.js';
import { st } from '../state.js';
import { structureSwitch, wireStructureSwitch } from '../structure-switch.js';
import { studyCtx } from '../class-sets.js';
import { href } from '../routes.js';
import { openSwitcher } from '../profile-switch.js';
import { profileName } from '../../core/profile-store.js';

function bar(ok, total) {
  return '<div class="bar"><i style="width:' + pct(ok, total) + '%"></i></div>';
}

/** One tile: a link card with icon, title, subtitle and, given a non-empty progress record, a bar. */
export function tile(href, icon, title, sub, prog) {
  let h =
    '<a class="card tile" href="' +
    esc(href) +
    '"><span class="ic">' +
    icon +
    '</span><b class="tt">' +
    esc(title) +
    '</b><span class="muted small">' +
    esc(sub) +
    '</span>';
  if (prog && prog.total) {
    h +=
      bar(prog.ok, prog.total) +
      '<span class="muted small">Đúng ' +
      prog.ok +
      '/' +
      prog.total +
      '</span>';
  }
  return h + '</a>';
}

function chapterCards(c, bank) {
  let h = '';
  for (const ch of CHAPTERS) {
    const qs = bank.filter((q) => chapterOf(q) === ch.id);
    if (!qs.length) continue;
    const p = progressOf(qs);
    const range = c.bank === 'A' || c.bank === 'B1' ? '' : ' · câu ' + ch.from + '–' + ch.to;
    h +=
      '<a class="card tile" href="' +
      href.study({ set: 'ch' + ch.id }) +
      '"><span class="muted small">Chương ' +
      roman(ch.id) +
      range +
      '</span><b>' +
      esc(ch.name) +
      '</b><span class="muted small">' +
      qs.length +
      ' câu · đúng ' +
      p.ok +
      ' · sai ' +
      p.bad +
      '</span>' +
      bar(p.ok, qs.length) +
      '</a>';
  }
  return h;
}

/** Renders the home dashboard. */
export function viewHome() {
  const c = classRow();
  const sp = spec(c, S.mode);
  const bank = bankQs(c);
  const liet = bank.filter((q) => isLiet(q, c));
  const isAll = c.bank !== 'A' && c.bank !== 'B1';
  const ctx = studyCtx();
  const wrong = setQuestions('wrong', ctx).length;
  // The same list as the study set "saved": every class's starred questions.
  const saved = setQuestions('saved', ctx).length;
  const passed = passedCount(S.exams, c.k, S.mode);
  const tc = tipCounts();

  let h = '';
  if (!Q.length) h += dataNotice();
  h +=
    '<section class="card hero"><h1 class="hero-cls"><span class="muted small">Đang ôn hạng</span> ' +
    '<span class="big">' +
    esc(c.k) +
    '</span></h1><div class="hero-body"><div><b>' +
    esc(c.desc) +
    '</b></div><div>Đề thi: <b>' +
    sp.n +
    ' câu</b> · <b>' +
    sp.t +
    ' phút</b> · đạt <b>' +
    sp.pass +
    '/' +
    sp.n +
    '</b> · có 1 câu điểm liệt</div><div class="muted small">Ngân hàng: ' +
    (isAll ? '600 câu (60 câu điểm liệt)' : bank.length + ' câu (' + liet.length + ' câu điểm liệt)') +
    '</div><div class="row home-who"><span>Học viên: <b>' +
    esc(profileName()) +
    '</b></span><button class="btn sm" id="chgWho">Đổi học viên</button></div>' +
    '<div class="row hero-acts"><button class="btn" id="chg">Đổi hạng</button>' +
    '<span class="muted">Cấu trúc đề:</span>' +
    structureSwitch() +
    '</div>' +
    (S.mode === 'y27'
      ? '<p class="muted small">Theo Thông tư 108/2026/TT-BCA, từ 01/3/2027 đề thi dài hơn. Bộ câu hỏi theo dạng mới chưa công bố nên chế độ này dùng bộ 600 câu hiện hành với đúng số câu, thời gian, điểm đạt mới; tỷ lệ các phần là dự kiến.</p>'
      : '') +
    '</div></section>';

  h += planCard(c, bank);
  h += homeChanceCard(c);

  h +=
    '<div class="grid g3 tiles">' +
    tile(href.study({ set: 'bank' }), '\u{1F4D8}', 'Ôn tập theo thứ tự', 'Từ câu đầu đến cuối ngân hàng hạng ' + c.k, progressOf(bank)) +
    tile(href.room(), '\u{1F5A5}\u{FE0F}', 'Vào phòng thi', 'Giao diện giống phần mềm sát hạch') +
    tile(href.exam('r'), '\u{1F3B2}', 'Thi đề ngẫu nhiên', 'Mỗi lần một đề mới, đúng cấu trúc hạng ' + c.k) +
    tile(href.exams(), '\u{1F4DD}', 'Thi thử 20 đề', 'Đã đạt ' + passed + '/20 đề · có đề ngẫu nhiên') +
    tile(href.study({ set: 'liet' }), '\u{26A0}\u{FE0F}', 'Câu điểm liệt', liet.length + ' câu – sai là trượt', progressOf(liet)) +
    tile(href.study({ set: 'wrong' }), '\u{274C}', 'Câu đang làm sai', wrong + ' câu cần ôn lại') +
    tile(href.study({ set: 'saved' }), '\u{2605}', 'Câu đã lưu', saved + ' câu') +
    tile(href.search(), '\u{1F50E}', 'Tra cứu câu hỏi', 'Tìm theo số câu hoặc từ khóa') +
    tile(href.study({ set: 'all' }), '\u{1F4DA}', 'Toàn bộ 600 câu', 'Câu 1 – 600', progressOf(Q)) +
    tile(href.stats(), '\u{1F4CA}', 'Thống kê', 'Tiến độ và lịch sử thi') +
    tile(href.about(), '\u{2139}\u{FE0F}', 'Cấu trúc đề & hướng dẫn', 'Bảng cấu trúc đề các hạng, cài lên điện thoại') +
    (tc.tips ? tile(href.tips(), '\u{1F4A1}', 'Mẹo ghi nhớ', tc.tips + ' mẹo cho ' + tc.questions + ' câu') : '') +
    '</div>';

  h +=
    '<section class="card chapters"><h2>Ôn tập theo chương</h2><div class="grid g2">' +
    chapterCards(c, bank) +
    '</div></section>';

  st.app.innerHTML = h;
  st.app.querySelector('#chg').onclick = () => pickClass();
  st.app.querySelector('#chgWho').onclick = () => openSwitcher();
  wireStructureSwitch(st.app, () => viewHome());
  wirePlanCard(st.app, () => viewHome());
}
