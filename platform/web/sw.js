// The offline copy: every file of the game is cached on the first visit, and answered from
// the cache from then on; a new build (a new cache name, written at build time) replaces it.
const CACHE = 'forgeland-@CACHE_VERSION@';
const FILES = ['./', 'index.html', 'forgeland-page.js', 'forgeland.js', 'forgeland.wasm', 'forgeland.data',
               'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png', 'icons/icon-maskable-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('forgeland-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's own files from the cache (the query is the page's, not the file's); anything
// else, a replay for instance, from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
