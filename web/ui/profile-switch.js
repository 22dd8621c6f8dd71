// The learner switcher: the header's button, the list of this computer's learners (names only),
// adding, changing and deleting a learner, the PIN asked before a learner with one opens, and the
// screen a window shows while its learner waits for the PIN. Switching reads the other learner's
// stores and draws the page on screen anew, with nothing of the learner before left in memory.
import { FIRST, MAX_PROFILES, NAME_MAX, isPin } from '../core/profiles.js';
import {
  addProfile,
  currentProfile,
  deleteProfile,
  hasPin,
  openProfile,
  pinOpens,
  profileList,
  profileName,
  renameProfile,
  roomForMore,
  setProfilePin,
} from '../core/profile-store.js';
import { setCandidate } from '../core/store.js';
import { $, closeModal, confirmBox, esc, focusOn, modal } from './dom.js';
import { applyTheme, updatePill } from './frame.js';
import { redraw } from './routes.js';
import { st } from './state.js';

/** What the PIN is and is not, said wherever one is set. */
export const PIN_NOTE =
  'Mã PIN chỉ để học viên khác không mở nhầm tiến độ của bạn. Mã không bảo vệ dữ liệu trước người biết mở phần lưu trữ của trình duyệt.';

let forgetRoom = () => {};

/** Shows the window's learner on the header's button. */
export function updateProfileButton() {
  const b = document.getElementById('profBtn');
  if (!b) return;
  const name = profileName();
  const el = document.getElementById('profName');
  if (el) el.textContent = name;
  b.setAttribute('aria-label', 'Học viên: ' + name + '. Đổi học viên');
}

/** Wires the header's button; `forget()` drops the exam room's sessions. */
export function wireProfiles(forget) {
  forgetRoom = forget;
  updateProfileButton();
  document.getElementById('profBtn')?.addEventListener('click', () => openSwitcher());
}

/**
 * Opens learner `id` in this window: its stores, its theme and class in the frame, the page on
 * screen drawn anew. The exam session and the study visit of the learner before are dropped.
 */
export function switchTo(id, fill) {
  if (!openProfile(id)) return false;
  if (fill) fill();
  showSwitched();
  return true;
}

/** Draws the frame and the page for the learner now open, the one before forgotten. */
export function showSwitched() {
  st.lock = null;
  forgetRoom();
  st.studyState = null;
  applyTheme();
  updatePill();
  updateProfileButton();
  closeModal();
  redraw();
}

/** Switches to `id`, after its PIN where it has one. */
function choose(id) {
  if (id === currentProfile() && !st.lock) {
    closeModal();
    return;
  }
  if (hasPin(id)) askPin(id, () => openSwitcher());
  else switchTo(id);
}

function listHtml() {
  let h = '<ul class="pf-list" id="pfList">';
  for (const p of profileList()) {
    const here = p.current && !st.lock;
    h +=
      '<li><button class="pf-item' +
      (here ? ' on" aria-current="true' : '') +
      '" data-id="' +
      esc(p.id) +
      '"><span class="pf-name">' +
      esc(p.name) +
      '</span>' +
      (p.pin ? '<span class="pf-tag">có mã PIN</span>' : '') +
      (here ? '<span class="pf-tag">đang mở</span>' : '') +
      '</button></li>';
  }
  return h + '</ul>';
}

function wireList(m) {
  for (const b of m.querySelectorAll('.pf-item')) b.onclick = () => choose(b.dataset.id);
}

