// Licence classes and exam structures: sizes, times, pass marks and chapter quotas. The class
// (a row, or its key) and the structure ('now' or 'y27') are passed in by the caller.

/** Chapter-quota tables: [chapter list, count] per chapter group, in group order. */
export const DIST_A = [
  [[1], 8],
  [[2], 1],
  [[3, 4], 1],
  [[5], 8],
  [[6], 6],
];
export const DIST_B = [
  [[1], 8],
  [[2], 1],
  [[3], 1],
  [[4], 1],
  [[5], 9],
  [[6], 9],
];
export const DIST_C1 = [
  [[1], 10],
  [[2], 1],
  [[3], 2],
  [[4], 1],
  [[5], 10],
  [[6], 10],
];
export const DIST_C = [
  [[1], 10],
  [[2], 1],
  [[3], 2],
  [[4], 1],
  [[5], 14],
  [[6], 11],
];
export const DIST_D = [
  [[1], 10],
  [[2], 1],
  [[3], 2],
  [[4], 1],
  [[5], 16],
  [[6], 14],
];

export const NUM_EXAMS = 20;

const row = (k, bank, now, y27, dist, desc) => ({ k, bank, desc, now, y27, dist });

export const CLASSES = [
  row('A1', 'A', [25, 19, 21], [40, 27, 36], DIST_A,
    'Mô tô hai bánh đến 125 cm³ hoặc động cơ điện đến 11 kW'),
  row('A', 'A', [25, 19, 23], [40, 27, 36], DIST_A,
    'Mô tô hai bánh trên 125 cm³ hoặc động cơ điện trên 11 kW'),
  row('B1', 'B1', [25, 19, 23], [50, 33, 45], DIST_A,
    'Mô tô ba bánh'),
  row('B', 'ALL', [30, 20, 27], [50, 33, 45], DIST_B,
    'Ô tô chở người đến 8 chỗ (không kể lái xe), ô tô tải đến 3.500 kg'),
  row('C1', 'ALL', [35, 22, 32], [60, 40, 54], DIST_C1,
    'Ô tô tải trên 3.500 kg đến 7.500 kg'),
  row('C', 'ALL', [40, 24, 36], [70, 47, 63], DIST_C,
    'Ô tô tải trên 7.500 kg'),
  row('D1', 'ALL', [45, 26, 41], [80, 53, 72], DIST_D,
    'Ô tô chở người trên 8 đến 16 chỗ (không kể lái xe)'),
  row('D2', 'ALL', [45, 26, 41], [80, 53, 72], DIST_D,
    'Ô tô chở người trên 16 đến 29 chỗ (không kể lái xe)'),
  row('D', 'ALL', [45, 26, 41], [80, 53, 72], DIST_D,
    'Ô tô chở người trên 29 chỗ (không kể lái xe), xe giường nằm'),
  row('BE', 'ALL', [45, 26, 41], [90, 60, 81], DIST_D,
    'Xe hạng B kéo rơ moóc trên 750 kg'),
  row('C1E', 'ALL', [45, 26, 41], [90, 60, 81], DIST_D,
    'Xe hạng C1 kéo rơ moóc trên 750 kg'),
  row('CE', 'ALL', [45, 26, 41], [90, 60, 81], DIST_D,
    'Xe hạng C kéo rơ moóc trên 750 kg, ô tô đầu kéo kéo sơ mi rơ moóc'),
  row('D1E', 'ALL', [45, 26, 41], [90, 60, 81], DIST_D,
    'Xe hạng D1 kéo rơ moóc trên 750 kg'),
  row('D2E', 'ALL', [45, 26, 41], [90, 60, 81], DIST_D,
    'Xe hạng D2 kéo rơ moóc trên 750 kg'),
  row('DE', 'ALL', [45, 26, 41], [90, 60, 81], DIST_D,
    'Xe hạng D kéo rơ moóc trên 750 kg, xe khách nối toa'),
];

/** Class rows by key. */
export const CLS = Object.fromEntries(CLASSES.map((c) => [c.k, c]));

/** The row for `key`, or class B's row when no class has that key. */
export function clsOf(key) {
  const known = typeof key === 'string' && Object.prototype.hasOwnProperty.call(CLS, key);
  return known ? CLS[key] : CLS.B;
}

/** A class row from a row or a class key (class B's row for a key that names none). */
export function rowOf(c) {
  return c && typeof c === 'object' ? c : clsOf(c);
}

/** Questions, minutes and pass mark of class `c` in structure `mode`. */
export function spec(c, mode) {
  const r = rowOf(c);
  const [n, t, pass] = mode === 'y27' ? r.y27 : r.now;
  return { n, t, pass };
}

/**
 * Chapter quotas of class `c` in structure `mode`: the class's own table scaled to the
 * structure's size by largest remainders, ties to the earlier group.
 */
export function distFor(c, mode) {
  const r = rowOf(c);
  const total = spec(r, mode).n - 1;
  const base = r.dist.reduce((sum, [, cnt]) => sum + cnt, 0);
  if (total === base) return r.dist.map(([chs, cnt]) => [chs, cnt]);
  // Exact integer remainders in place of fractional parts: same order, no rounding doubt.
  const out = r.dist.map(([, cnt]) => Math.floor((cnt * total) / base));
  const order = r.dist
    .map(([, cnt], i) => ({ i, rem: (cnt * total) % base }))
    .sort((x, y) => y.rem - x.rem);
  let rest = total - out.reduce((sum, v) => sum + v, 0);
  for (const { i } of order) {
    if (rest <= 0) break;
    out[i]++;
    rest--;
  }
  return r.dist.map(([chs], i) => [chs, out[i]]);
}

/** Whether the class key names a motorcycle class. */
export function isMoto(k) {
  return k === 'A1' || k === 'A' || k === 'B1';
}
