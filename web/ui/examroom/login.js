// The exam-room login window: class and exam choice, candidate check, entry into the exam. The
// window's state and the start of a session belong to the controller (room.js).
import { AUTHOR, PHONE_DISPLAY } from '../../brand.js';
import { CLASSES, NUM_EXAMS, isMoto, spec } from '../../core/classes.js';
import { examNo } from '../../core/results.js';
import { S, setCandidate, setClass, setLastExam } from '../../core/store.js';
import { $, esc, focusOn, modalOpen } from '../dom.js';
import { classRow, updatePill } from '../frame.js';
import { currentPage, go, href } from '../routes.js';
import { st } from '../state.js';
import { screenChanged } from '../click-guard.js';
import { dataMissing, dataNotice } from '../load-fail.js';
import { displayName } from './helpers.js';
import { SILHOUETTE } from './silhouette.js';
import { profileName } from '../../core/profile-store.js';
import { openSwitcher } from '../profile-switch.js';

const MOTO_TITLE = 'Mô tô hạng A1, A, B1';
const CAR_TITLE = 'Ô tô hạng B, C1, C, D1, D2, D, BE, C1E, CE, D1E, D2E, DE';
const BAD_NUMBER = 'Đề số không hợp lệ: chọn đề từ 1 đến 20 hoặc đề ngẫu nhiên.';

/**
 * Options of the exam selector for exam number `n`: the random exam and the fixed ones; a number
 * the room does not offer gets a blank first entry, so that the selector never shows an exam
 * that is not the one on offer.
 */
function examOptions(n) {
  const x = examNo(n);
  const opt = (v, label) =>
    '<option value="' + esc(v) + '"' + (x === String(v) ? ' selected' : '') + '>' + label + '</option>';
  let out = x === null ? '<option value="" selected disabled>— Chọn đề —</option>' : '';
  out += opt('r', '🎲 Đề ngẫu nhiên');
  for (let i = 1; i <= NUM_EXAMS; i++) out += opt(i, 'Đề số ' + i);
  return out;
}

function html(n, c, f, checked, alert) {
  const moto = isMoto(c.k);
  let clsOpts = '';
  for (const r of CLASSES) {
    clsOpts +=
      '<option value="' +
      esc(r.k) +
      '"' +
      (r.k === c.k ? ' selected' : '') +
      '>' +
      esc(r.k) +
      '</option>';
  }
  const deOpts = examOptions(n);
  const dash = '<b>-</b>';
  const name = checked
    ? '<b class="lg-name">' + esc(displayName(S)) + '</b>'
    : '<input id="lgName" maxlength="40" placeholder="(không bắt buộc)" value="' +
      esc(S.name || '') +
      '">';
  const credit = esc(AUTHOR) + (PHONE_DISPLAY ? ' · ĐT ' + esc(PHONE_DISPLAY) : '');
  return (
    '<div class="lg-desk"><div class="lg-win">' +
    '<div class="lg-title"><span role="heading" aria-level="1">Thi trắc nghiệm lý thuyết ' +
    (moto ? MOTO_TITLE : CAR_TITLE) +
    ' trên máy vi tính</span><a class="lg-x" href="' + href.home() + '" title="Đóng – về phần ôn tập">×</a></div>' +
    '<div class="lg-banner"><span class="avatar lg-av"></span><div class="lg-bt">' +
    '<div class="lg-cap">PHẦN MỀM TỰ LUYỆN</div><div class="lg-prod">VEXARO</div>' +
    '<div class="lg-cred">' +
    credit +
    '</div></div><span class="lg-flag" aria-hidden="true"></span></div>' +
    '<div class="lg-bar">SÁT HẠCH CẤP GPLX ' +
    (moto ? 'MÔ TÔ' : 'Ô TÔ') +
    '</div>' +
    '<div class="lg-panel">' +
    alert +
    '<div class="lg-form">' +
    '<label for="lgCls">Hạng GPLX:</label><select id="lgCls">' +
    clsOpts +
    '</select>' +
    '<label for="lgDe">Đề thi:</label><select id="lgDe">' +
    deOpts +
    '</select>' +
    '<label for="lgSbd">Số báo danh:</label><div class="lg-sbd"><input id="lgSbd" maxlength="6" value="' +
    esc(S.sbd || '') +
    '"><button class="lg-chk" id="lgChk"><span class="lg-ico"></span><span>Kiểm tra<br>thông tin</span></button></div>' +
    '</div>' +
    '<div class="lg-who"><div class="lg-photo">' +
    SILHOUETTE +
    '</div><div class="lg-info">' +
    '<span>Loại GPLX:</span>' +
    (checked ? '<b>' + esc(c.k) + '</b>' : dash) +
    '<span>Họ và tên:</span>' +
    name +
    '<span>Số câu hỏi:</span>' +
    (checked ? '<b>' + f.n + ' câu</b>' : dash) +
    '<span>Thời gian:</span>' +
    (checked ? '<b>' + f.t + ' phút</b>' : dash) +
    '<span>Điểm đạt:</span>' +
    (checked ? '<b>' + f.pass + '/' + f.n + ', không sai câu điểm liệt</b>' : dash) +
    '</div></div>' +
    '<div class="lg-act">' +
    (checked ? '<span class="lg-state">CHƯA THI</span>' : '<span></span>') +
    '<button class="lg-btn' +
    (checked ? ' on' : '') +
    '" id="lgGo" data-focus>' +
    (checked ? '<span class="lg-box"></span>Vào thi' : 'Đăng nhập') +
    '</button><a class="lg-btn" href="' + href.home() + '">Hủy bỏ</a></div>' +
    (examNo(n) === null ? '<div class="lg-err" role="alert">' + BAD_NUMBER + '</div>' : '') +
    '<div class="lg-rand"><button class="lg-btn lg-big" id="lgRand">🎲 THI ĐỀ NGẪU NHIÊN</button>' +
    '<span>Rút ngẫu nhiên ' +
    f.n +
    ' câu đúng cấu trúc đề hạng ' +
    esc(c.k) +
    ', mỗi lần thi một đề khác.</span></div>' +
    '<div class="lg-links"><a href="' + href.home() + '">📘 Ôn tập 600 câu</a><a href="' + href.exams() +
    '">📝 Danh sách 20 đề</a><a href="' + href.study({ set: 'liet' }) + '">⚠ Câu điểm liệt</a><a href="' +
    href.stats() + '">📊 Thống kê</a><button class="lg-who-btn" id="lgWho">👤 Học viên: ' + esc(profileName()) + ' (đổi)</button></div>' +
    '</div></div>' +
    '<div class="lg-note">Phần mềm tự luyện – không phải phần mềm sát hạch chính thức. Đề gồm ' +
    f.n +
    ' câu theo cấu trúc ' +
    (S.mode === 'y27' ? 'từ 01/3/2027' : 'hiện hành') +
    '.</div></div>'
  );
}