/** The list of learners, and what can be done with the one open. */
export function openSwitcher() {
  // A learner waiting for its PIN is neither changed nor deleted.
  const own = !st.lock;
  const first = currentProfile() === FIRST;
  const more = roomForMore();
  const m = modal(
    '<h2>Học viên trên thiết bị này</h2><p class="muted small">Mỗi học viên có tiến độ, kế hoạch ôn tập, câu đã lưu và lịch sử thi riêng. Bấm tên để mở.</p>' +
      listHtml() +
      (more ? '' : '<p class="small">Đã có đủ ' + MAX_PROFILES + ' học viên; xóa bớt học viên để thêm người mới.</p>') +
      '<div class="row pf-acts"><button class="btn" id="pfAdd"' +
      (more ? '' : ' disabled') +
      '>Thêm học viên</button>' +
      (own ? '<button class="btn" id="pfEdit">Đổi tên, mã PIN</button>' : '') +
      (first || !own ? '' : '<button class="btn danger" id="pfDel">Xóa học viên này</button>') +
      '<span class="spacer"></span><button class="btn" id="mNo">Đóng</button></div>',
  );
  wireList(m);
  $('#pfAdd', m).onclick = () => addDialog();
  if (own) $('#pfEdit', m).onclick = () => editDialog();
  const del = $('#pfDel', m);
  if (del) del.onclick = () => deleteAsk();
  $('#mNo', m).onclick = closeModal;
  focusOn($('.pf-item.on', m) || $('.pf-item', m));
}

function field(id, label, attrs) {
  return '<label class="pf-field" for="' + id + '"><span>' + label + '</span><input id="' + id + '" ' + attrs + '></label>';
}

const pinField = (id, label) => field(id, label, 'inputmode="numeric" autocomplete="off" maxlength="4" pattern="[0-9]{4}"');

/** Shows `text` in the dialog's error line and puts the focus on `input`. */
function fault(m, text, input) {
  const e = $('#pfErr', m);
  e.textContent = text;
  if (input) {
    input.setAttribute('aria-invalid', 'true');
    input.focus();
  }
}

const ERR = '<p class="small pf-err" id="pfErr" role="alert"></p>';

/** `button`'s click runs `fn` (which may wait for the PIN's hash) once at a time. */
function onceAtATime(button, fn) {
  let busy = false;
  button.onclick = async () => {
    if (busy) return;
    busy = true;
    try {
      await fn();
    } finally {
      busy = false;
    }
  };
  return button.onclick;
}

function addDialog() {
  const m = modal(
    '<h2>Thêm học viên</h2>' +
      field('pfName', 'Tên học viên', 'maxlength="' + NAME_MAX + '" autocomplete="off" autofocus') +
      field('pfSbd', 'Số báo danh khi vào phòng thi (không bắt buộc)', 'maxlength="6" autocomplete="off"') +
      pinField('pfPin', 'Mã PIN 4 chữ số (không bắt buộc)') +
      '<p class="muted small" id="pfNote">' +
      esc(PIN_NOTE) +
      '</p>' +
      ERR +
      '<div class="row"><span class="spacer"></span><button class="btn" id="mNo">Hủy</button><button class="btn pri" id="pfGo">Thêm và mở</button></div>',
  );
  $('#mNo', m).onclick = () => openSwitcher();
  onceAtATime($('#pfGo', m), async () => {
    const name = $('#pfName', m).value.trim();
    const sbd = $('#pfSbd', m).value.trim();
    const pin = $('#pfPin', m).value.trim();
    if (!name) return fault(m, 'Hãy nhập tên học viên.', $('#pfName', m));
    if (pin && !isPin(pin)) return fault(m, 'Mã PIN gồm đúng 4 chữ số.', $('#pfPin', m));
    const id = await addProfile(name, pin);
    if (!id) return fault(m, roomForMore() ? 'Không lưu được học viên mới: bộ nhớ của trình duyệt đã đầy hoặc bị chặn.' : 'Đã có đủ ' + MAX_PROFILES + ' học viên.');
    // The name and number the exam room's login window fills in.
    switchTo(id, () => setCandidate({ sbd: sbd || '1', name: name.slice(0, 40) }));
  });
}

