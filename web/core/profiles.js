// The learners of one computer: the list of them (names, and a salted hash of a PIN where one is
// set), which learner a window opens, and the storage each learner's stores are read from. The
// first learner's stores are the keys a single learner has always had; every other learner's are
// the same keys with its id after them, in the compact form of profile-pack.js. Pure, but for the
// storage and the digest handed in.
import { PLAN_KEY } from './plan.js';
import { packText, unpackText } from './profile-pack.js';
import { KEY } from './store.js';
import { fromBase64url, toBase64url } from './base64url.js';

/** The list of learners on this computer. */
export const PROFILES_KEY = 'vexaro_profiles_v1';
/** The learner a window shows, in the window's own session storage. */
export const WINDOW_KEY = 'vexaro_window_profile';
/** The id of the first learner, whose stores keep their old keys. */
export const FIRST = '0';
export const MAX_PROFILES = 100;
export const NAME_MAX = 40;
/** PBKDF2-SHA-256 rounds of a PIN's hash. */
export const PIN_ROUNDS = 100000;

const isObj = (v) => typeof v === 'object' && v !== null && !Array.isArray(v);
const ID_RE = /^[a-z0-9]{6}$/;
export const isProfileId = (v) => v === FIRST || (typeof v === 'string' && ID_RE.test(v));
/** A PIN: four digits. */
export const isPin = (v) => typeof v === 'string' && /^\d{4}$/.test(v);

const isB64 = (v, bytes) => typeof v === 'string' && v.length === Math.ceil((bytes * 8) / 6) && fromBase64url(v) !== null;
/** A stored PIN: { s: salt, h: hash } (base64url of 16 and 32 bytes) and its rounds `r`. */
const pinOk = (p) => isObj(p) && isB64(p.s, 16) && isB64(p.h, 32) && Number.isInteger(p.r) && p.r >= 1 && p.r <= 1e7;

/** A learner's name as stored: trimmed, white space made single, at most NAME_MAX characters. */
export function cleanName(v) {
  return typeof v === 'string' ? v.replace(/\s+/g, ' ').trim().slice(0, NAME_MAX) : '';
}

export function registryDefaults() {
  return { v: 1, list: [{ id: FIRST, name: '' }], last: FIRST };
}

/**
 * A sound list of learners from a parsed value: the first learner always first, each id once,
 * names cleaned, a PIN kept only in its stored form, at most MAX_PROFILES learners; `last` names
 * one of them (else the first).
 */
export function cleanRegistry(value) {
  const out = registryDefaults();
  if (!isObj(value) || !Array.isArray(value.list)) return out;
  const seen = new Set([FIRST]);
  for (const p of value.list) {
    if (!isObj(p) || !isProfileId(p.id)) continue;
    const e = { id: p.id, name: cleanName(p.name) };
    if (pinOk(p.pin)) e.pin = { s: p.pin.s, h: p.pin.h, r: p.pin.r };
    if (p.id === FIRST) out.list[0] = e;
    else if (!seen.has(p.id) && out.list.length < MAX_PROFILES) {
      seen.add(p.id);
      out.list.push(e);
    }
  }
  if (isProfileId(value.last) && seen.has(value.last)) out.last = value.last;
  return out;
}

export function parseRegistry(text) {
  if (typeof text !== 'string') return registryDefaults();
  try {
    return cleanRegistry(JSON.parse(text));
  } catch {
    return registryDefaults();
  }
}

export const findProfile = (reg, id) => reg.list.find((p) => p.id === id);

/** The name the learner is shown by: the stored one, else "Học viên" and the place in the list. */
export function shownName(reg, id) {
  const i = reg.list.findIndex((p) => p.id === id);
  if (i < 0) return '';
  return reg.list[i].name || 'Học viên ' + (i + 1);
}

/**
 * Which learner a window opens: the one its session storage names (the window had it open
 * before), else the last one opened on the computer. `locked`: a learner with a PIN that this
 * window has not opened yet.
 */
