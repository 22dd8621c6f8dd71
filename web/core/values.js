// Small helpers over plain values that the core modules share.

/** Milliseconds in a day. */
export const DAY_MS = 86400000;

/** Whether `v` is a plain object: not null, not an array. */
export const isObj = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);

/** Whether `o` has an own key `k` (an inherited one, such as "__proto__", never counts). */
export const own = (o, k) => Object.prototype.hasOwnProperty.call(o, k);

/** `own` of what may not be an object at all (null or a primitive: false). */
export const ownIn = (o, k) => o !== null && typeof o === 'object' && own(o, k);
