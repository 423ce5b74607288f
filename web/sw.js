// roseplot's service worker: keeps the page's files, so that a visit
// without a network draws as the last one did. Every file is asked of the
// network first, and taken from the kept ones only when the network cannot
// be reached: a new version of the page, of its scripts or of the core is
// the one drawn with on the next visit, and the files of the last version
// are dropped once this one has taken over. The build writes the files'
// versions in (web/page_files.cmake), so that a new version of any file
// makes a new service worker.
'use strict';

const kFiles = '@PAGE_OFFLINE_FILES@'.split(' ');
const kKept = 'roseplot-@PAGE_HTML_VERSION@';

self.addEventListener('install', (event) => {
  // From the browser's own cache where it has them: the versioned files
  // cannot be stale, and the rest are checked with the server.
  event.waitUntil(caches.open(kKept)
                      .then((kept) => kept.addAll(kFiles))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((names) => Promise.all(names.filter((name) => name !== kKept)
                                                       .map((name) => caches.delete(name))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).catch(async (e) => {
    // The page at any address of settings is the one page.
    const kept = await caches.match(request, {cacheName: kKept,
                                              ignoreSearch: request.mode === 'navigate'});
    if (kept) return kept;
    throw e;
  }));
});
