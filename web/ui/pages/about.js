// Guide page: exam structure of every class, sources, install help and the author card.
import { CLASSES, spec, distFor } from '../../core/classes.js';
import { tipCounts } from '../../core/explain.js';
import { bankSizeText, compositionText, specText } from '../../core/figures.js';
import { AUTHOR, PHONE_DISPLAY, PHONE_TEL } from '../../brand.js';
import { underLauncher } from '../../core/host.js';
import { esc } from '../dom.js';
import { st } from '../state.js';
import { href, servedFrom } from '../routes.js';
import { savesFail } from '../save-alert.js';

function structureRows() {
  let h = '';
  for (const c of CLASSES) {
    h +=
      '<tr><td><b>' +
      esc(c.k) +
      '</b></td><td>' +
      bankSizeText(c.bank) +
      '</td><td>' +
      specText(spec(c, 'now')) +
      '</td><td>' +
      specText(spec(c, 'y27')) +
      '</td><td class="desk-only small">' +
      esc(compositionText(distFor(c, 'now'))) +
      '</td></tr>';
  }
  return h;
}

/**
 * The author card: the name and, when a number is set, its telephone link (`tel` is the whole
 * link, "tel:" and the digits) showing the dotted display form.
 */
export function authorCard(author = AUTHOR, display = PHONE_DISPLAY, tel = PHONE_TEL) {
  const phone =
    display && tel
      ? '<br>Điện thoại liên hệ: <a href="' + esc(tel) + '"><b>' + esc(display) + '</b></a>'
      : '';
  return (
    '<section class="card"><h2>Tác giả</h2><div class="author big"><span class="avatar av-lg" role="img" aria-label="' +
    esc(author) +
    '"></span><p><b>' +
    esc(author) +
    '</b>' +
    phone +
    '</p></div></section>'
  );
}

/**
 * The computer line of the install help: under the launcher it is the program itself; opened
 * from disk, the page's own file; on a web server there is no file to open, only the address.
 */
function desktopHelp(launcher, fromDisk) {
  if (launcher)
    return '<p><b>Máy tính:</b> chương trình bạn đang dùng chính là tệp chạy <i>Vexaro</i> (trên Windows là <i>Vexaro.exe</i>): mở tệp đó là dùng được ngay, không cần mạng, không cần cài thêm qua trình duyệt.</p>';
  return fromDisk
    ? '<p><b>Máy tính:</b> mở file <i>index.html</i> bằng Chrome/Edge là dùng được ngay, không cần mạng. Khi mở qua địa chỉ web, bấm biểu tượng cài đặt trên thanh địa chỉ để cài như phần mềm.</p>'
    : '<p><b>Máy tính:</b> mở trang này bằng Chrome/Edge rồi bấm biểu tượng cài đặt trên thanh địa chỉ để cài như phần mềm.</p>';
}

/** Renders the guide page. */
export function viewAbout() {
  const from = servedFrom();
  const launcher = underLauncher(from.protocol, from.port);
  st.app.innerHTML =
    '<div class="row phead"><a class="btn sm ghost" href="' + href.home() + '">← Trang chủ</a><h1>Cấu trúc đề &amp; hướng dẫn</h1></div>' +
    '<section class="card scroll-x" tabindex="0" role="region" aria-labelledby="guideT"><h2 id="guideT">Cấu trúc đề thi lý thuyết các hạng</h2><table class="tbl guide"><thead><tr>' +
    '<th>Hạng</th><th>Ngân hàng</th><th>Thi trước 01/3/2027</th><th>Thi từ 01/3/2027</th><th class="desk-only">Cơ cấu đề hiện hành</th>' +
    '</tr></thead><tbody>' +
    structureRows() +
    '</tbody></table><p class="muted small">Nguồn: Công văn 2262/CSGT-P5 ngày 07/5/2025 của Cục CSGT (bộ 600 câu, nhóm 250 câu hạng A1, A; 300 câu hạng B1; 60 câu điểm liệt); Thông tư 12/2025/TT-BCA; Thông tư 108/2026/TT-BCA (đề thi từ 01/3/2027). Bài thi đạt khi đủ số câu đúng và không sai câu điểm liệt.</p>' +
    (tipCounts().tips
      ? '<p class="small guide-tips">Mỗi câu có giải thích khi ôn tập; các mẹo ghi nhớ theo chương ở trang <a href="' + href.tips() + '">Mẹo ghi nhớ</a>.</p>'
      : '') +
    '</section>' +
    '<section class="card"><h2>Cài lên điện thoại và máy tính</h2>' +
    '<p><b>Android (Chrome):</b> mở trang → menu ⋮ → <i>Thêm vào màn hình chính</i> / <i>Cài đặt ứng dụng</i>.</p>' +
    '<p><b>iPhone (Safari):</b> mở trang → nút Chia sẻ → <i>Thêm vào MH chính</i>.</p>' +
    desktopHelp(launcher, from.protocol === 'file:') +
    '<p class="muted small">Sau lần mở đầu tiên, ứng dụng chạy được khi không có mạng.' +
    (savesFail() ? '' : ' Tiến độ ôn tập lưu riêng trên từng thiết bị.') +
    '</p>' +
    (st.deferredPrompt && !launcher ? '<button class="btn pri" id="install">Cài ứng dụng ngay</button>' : '') +
    '</section>' +
    '<section class="card"><h2>Dành cho giáo viên</h2><p class="small">Giáo viên lớp lý thuyết gom tệp tiến độ hoặc mã chuyển tiến độ của học viên để xem cả lớp trên một bảng ở trang <a href="' +
    href.roster() +
    '">Lớp học</a>. Dữ liệu lớp chỉ lưu trên thiết bị của giáo viên.</p></section>' +
    authorCard();

  const btn = st.app.querySelector('#install');
  if (btn) {
    btn.onclick = () => {
      const ev = st.deferredPrompt;
      st.deferredPrompt = null;
      btn.disabled = true;
      if (ev && typeof ev.prompt === 'function') {
        try {
          const r = ev.prompt();
          if (r && typeof r.catch === 'function') r.catch(() => {});
        } catch {
          /* the browser refused: nothing to show */
        }
      }
    };
  }
}
