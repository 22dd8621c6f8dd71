// Offline worker: keeps every asset of this build in one cache and answers GET requests
// from it. The build writes the cache name and the precache list into the two constants.
'use strict';

const CACHE = '__VEXARO_CACHE_NAME__';
const PRECACHE = __VEXARO_PRECACHE_LIST__;

// All or nothing: one failed fetch rejects addAll and the install fails. A cache that this
// install created is removed again, so a failed build leaves no empty cache behind (one that
// existed already belongs to the active worker and stays). "reload" skips the HTTP cache, so
// a new build never stores an older copy of a file.
async function install() {
  const existed = await caches.has(CACHE);
  const cache = await caches.open(CACHE);
  try {
    await cache.addAll(PRECACHE.map((url) => new Request(url, { cache: 'reload' })));
  } catch (err) {
    if (!existed) await caches.delete(CACHE);
    throw err;
  }
  await self.skipWaiting();
}

// Only this build's cache survives, whatever the others are called.
async function activate() {
  const names = await caches.keys();
  await Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n)));
  await self.clients.claim();
}

self.addEventListener('install', (event) => event.waitUntil(install()));
self.addEventListener('activate', (event) => event.waitUntil(activate()));

// Chromium refuses a response marked as redirected for a navigation, so a page stored through
// a redirect (a host that sends "index.html" on to "./") is answered with an unmarked copy.
async function unredirected(res) {
  if (!res.redirected) return res;
  const { status, statusText, headers } = res;
  return new Response(await res.blob(), { status, statusText, headers });
}

// The query never takes part in matching, so "./?v=<token>" finds the entry of "./".
// A miss goes to the network as it is and is not stored. Non-GET requests are not answered.
async function answer(req) {
  const hit = await caches.match(req, { ignoreSearch: true });
  return hit ? unredirected(hit) : fetch(req);
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(answer(event.request));
});
