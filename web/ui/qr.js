// A QR code as SVG markup, drawn from the qrcode-generator library's module matrix.
import qrcode from 'qrcode-generator';

/** Quiet zone around the code, in modules. */
const MARGIN = 4;

/** The module matrix of `text` (byte mode, lowest error correction, smallest version), or null when it does not fit. */
export function qrMatrix(text) {
  try {
    const q = qrcode(0, 'L');
    q.addData(text, 'Byte');
    q.make();
    const n = q.getModuleCount();
    return Array.from({ length: n }, (_, r) => Array.from({ length: n }, (_, c) => q.isDark(r, c)));
  } catch {
    return null;
  }
}

/** SVG markup of the QR code of `text` (one path, a run of dark modules per segment), or '' when it does not fit. */
export function qrSvg(text, label) {
  const m = qrMatrix(text);
  if (!m) return '';
  const n = m.length;
  let d = '';
  for (let r = 0; r < n; r++) {
    for (let c = 0; c < n; c++) {
      if (!m[r][c]) continue;
      let run = 1;
      while (c + run < n && m[r][c + run]) run++;
      d += 'M' + (c + MARGIN) + ' ' + (r + MARGIN) + 'h' + run + 'v1h-' + run + 'z';
      c += run;
    }
  }
  const size = n + 2 * MARGIN;
  return (
    '<svg class="qr" xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ' + size + ' ' + size +
    '" data-modules="' + n + '" role="img" aria-label="' + label + '" shape-rendering="crispEdges">' +
    '<rect width="' + size + '" height="' + size + '" fill="#fff"/><path fill="#000" d="' + d + '"/></svg>'
  );
}
