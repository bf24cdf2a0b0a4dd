// Keeps the page's files for use offline: all of them are cached when the worker installs, and
// served from the cache first. A new build names a new cache (its files' hashes), and the old one
// is dropped once the new worker takes over.
const version = '@QUENVO_WEB_VERSION@';
const files = [@QUENVO_WEB_FILES@];
const cacheName = 'quenvo-' + version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(['./', ...files])).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('quenvo-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
