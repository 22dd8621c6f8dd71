// Parameters of a hash address.

function decode(t) {
  try {
    return decodeURIComponent(t);
  } catch {
    return t; // a malformed escape keeps its raw text
  }
}

/**
 * Parameters of a hash text: the part between its first and second "?", split at "&"; a name
 * is the text before the first "=", its value the text up to a second "=". Later names win.
 */
export function params(hash) {
  const out = {};
  const parts = String(hash || '').split('?');
  if (parts.length < 2) return out;
  for (const piece of parts[1].split('&')) {
    if (!piece) continue;
    const kv = piece.split('=');
    out[decode(kv[0])] = decode(kv.length > 1 ? kv[1] : '');
  }
  return out;
}