function editDialog() {
  const id = currentProfile();
  const pin = hasPin(id);
  const m = modal(
    '<h2>Đổi tên, mã PIN</h2>' +
      field('pfName', 'Tên học viên', 'maxlength="' + NAME_MAX + '" autocomplete="off" value="' + esc(profileName(id)) + '"') +
      pinField('pfPin', pin ? 'Mã PIN mới (để trống: giữ mã cũ)' : 'Mã PIN 4 chữ số (không bắt buộc)') +
      (pin ? '<label class="row small"><input type="checkbox" id="pfNoPin"> Bỏ mã PIN</label>' : '') +
      '<p class="muted small">' +
      esc(PIN_NOTE) +
      '</p>' +
      ERR +
      '<div class="row"><span class="spacer"></span><button class="btn" id="mNo">Hủy</button><button class="btn pri" id="pfGo">Lưu</button></div>',
  );
  $('#mNo', m).onclick = () => openSwitcher();
  onceAtATime($('#pfGo', m), async () => {
    const name = $('#pfName', m).value.trim();
    const next = $('#pfPin', m).value.trim();
    const drop = !!($('#pfNoPin', m) && $('#pfNoPin', m).checked);
    if (!name) return fault(m, 'Hãy nhập tên học viên.', $('#pfName', m));
    if (next && !isPin(next)) return fault(m, 'Mã PIN gồm đúng 4 chữ số.', $('#pfPin', m));
    let ok = renameProfile(id, name);
    if (ok && (next || drop)) ok = await setProfilePin(id, drop ? null : next);
    if (!ok) return fault(m, 'Không lưu được: bộ nhớ của trình duyệt đã đầy hoặc bị chặn.');
    updateProfileButton();
    openSwitcher();
  });
}

function deleteAsk() {
  const id = currentProfile();
  const name = profileName(id);
  confirmBox(
    'Xóa học viên ' + name + ' khỏi thiết bị này?',
    'Xóa học viên',
    () => {
      if (deleteProfile(id)) switchTo(FIRST);
    },
    'Mất hẳn toàn bộ tiến độ, kế hoạch ôn tập, câu đã lưu, lịch sử thi, dự báo và mã PIN của học viên này trên thiết bị này; các học viên khác giữ nguyên. Muốn giữ lại, hãy xuất tiến độ ra tệp trước (trang Thống kê).',
  );
}

/** Asks the PIN of learner `id`; the right one opens it, "Hủy" calls `back()`. */
function askPin(id, back) {
  const m = modal(
    '<h2>Mã PIN của ' +
      esc(profileName(id)) +
      '</h2>' +
      pinField('pfPin', 'Nhập mã PIN 4 chữ số') +
      ERR +
      '<div class="row"><span class="spacer"></span><button class="btn" id="mNo">Hủy</button><button class="btn pri" id="pfGo">Mở</button></div>',
  );
  const input = $('#pfPin', m);
  const go = async () => {
    const pin = input.value.trim();
    if (await pinOpens(id, pin)) switchTo(id);
    else {
      input.value = '';
      fault(m, 'Mã PIN không đúng.', input);
    }
  };
  const once = onceAtATime($('#pfGo', m), go);
  input.onkeydown = (e) => {
    if (e.key === 'Enter') once();
  };
  $('#mNo', m).onclick = back;
  input.focus();
}

/**
 * The screen of a window whose learner has a PIN and was not opened in it yet: the PIN, or
 * another learner. The router draws it in place of any page until a learner opens.
 */
export function drawLock() {
  const id = currentProfile();
  document.body.classList.remove('exam-mode');
  st.app.removeAttribute('aria-busy');
  st.app.innerHTML =
    '<section class="card pf-lock"><h1>Học viên ' +
    esc(profileName(id)) +
    '</h1><p>Học viên này có mã PIN. Nhập mã để mở, hoặc chọn học viên khác.</p><div class="row">' +
    '<button class="btn pri" id="pfOpen">Nhập mã PIN</button><button class="btn" id="pfOther">Chọn học viên khác</button></div></section>';
  $('#pfOpen', st.app).onclick = () => askPin(id, closeModal);
  $('#pfOther', st.app).onclick = () => openSwitcher();
  focusOn($('h1', st.app));
}

/** Locks the window on its learner until the PIN is given (see `drawLock`). */
export function lockWindow() {
  st.lock = drawLock;
}
