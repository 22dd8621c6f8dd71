// The result box's share and print row: "Chia sẻ kết quả" hands the short result text to the
// system's share sheet where the browser has one (phones), else copies it; "In kết quả" opens
// the printable result.
import { shareText } from '../../core/share.js';
import { copyText } from '../clipboard.js';
import { $ } from '../dom.js';
import { go, href } from '../routes.js';

export function shareRow() {
  return (
    '<div class="rd-x"><button class="wb-btn" id="rdShare">Chia sẻ kết quả</button>' +
    '<button class="wb-btn" id="rdPrint">In kết quả</button>' +
    '<span class="rd-note" id="rdNote" role="status"></span></div>'
  );
}

/** Shares `text`: 'shared', 'cancelled', 'copied' or 'failed'. */
async function share(text) {
  if (typeof navigator.share === 'function') {
    try {
      await navigator.share({ title: 'Vexaro', text });
      return 'shared';
    } catch (err) {
      if (err && err.name === 'AbortError') return 'cancelled';
      // Refused or not allowed here: copying still works.
    }
  }
  return (await copyText(text)) ? 'copied' : 'failed';
}

const NOTE = { shared: '', cancelled: '', copied: 'Đã chép: ', failed: 'Không chép được: ' };

/** Wires the row inside `root` for finished session `e`. */
export function wireShare(root, e) {
  const btn = $('#rdShare', root);
  if (!btn) return;
  btn.onclick = async () => {
    const text = shareText(e);
    const how = await share(text);
    const note = $('#rdNote', root);
    if (note) note.textContent = NOTE[how] ? NOTE[how] + text : '';
  };
  $('#rdPrint', root).onclick = () => {
    go(href.print('result'));
  };
}