/** Whether `el` is one of the window's fields or selects. */
const isField = (el) =>
  el instanceof Element && !!el.closest('.lg-form, .lg-info') && /^(INPUT|SELECT)$/.test(el.tagName);

/** Stores the typed name (when its field shows) and candidate number; `fallback` for an empty one. */
function keepCandidate(fallback) {
  const nameIn = $('#lgName', st.app);
  const sbd = $('#lgSbd', st.app).value.trim();
  setCandidate({ sbd: sbd || fallback, name: nameIn ? nameIn.value.trim() : undefined });
}

/** The exam room's look of a notice with its retry. */
export const NOTICE_LOOK = { cls: 'lg-err', btn: 'lg-btn' };

/**
 * Draws the login window for exam number `n` ("1" to "20" or "r"). `login` is the window's state
 * ({ checked }); `room`: { begin(n) starts a session (false when none can be built), view(p)
 * draws the exam room }. `alert`: the markup of a notice of what failed to load, on top; without
 * it, the no-data notice when the question data is missing.
 */
export function drawLogin(n, login, room, alert) {
  n = String(n);
  const c = classRow();
  const f = spec(c, S.mode);
  screenChanged();
  const was = document.activeElement;
  const wasId = was && st.app.contains(was) ? was.id : '';
  st.app.innerHTML = html(n, c, f, login.checked, alert || (dataMissing() ? dataNotice(NOTICE_LOOK) : ''));
  const root = st.app;
  // The focus stays on the control of the same name, else goes to the notice or the main button.
  if (!modalOpen()) focusOn((wasId && document.getElementById(wasId)) || $('[data-focus]', root));
  const again = () => drawLogin(n, login, room);
  // Nothing to start without the data: the notice says why.
  const noData = () => {
    const note = $('.load-fail', root);
    if (note) focusOn(note);
  };

  const check = () => {
    keepCandidate('1');
    login.checked = true;
    again();
  };
  const start = () => {
    if (!login.checked) return check();
    if (!room.begin(n)) return noData(); // nothing the generator can serve: stay here
    login.checked = false;
    room.view({ n });
  };

  $('#lgChk', root).onclick = check;
  $('#lgWho', root).onclick = () => openSwitcher();
  $('#lgGo', root).onclick = start;
  $('#lgCls', root).onchange = (ev) => {
    setClass(ev.target.value);
    updatePill();
    login.checked = false;
    again();
  };
  $('#lgDe', root).onchange = (ev) => {
    setLastExam(ev.target.value);
    go(href.exam(ev.target.value));
  };
  $('#lgSbd', root).oninput = () => {
    login.checked = false;
  };
  $('#lgRand', root).onclick = () => {
    keepCandidate(S.sbd || '1');
    login.checked = false;
    if (!room.begin('r')) return noData();
    if (currentPage() !== 'exam') go(href.exam('r'));
    else room.view({ n: 'r' });
  };
  // Enter in the window's fields and selects checks, then starts; on a button or a link it is
  // that control's own.
  st.keyHandler = (ev) => {
    if (ev.key !== 'Enter' || !isField(ev.target)) return;
    ev.preventDefault();
    start();
  };
}
