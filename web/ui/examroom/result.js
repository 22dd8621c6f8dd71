// Markup of the result box laid over a finished exam.
import { counts } from '../../core/session.js';
import { S } from '../../core/store.js';
import { esc } from '../dom.js';
import { displayName, examLabel, fmtTime, positionOf, sbdShown } from './helpers.js';
import { SILHOUETTE } from './silhouette.js';
import { shareRow } from './share.js';

/** The result dialog of finished session `e`, as HTML text. */
export function resultDlg(e) {
  const r = e.result;
  const c = counts(e);
  const kv = (label, value) => '<span>' + label + '</span><b>' + value + '</b>';
  const liet = r.lietWrong
    ? '<div class="rd-liet">Trả lời sai câu điểm liệt (câu số ' +
      positionOf(e, r.lietId) +
      ' của đề, câu ' +
      r.lietId +
      ' trong bộ 600) nên bài thi KHÔNG ĐẠT.</div>'
    : '';
  return (
    '<div class="rd-wrap"><div class="rd" role="dialog" aria-label="Kết quả thi thí sinh">' +
    '<div class="rd-t"><span>Kết quả thi thí sinh</span><button class="wb-x rdClose" aria-label="Đóng">×</button></div>' +
    '<fieldset><legend>Thông tin thí sinh</legend><div class="rd-who"><div class="lg-photo">' +
    SILHOUETTE +
    '</div><div class="rd-kv">' +
    kv('Số báo danh:', esc(sbdShown(S))) +
    kv('Họ tên:', esc(displayName(S))) +
    kv('Hạng GPLX:', esc(e.cls)) +
    kv('Đề thi:', esc(examLabel(e.n))) +
    kv('Thời gian làm:', fmtTime(r.used) + (r.timeout ? ' (hết giờ)' : '')) +
    '</div></div></fieldset>' +
    '<fieldset><legend>Kết quả thi</legend><div class="rd-res"><div class="rd-kv2">' +
    kv('SỐ CÂU TRẢ LỜI ĐÚNG:', c.score) +
    kv('SỐ CÂU TRẢ LỜI SAI:', c.wrong) +
    kv('SỐ CÂU CHƯA TRẢ LỜI:', c.unanswered) +
    '</div><div class="rd-verdict">KẾT QUẢ: ' +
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
    '<button class="wb-btn rdClose"><span class="rd-pw">⏻</span>Kết thúc</button></div>' +
    '</div></div>'
  );
}
