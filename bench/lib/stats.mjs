// Small helpers for figures: medians and human-readable sizes and times.

/** Median of a list of numbers (mean of the two middle values for an even count); NaN when empty. */
export function median(xs) {
  if (!xs.length) return NaN;
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

/** Bytes as KiB or MiB with one or two decimals. */
export function fmtBytes(n) {
  if (!Number.isFinite(n)) return '—';
  if (n >= 1 << 20) return `${(n / (1 << 20)).toFixed(2)} MiB`;
  if (n >= 1 << 10) return `${(n / (1 << 10)).toFixed(1)} KiB`;
  return `${n} B`;
}

/** Milliseconds with a precision that suits their size. */
export function fmtMs(ms) {
  if (!Number.isFinite(ms)) return '—';
  if (ms < 0.1) return `${(ms * 1000).toFixed(1)} µs`;
  if (ms < 10) return `${ms.toFixed(2)} ms`;
  return `${ms.toFixed(1)} ms`;
}

/** Requests per second, grouped by thousands. */
export function fmtRate(r) {
  return Number.isFinite(r) ? `${Math.round(r).toLocaleString('en-US')} req/s` : '—';
}

/** value ÷ reference as "×1.23"; "—" when either is missing. */
export function fmtRatio(value, reference) {
  if (!Number.isFinite(value) || !Number.isFinite(reference) || reference === 0) return '—';
  return `×${(value / reference).toFixed(2)}`;
}
