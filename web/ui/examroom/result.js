// Markup of the result box laid over a finished exam.
import { counts } from '../../core/session.js';
import { S } from '../../core/store.js';
import { esc } from '../dom.js';
import { displayName, examLabel, fmtTime, positionOf, sbdShown } from './helpers.js';
import { SILHOUETTE } from './silhouette.js';
import { shareRow } from './share.js';

/** The power mark of the "Kết thúc" button, drawn rather than taken from a font. */
const POWER =
  '<svg class="rd-pw-i" viewBox="0 0 12 12" width="12" height="12" aria-hidden="true">' +
  '<path d="M6 1.2v4.6M3.3 3.2a4.1 4.1 0 1 0 5.4 0" fill="none" stroke="currentColor" ' +
  'stroke-width="1.6" stroke-linecap="round"/></svg>';

/** The line naming the critical question that failed the exam: left blank or answered wrongly. */
function lietLine(e) {
  const r = e.result;
  return (
    '<div class="rd-liet" id="rdLiet">' +
    (r.lietBlank ? 'Bỏ trống' : 'Trả lời sai') +
    ' câu điểm liệt (câu số ' +
    positionOf(e, r.lietId) +
    ' của đề, câu ' +
    r.lietId +
    ' trong bộ 600) nên bài thi KHÔNG ĐẠT.</div>'
  );
}

/** The result dialog of finished session `e`, as HTML text. */
export function resultDlg(e) {
  const r = e.result;
  const c = counts(e);
  const kv = (label, value) => '<span>' + label + '</span><b>' + value + '</b>';
  const liet = r.lietWrong ? lietLine(e) : '';
  return (
    '<div class="rd-wrap"><div class="rd" role="dialog" aria-modal="true" aria-labelledby="rdTitle" aria-describedby="rdCounts rdVerdict' +
    (liet ? ' rdLiet' : '') +
    '">' +
    '<div class="rd-t"><span id="rdTitle">Kết quả thi thí sinh</span><button class="wb-x rdClose" aria-label="Đóng">×</button></div>' +
    '<fieldset><legend>Thông tin thí sinh</legend><div class="rd-who"><div class="lg-photo">' +
    SILHOUETTE +
    '</div><div class="rd-kv">' +
    kv('Số báo danh:', esc(sbdShown(S))) +
    kv('Họ và tên:', esc(displayName(S))) +
    kv('Hạng GPLX:', esc(e.cls)) +
    kv('Đề thi:', esc(examLabel(e.n))) +
    kv('Thời gian làm:', fmtTime(r.used) + (r.timeout ? ' (hết giờ)' : '')) +
    '</div></div></fieldset>' +
    '<fieldset><legend>Kết quả thi</legend><div class="rd-res"><div class="rd-kv2" id="rdCounts">' +
    kv('SỐ CÂU TRẢ LỜI ĐÚNG:', c.score) +
    kv('SỐ CÂU TRẢ LỜI SAI:', c.wrong) +
    kv('SỐ CÂU CHƯA TRẢ LỜI:', c.unanswered) +
    '</div><div class="rd-verdict" id="rdVerdict">KẾT QUẢ: ' +
    (r.pass ? '<b class="pass">ĐẠT</b>' : '<b class="fail">KHÔNG ĐẠT</b>') +
    '<small>Yêu cầu: đúng từ ' +
    e.pass +
    '/' +
    r.total +
    ' câu</small></div></div>' +
    liet +
    '</fieldset>' +
    shareRow() +
    '<div class="rd-f"><button class="wb-btn" id="rdAgain">Thi lại</button>' +
    '<button class="wb-btn hl" id="rdView">Xem bài thi và đáp án</button>' +
    '<button class="wb-btn rdClose"><span class="rd-pw">' + POWER + '</span>Kết thúc</button></div>' +
    '</div></div>'
  );
}
