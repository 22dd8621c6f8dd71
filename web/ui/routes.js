// Every address of the app: the page table with each page's traits, and the builders of the
// addresses (`href.study({ set: 'liet' })`, `href.exam(3)`). No other module writes an address.

/**
 * The pages by name, each with the path of its address and its traits:
 *   roomFrame   drawn in the exam room's own frame, without the study header and footer
 *   examRoom    part of the exam room: the leave-page guard watches it, its review redraws
 *   syncRedraw  shows stored progress only: drawn again when another page of the origin saves
 *   explained   what arriving explanations do: 'own' (the page's own refresh), 'route' (drawn
 *               again), 'keepScroll' (drawn again at the same scroll position, for its links to
 *               the tips), 'room' (the exam room's review screen); absent: nothing
 *   keepParam   a parameter that keeps the scroll position instead of starting at the top
 * `room` is the default: every address that names no page enters the exam room.
 */
export const PAGES = {
  home: { path: '#/home', syncRedraw: true, explained: 'keepScroll' },
  study: { path: '#/review', explained: 'own', keepParam: 'keep' },
  search: { path: '#/search', explained: 'own' },
  stats: { path: '#/stats', syncRedraw: true },
  about: { path: '#/about', explained: 'keepScroll' },
  exams: { path: '#/exams', syncRedraw: true, examRoom: true },
  exam: { path: '#/exam', roomFrame: true, examRoom: true, explained: 'room' },
  result: { path: '#/result' },
  past: { path: '#/past', explained: 'route' },
  tips: { path: '#/tips', explained: 'keepScroll' },
  print: { path: '#/print', explained: 'route' },
  // A hand-over code in the address (a phone's camera opens it).
  import: { path: '#/import' },
  // A teacher's class (lớp học): learners' progress side by side.
  roster: { path: '#/class' },
  room: { path: '#/', roomFrame: true, examRoom: true, explained: 'room' },
};

const BY_PATH = new Map(
  Object.entries(PAGES)
    .filter(([name]) => name !== 'room')
    .map(([name, p]) => [p.path, name]),
);

/** The path of a hash: the text before its first "?"; an empty hash is the default address. */
export function pathOf(hash) {
  return String(hash || PAGES.room.path).split('?')[0];
}

/** The name of the page a hash shows: a key of `PAGES`, `room` for an address naming none. */
export function pageOf(hash) {
  return BY_PATH.get(pathOf(hash)) || 'room';
}

/** The traits of the page a hash shows. */
export function traitsOf(hash) {
  return PAGES[pageOf(hash)];
}

/** Whether `hash` shows the exam room: the exam and the exam list, and the default address. */
export function examRoomHash(hash) {
  return !!traitsOf(hash).examRoom;
}

/** "?a=1&b=2" of the defined, non-empty values of `p`, in its order; "" when there are none. */
function query(p) {
  const parts = [];
  for (const [k, v] of Object.entries(p || {})) {
    if (v === undefined || v === null || v === '') continue;
    parts.push(encodeURIComponent(k) + '=' + encodeURIComponent(v));
  }
  return parts.length ? '?' + parts.join('&') : '';
}

const at = (name, p) => PAGES[name].path + query(p);

/** The address builders, one per page. */
export const href = {
  room: () => at('room'),
  home: () => at('home'),
  /** Study mode: `{ set, q, i, tip, h, keep }` (the set, a question, a position, a tip, an exam). */
  study: (p) => at('study', p),
  search: () => at('search'),
  stats: () => at('stats'),
  about: () => at('about'),
  exams: () => at('exams'),
  /** Exam `n` (1…20, or "r" for a new random one). */
  exam: (n) => at('exam', { n }),
  result: () => at('result'),
  /** The finished exam of the history saved at time `h`, reopened. */
  past: (h) => at('past', { h }),
  tips: () => at('tips'),
  /** The printable list of a study set, or "result" for the last exam's result. */
  print: (set) => at('print', { set }),
  import: (c) => at('import', { c }),
  roster: () => at('roster'),
};

/** What a hand-over code's QR code holds: the hosted copy's import address, or the code alone. */
export function importUrl(code, publicUrl) {
  return publicUrl ? publicUrl.replace(/#.*$/, '') + href.import(code) : code;
}

// Navigation: pages move to an address through `go` alone, read the page on show through
// `currentPage` and keep state with its history entry through `keepEntryState`; the router hands
// its drawing over at start (`drawWith`).

/**
 * Goes to address `hash`: a new history entry (the router draws it on the address change);
 * `replace` puts it in place of the address on show; `quiet` only rewrites the address on show,
 * with nothing drawn (the page on show already is that address's); `back` goes back one entry
 * when the history has one, else to `hash`.
 */
export function go(hash, { replace = false, quiet = false, back = false } = {}) {
  if (back && history.length > 1) history.back();
  else if (quiet) history.replaceState(history.state, '', hash);
  else if (replace) location.replace(hash);
  else location.hash = hash;
}

/** The name of the page the address on show names. */
export function currentPage() {
  return pageOf(location.hash);
}

/** The protocol ("http:", "file:", …) and port of the page's own address. */
export function servedFrom() {
  return { protocol: location.protocol, port: location.port };
}

/** The state a page keeps with the history entry on show: an object, or null. */
export function entryState() {
  const s = history.state;
  return s && typeof s === 'object' ? s : null;
}

/** Keeps `state` with the history entry on show, the address untouched; false when refused. */
export function keepEntryState(state) {
  try {
    history.replaceState(state, '');
    return true;
  } catch {
    return false;
  }
}

let draw = () => undefined;

/** The router's drawing of the address on show, which `redraw` runs. */
export function drawWith(f) {
  draw = f;
}

/** Draws the page on show anew (after a class change). */
export function redraw() {
  draw();
}
