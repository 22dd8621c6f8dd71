// Progress from outside, a file's text or a hand-over code, through the same checks, as the
// import and the class view take it in.
import { codeFromText, decodeCode } from './handover.js';
import { checkObject, checkText } from './transfer.js';

/**
 * The checked content of a file's text ('file') or a pasted code or import address ('code'):
 * { ok: true, progress, plan, exported, … } or { ok: false, error }. `correct(id)` gives a
 * question's key, which the code leaves out; `now` is this device's clock (ms).
 */
export async function readProgress(kind, text, correct, now = Date.now()) {
  if (kind === 'file') return checkText(String(text).replace(/^\uFEFF/, ''), now);
  if (typeof DecompressionStream !== 'function')
    return { ok: false, error: 'trình duyệt này không giải nén được mã; hãy dùng tệp' };
  const d = await decodeCode(codeFromText(text), correct);
  return d.error ? { ok: false, error: d.error } : checkObject(d.file, now);
}
