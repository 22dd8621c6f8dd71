// Page helpers shared by every view: element lookup, HTML escaping and the dialog host.

/** First element matching `sel` inside `root` (default: the document), or null. */
export function $(sel, root) {
  return (root || document).querySelector(sel);
}

const ENT = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Any value as HTML-safe text; null and undefined give ''. */
export function esc(v) {
  return v == null ? '' : String(v).replace(/[&<>"']/g, (c) => ENT[c]);
}

function host() {
  return document.getElementById('modal');
}

/** Shows one dialog whose box holds `html`, replacing any open one; returns the host. */
export function modal(html) {
  const m = host();
  m.innerHTML = '<div class="box">' + html + '</div>';
  m.classList.remove('hidden');
  return m;
}

/** Hides and empties the dialog host, dropping the Windows look. */
export function closeModal() {
  const m = host();
  if (!m) return;
  m.classList.add('hidden');
  m.classList.remove('wbm');
  m.innerHTML = '';
}

/** True while a dialog shows in the host. */
export function modalOpen() {
  const m = host();
  return !!m && !m.classList.contains('hidden');
}

/** A confirmation dialog: "Hủy" closes, the confirming button closes and then runs `cb`. */
export function confirmBox(text, label, cb) {
  const m = modal(
    '<h3>' +
      esc(text) +
      '</h3><div class="row"><span class="spacer"></span>' +
      '<button class="btn" id="mNo">Hủy</button>' +
      '<button class="btn pri" id="mYes">' +
      esc(label) +
      '</button></div>',
  );
  $('#mNo', m).onclick = closeModal;
  $('#mYes', m).onclick = () => {
    closeModal();
    cb();
  };
}
