// The hand-over code: the content of a progress file packed into a short text, small enough for
// one QR code. The fields are range-coded (handover-fields.js), then deflated with a checksum
// and written in base64url (base64url.js). Decoding gives a file object, which then passes the
// same checks as a file.
import { deflate, fromBase64url, inflate, toBase64url } from './base64url.js';
import { VERSION, walk } from './handover-fields.js';
import { Decoder, Encoder, Io } from './range-coder.js';
import { MAX_BYTES } from './transfer.js';

/** Longest code taken in, in characters. */
export const MAX_CODE = 16384;

/** The code's content bytes of a checked file's content ({ exported, progress, plan }). */
export function pack(file, correct, version = VERSION) {
  const enc = new Encoder();
  walk(new Io(enc, true), file, correct, version);
  return enc.finish();
}

/** The file object of content bytes (throws on bytes that are not content of a known version). */
export function unpack(bytes, correct) {
  return walk(new Io(new Decoder(bytes), false), null, correct);
}

export { fromBase64url, toBase64url };

/** The code of a checked file's content, whole. */
async function wholeCode(file, correct) {
  return toBase64url(await deflate(pack(file, correct)));
}

/** The hand-over code of a checked file's content, within one QR code where it can be (`fittedCode`). */
export async function encodeCode(file, correct) {
  return (await fittedCode(file, correct)).code;
}

/** The longest code one QR code carries, in characters. */
export const QR_CODE_MAX = 2900;

/** The largest k in 0…n for which `fits(k)` (0 when none): fewer never make a longer code but by a few bits. */
async function most(n, fits) {
  let lo = 0;
  let hi = n;
  while (lo < hi) {
    const mid = Math.ceil((lo + hi) / 2);
    if (await fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

/**
 * The code of a checked file's content within QR_CODE_MAX characters where it can be: { code,
 * left, calLeft, leftResults }. To fit, the code leaves out the oldest history entries (`left`),
 * when that is not enough the calibration counts too (`calLeft`), and then the oldest fixed-exam
 * results (`leftResults`). A file brings them all; merges keep every entry, result and count
 * either side holds. Answers, plan and the other fields are always whole.
 */
export async function fittedCode(file, correct) {
  const whole = await wholeCode(file, correct);
  if (whole.length <= QR_CODE_MAX) return { code: whole, left: 0, calLeft: false, leftResults: 0 };
  const history = file.progress.history || [];
  const results = Object.entries(file.progress.exams || {}).sort((a, b) => b[1].t - a[1].t);
  const cal = file.progress.cal;
  const hasCal = !!cal && Object.keys(cal).length > 0;
  const cut = (h, withCal, r) => {
    const progress = { ...file.progress, history: history.slice(0, h), exams: Object.fromEntries(results.slice(0, r)) };
    if (!withCal && hasCal) progress.cal = {};
    return wholeCode({ ...file, progress }, correct);
  };
  const fits = async (h, withCal, r) => (await cut(h, withCal, r)).length <= QR_CODE_MAX;
  const all = results.length;
  if (await fits(0, true, all)) {
    const h = await most(history.length, (k) => fits(k, true, all));
    return { code: await cut(h, true, all), left: history.length - h, calLeft: false, leftResults: 0 };
  }
  const r = (await fits(0, false, all)) ? all : await most(all, (k) => fits(0, false, k));
  return { code: await cut(0, false, r), left: history.length, calLeft: hasCal, leftResults: all - r };
}

/**
 * The file object a code holds as { file }, or { error } naming why it cannot be read. White
 * space and line breaks inside the pasted text are ignored.
 */
export async function decodeCode(text, correct) {
  const t = String(text).replace(/\s+/g, '');
  if (!t) return { error: 'mã trống' };
  if (t.length > MAX_CODE) return { error: 'mã quá dài' };
  const bytes = fromBase64url(t);
  if (!bytes) return { error: 'mã có ký tự lạ hoặc bị cắt' };
  let raw;
  try {
    raw = await inflate(bytes, MAX_BYTES);
  } catch {
    return { error: 'mã bị hỏng hoặc thiếu' };
  }
  try {
    return { file: unpack(raw, correct) };
  } catch {
    return { error: 'mã không đúng định dạng' };
  }
}

/** The code in a pasted text: the text itself, or the "c" value of a pasted import address. */
export function codeFromText(text) {
  const t = String(text).trim();
  const m = /[?&]c=([^&#\s]*)/.exec(t);
  return m ? m[1] : t;
}
