// Small stand-ins shared by the unit tests.

/** An in-memory local storage; `fail` makes getItem or setItem throw. */
export function memStorage(initial = {}, fail = {}) {
  const data = new Map(Object.entries(initial));
  return {
    data,
    writes: 0,
    getItem(k) {
      if (fail.get) throw new Error('SecurityError');
      return data.has(k) ? data.get(k) : null;
    },
    setItem(k, v) {
      if (fail.set) throw new Error('QuotaExceededError');
      this.writes++;
      data.set(k, String(v));
    },
  };
}

/** A settable clock. */
export function clock(start = 1_700_000_000_000) {
  const c = () => c.t;
  c.t = start;
  return c;
}