export function windowProfile(reg, sessionId) {
  if (isProfileId(sessionId) && findProfile(reg, sessionId)) return { id: sessionId, locked: false };
  const p = findProfile(reg, reg.last) || reg.list[0];
  return { id: p.id, locked: !!p.pin };
}

/** The storage key of `key` for learner `id`. */
export function storedKey(key, id) {
  return id === FIRST ? key : key + '~' + id;
}

/** Whether storage key `k` belongs to learner `id` (one of its stores, or a text kept aside). */
export function keyOf(k, id) {
  if (id === FIRST) return false;
  return (k.startsWith(KEY) || k.startsWith(PLAN_KEY)) && k.endsWith('~' + id);
}

const KIND = { [KEY]: 'store', [PLAN_KEY]: 'plan' };

/**
 * The storage learner `id`'s stores read and write: `base` itself for the first learner, else a
 * view of it whose keys carry the id and whose two stores are kept in the compact form (a text in
 * the plain form, as an earlier build may have stored, is read as it is).
 */
export function profileStorage(base, id) {
  if (!base || id === FIRST) return base;
  return {
    getItem(k) {
      const text = base.getItem(storedKey(k, id));
      return KIND[k] ? unpackText(KIND[k], text) : text;
    },
    setItem(k, v) {
      base.setItem(storedKey(k, id), KIND[k] ? packText(KIND[k], String(v)) : String(v));
    },
    removeItem(k) {
      base.removeItem(storedKey(k, id));
    },
    get length() {
      return base.length;
    },
  };
}

/** A new learner id (six base-36 characters) not in `reg`, from `random` (fills a byte array). */
export function newProfileId(reg, random = (b) => globalThis.crypto.getRandomValues(b)) {
  for (;;) {
    const bytes = random(new Uint8Array(6));
    const id = Array.from(bytes, (b) => (b % 36).toString(36)).join('');
    if (!findProfile(reg, id)) return id;
  }
}

/** `reg` with a learner added (at the end); unchanged when it holds MAX_PROFILES already. */
export function withProfile(reg, entry) {
  if (reg.list.length >= MAX_PROFILES) return reg;
  return { ...reg, list: [...reg.list, entry] };
}

/** `reg` without learner `id` (the first learner stays). */
export function withoutProfile(reg, id) {
  if (id === FIRST) return reg;
  const list = reg.list.filter((p) => p.id !== id);
  return { ...reg, list, last: reg.last === id ? FIRST : reg.last };
}

/** `reg` with learner `id`'s entry changed by `fn(entry)`. */
export function withChanged(reg, id, fn) {
  return { ...reg, list: reg.list.map((p) => (p.id === id ? fn(p) : p)) };
}

const text = (pin) => new TextEncoder().encode(pin);

async function pinHash(subtle, pin, salt, rounds) {
  const key = await subtle.importKey('raw', text(pin), 'PBKDF2', false, ['deriveBits']);
  const bits = await subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt, iterations: rounds }, key, 256);
  return toBase64url(new Uint8Array(bits));
}

/** The stored form of `pin`: a fresh random salt and the PBKDF2-SHA-256 hash. */
export async function pinRecord(
  pin,
  { subtle = globalThis.crypto.subtle, random = (b) => globalThis.crypto.getRandomValues(b), rounds = PIN_ROUNDS } = {},
) {
  const salt = random(new Uint8Array(16));
  return { s: toBase64url(salt), h: await pinHash(subtle, pin, salt, rounds), r: rounds };
}

/** Whether `pin` is the one of stored record `rec`. */
export async function pinMatches(rec, pin, { subtle = globalThis.crypto.subtle } = {}) {
  if (!pinOk(rec) || !isPin(pin)) return false;
  const h = await pinHash(subtle, pin, fromBase64url(rec.s), rec.r);
  // Compared whole, not stopping at the first difference.
  let diff = 0;
  for (let i = 0; i < h.length; i++) diff |= h.charCodeAt(i) ^ rec.h.charCodeAt(i);
  return diff === 0 && h.length === rec.h.length;
}
