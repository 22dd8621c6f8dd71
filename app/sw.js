// Offline worker: keeps every asset of this build in one cache and answers GET requests
// from it. The build writes the cache name and the precache list into the two constants.
'use strict';

const CACHE = '__VEXARO_CACHE_NAME__';
const PRECACHE = __VEXARO_PRECACHE_LIST__;

// All or nothing: one failed fetch rejects addAll, the install fails and nothing is kept.
// "reload" skips the HTTP cache, so a new build never stores an older copy of a file.
self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(PRECACHE.map((url) => new Request(url, { cache: 'reload' }))))
      .then(() => self.skipWaiting()),
  );
});

// Only this build's cache survives, whatever the others are called.
self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

// The query never takes part in matching, so "./?v=<token>" finds the entry of "./".
// A miss goes to the network as it is and is not stored. Non-GET requests are not answered.
self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  event.respondWith(caches.match(req, { ignoreSearch: true }).then((hit) => hit || fetch(req)));
});
