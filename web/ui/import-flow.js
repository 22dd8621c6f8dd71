// Taking progress in, from a file or a hand-over code: the checks first, then the preview with
// "Gộp" (the default), "Thay thế" and "Hủy". Nothing changes before one of the first two.
import { QBY } from '../core/bank.js';
import { mergeInto, replaceWith } from '../core/merge.js';
import { P, planDefaults, planStored, takePlan } from '../core/plan.js';
import { S, takeProgress } from '../core/store.js';
import { readProgress } from '../core/progress-read.js';
import { MAX_BYTES, droppedText, summary } from '../core/transfer.js';
import { $, closeModal, esc, modal } from './dom.js';

/** The correct answer number of question `id`, or undefined. */
export const correctOf = (id) => (Object.prototype.hasOwnProperty.call(QBY, id) ? QBY[id].correct : undefined);


/** "20/12/2026 10:04" style local date and time of an ISO text. */
function when(iso) {
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleString('vi-VN');
}

/** A message box: the heading, a muted line, "Đóng". */
function notice(title, line, onClose) {
  const m = modal(
    '<h3 class="imp-msg">' +
      esc(title) +
      '</h3><p class="muted small">' +
      esc(line) +
      '</p><div class="row"><span class="spacer"></span><button class="btn pri" id="mNo">Đóng</button></div>',
  );
  $('#mNo', m).onclick = () => {
    closeModal();
    if (onClose) onClose();
  };
  $('#mNo', m).focus();
}

/** The refusal of a bad file or code: its reason, and that nothing changed. */
export function refuse(kind, reason, onClose) {
  // What to do next, unless the reason says it already.
  const next = /hãy /.test(reason)
    ? ''
    : kind === 'code'
      ? ' Hãy tạo lại mã trên thiết bị có tiến độ và chép đủ cả mã.'
      : ' Hãy xuất lại tệp bằng nút “Xuất tiến độ” trên thiết bị có tiến độ rồi nhập tệp mới.';
  notice((kind === 'code' ? 'Mã không hợp lệ: ' : 'Tệp không hợp lệ: ') + reason + '.', 'Tiến độ trên thiết bị này không thay đổi.' + next, onClose);
}

/** Writes merged or replaced progress and plan into the store and the plan store. */
function apply(result, hadPlan) {
  takeProgress(result.progress);
  if (!hadPlan && !planStored()) return;
  takePlan(result.plan);
}

/**
 * The preview of checked content `c` (from `checkObject`): what it holds and the three choices.
 * `done()` runs after the dialog closes, whatever was chosen.
 */
export function preview(c, kind, done = () => {}) {
  const s = summary(c);
  const row = (label, value) => '<tr><th>' + label + '</th><td>' + esc(value) + '</td></tr>';
  const dropped = droppedText(c.dropped);
  const m = modal(
    '<h2>' +
      (kind === 'code' ? 'Nhập mã chuyển tiến độ' : 'Nhập tiến độ từ tệp') +
      '</h2><table class="imp-sum">' +
      row('Câu đã trả lời', s.answered) +
      row('Câu đã lưu', s.saved) +
      row('Kết quả đề cố định', s.exams) +
      row('Lịch sử thi', s.history + ' lần') +
      (c.plan ? row('Kế hoạch ôn tập', s.plan + ' câu') : '') +
      row('Xuất lúc', when(s.exported)) +
      '</table>' +
      (dropped ? '<p class="small imp-drop" id="impDrop">' + esc(dropped) + '</p>' : '') +
      '<p class="muted small"><b>Gộp</b> giữ mọi kết quả của cả hai bên; <b>Thay thế</b> bỏ tiến độ trên thiết bị này và lấy nội dung ' +
      (kind === 'code' ? 'mã' : 'tệp') +
      '. Hạng, cấu trúc đề, giao diện, số báo danh và họ tên trên thiết bị này được giữ nguyên.</p>' +
      '<div class="row"><span class="spacer"></span><button class="btn" id="mNo">Hủy</button>' +
      '<button class="btn danger" id="impReplace">Thay thế</button>' +
      '<button class="btn pri" id="impMerge">Gộp</button></div>',
  );
  const hadPlan = !!c.plan;
  const finish = (how) => {
    const base = { ...S };
    const result =
      how === 'merge'
        ? mergeInto(base, P, c.progress, c.plan)
        : replaceWith(base, P, c.progress, c.plan, planDefaults());
    apply(result, hadPlan);
    closeModal();
    notice(how === 'merge' ? 'Đã gộp tiến độ.' : 'Đã thay thế tiến độ.', 'Trên thiết bị này giờ có ' + Object.keys(S.ans).length + ' câu đã trả lời và ' + S.history.length + ' lần thi trong lịch sử.', done);
  };
  $('#impMerge', m).onclick = () => finish('merge');
  $('#impReplace', m).onclick = () => finish('replace');
  $('#mNo', m).onclick = () => {
    closeModal();
    done();
  };
  $('#impMerge', m).focus();
}

/** Checks a chosen file and shows its preview or its refusal. */
export async function importFile(file, done) {
  if (file.size > MAX_BYTES) return refuse('file', 'tệp lớn hơn 2 MB', done);
  let text;
  try {
    text = await file.text();
  } catch {
    return refuse('file', 'không đọc được tệp', done);
  }
  const c = await readProgress('file', text, correctOf);
  if (!c.ok) return refuse('file', c.error, done);
  preview(c, 'file', done);
}

/** Checks a hand-over code and shows its preview or its refusal. */
export async function importCode(code, done) {
  const c = await readProgress('code', code, correctOf);
  if (!c.ok) return refuse('code', c.error, done);
  preview(c, 'code', done);
}
