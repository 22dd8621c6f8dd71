// The exam room's Windows-style message box.
import { $, closeModal, esc, modal } from '../dom.js';

/** The Windows-style message box with "OK" and "Cancel"; `cb` runs after OK has closed it. */
export function winBox(title, text, cb) {
  const m = modal(
    '<div class="wb"><div class="wb-t"><span>' +
      esc(title) +
      '</span><button class="wb-x" id="mNo" aria-label="Đóng">×</button></div>' +
      '<div class="wb-b"><span class="wb-q" aria-hidden="true">?</span><span id="wbText">' +
      esc(text) +
      '</span></div><div class="wb-f"><button class="wb-btn" id="mYes">OK</button>' +
      '<button class="wb-btn" id="mNo2">Cancel</button></div></div>',
    { label: title, describedBy: 'wbText' },
  );
  m.classList.add('wbm');
  $('#mNo', m).onclick = closeModal;
  $('#mNo2', m).onclick = closeModal;
  $('#mYes', m).onclick = () => {
    closeModal();
    cb();
  };
  $('#mNo2', m).focus();
}
