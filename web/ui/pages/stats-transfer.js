// The statistics page's "Chuyển tiến độ" section: export to a file, import from a file, the
// hand-over code with its QR code, and taking a pasted code in.
import { PUBLIC_URL } from '../../brand.js';
import { codeFromText, fittedCode } from '../../core/handover.js';
import { P, planStored } from '../../core/plan.js';
import { S } from '../../core/store.js';
import { checkObject, exportName, exportObject, exportText } from '../../core/transfer.js';
import { copyText } from '../clipboard.js';
import { $, closeModal, esc, modal } from '../dom.js';
import { saveFile } from '../download.js';
import { correctOf, importCode, importFile } from '../import-flow.js';
import { qrSvg } from '../qr.js';
import { importUrl } from '../routes.js';

/** The section's markup. */
export function transferCard() {
  return (
    '<section class="card transfer"><h2>Chuyển tiến độ</h2><p class="muted small">Mang tiến độ sang thiết bị khác: xuất ra tệp hoặc tạo mã chuyển (kèm mã QR), rồi nhập ở thiết bị kia. Khi nhập có thể gộp với tiến độ sẵn có mà không mất gì.</p>' +
    '<div class="row"><button class="btn" id="trExport">Xuất tiến độ</button>' +
    '<button class="btn" id="trImport">Nhập tiến độ</button>' +
    '<button class="btn" id="trCode">Mã chuyển tiến độ</button>' +
    '<button class="btn" id="trPaste">Nhập mã</button>' +
    '<input type="file" id="trFile" accept=".json,application/json" hidden></div></section>'
  );
}

/** The export object of this page's progress and plan, now. */
function current() {
  return exportObject(S, planStored() ? P : null, Date.now());
}

function download() {
  const obj = current();
  saveFile(exportName(Date.parse(obj.exported)), exportText(obj), 'application/json;charset=utf-8');
}

/** Sizes the QR code to a whole number of pixels a module where there is room for two or more. */
function fitQr(svg) {
  if (!svg) return;
  const size = Number(svg.getAttribute('viewBox').split(' ')[2]);
  const room = Math.min(svg.parentElement.clientWidth, window.innerHeight - 80);
  const k = Math.floor(room / size);
  if (k >= 2) svg.style.width = k * size + 'px';
}

/** The hand-over code dialog: the code, its copy button and its QR code. */
export async function showCode() {
  const m = modal(
    '<h2>Mã chuyển tiến độ</h2><p class="muted" id="hoWait">Đang tạo mã…</p>' +
      '<div class="row"><span class="spacer"></span><button class="btn" id="mNo">Đóng</button></div>',
  );
  $('#mNo', m).onclick = closeModal;
  if (typeof CompressionStream !== 'function') {
    $('#hoWait', m).textContent = 'Trình duyệt này không tạo được mã; hãy dùng "Xuất tiến độ".';
    return;
  }
  let c;
  let code = '';
  let left = 0;
  let leftResults = 0;
  let calLeft = false;
  try {
    const obj = current();
    c = checkObject(obj);
    if (c.ok) ({ code, left, leftResults, calLeft } = await fittedCode({ ...obj, progress: c.progress, plan: c.plan }, correctOf));
  } catch {
    // Whatever fails on the way, the dialog says so rather than wait.
    c = { ok: false, error: '' };
  }
  // The learner may have closed the dialog meanwhile.
  if (!m.contains($('#hoWait', m))) return;
  if (!c.ok) {
    $('#hoWait', m).textContent =
      'Không tạo được mã' + (c.error ? ': ' + c.error : '') + '. Hãy dùng "Xuất tiến độ" để chuyển bằng tệp.';
    return;
  }
  const qr = qrSvg(importUrl(code, PUBLIC_URL), 'Mã QR chuyển tiến độ');
  const box = modal(
    '<h2>Mã chuyển tiến độ</h2><p class="muted small">Dán mã này vào "Nhập mã" trên thiết bị khác' +
      (qr ? (PUBLIC_URL ? ', hoặc quét mã QR bằng camera điện thoại để mở thẳng ứng dụng' : ', hoặc quét mã QR') : '') +
      '.</p><textarea class="ho-code" id="hoCode" rows="5" readonly aria-label="Mã chuyển tiến độ">' +
      esc(code) +
      '</textarea><div class="row"><span class="muted small">' +
      code.length +
      ' ký tự</span><span class="muted small" id="hoDone" role="status"></span><span class="spacer"></span>' +
      '<button class="btn pri" id="hoCopy">Chép mã</button></div>' +
      (qr ? '<div class="ho-qr">' + qr + '</div>' : '<p class="muted small">Mã quá dài cho một mã QR.</p>') +
      '<p class="muted small">Mã không mang danh sách câu của từng bài thi cũ' +
      (left ? ', không mang ' + left + ' lần thi cũ nhất trong lịch sử' : '') +
      (calLeft ? ', số liệu hiệu chỉnh khả năng đỗ' : '') +
      (leftResults ? ' và ' + leftResults + ' kết quả đề cố định cũ nhất' : '') +
      (left || leftResults || calLeft ? ' (để vừa một mã QR)' : '') +
      '; thời điểm trả lời chỉ được giữ đến giờ. Tệp "Xuất tiến độ" mang đầy đủ.</p>' +
      '<div class="row"><span class="spacer"></span><button class="btn" id="mNo">Đóng</button></div>',
  );
  $('#mNo', box).onclick = closeModal;
  fitQr($('.qr', box));
  $('#hoCopy', box).onclick = async () => {
    const ok = await copyText(String(code));
    $('#hoDone', box).textContent = ok ? 'Đã chép mã.' : 'Không chép được; hãy chọn và chép tay.';
  };
  $('#hoCopy', box).focus();
}

/** The dialog that takes a pasted code (or a pasted import address). */
function pasteCode(redraw) {
  const m = modal(
    '<h2>Nhập mã chuyển tiến độ</h2><label class="muted small" for="ciText">Dán mã (hoặc địa chỉ có mã) tạo ở thiết bị khác:</label>' +
      '<textarea class="ho-code" id="ciText" rows="6" placeholder="Dán mã vào đây"></textarea>' +
      '<div class="row"><span class="spacer"></span><button class="btn" id="mNo">Hủy</button>' +
      '<button class="btn pri" id="ciGo">Tiếp tục</button></div>',
  );
  $('#mNo', m).onclick = closeModal;
  $('#ciGo', m).onclick = () => importCode(codeFromText($('#ciText', m).value), redraw);
  $('#ciText', m).focus();
}

/** Wires the section inside `root`; `redraw()` draws the page again after an import. */
export function wireTransfer(root, redraw) {
  const input = $('#trFile', root);
  $('#trExport', root).onclick = download;
  $('#trImport', root).onclick = () => {
    input.value = '';
    input.click();
  };
  input.onchange = () => {
    const f = input.files && input.files[0];
    if (f) importFile(f, redraw);
  };
  $('#trCode', root).onclick = showCode;
  $('#trPaste', root).onclick = () => pasteCode(redraw);
}
