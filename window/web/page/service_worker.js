// The web app's service worker: it keeps the page, its manifest and its icons
// once they have been visited, so that the app opens and works with no
// network, and answers every request of its own origin from what it keeps.
// The maker writes in front of it cacheName, which changes with the page,
// and kept, the files to keep.

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(kept)));
});

// Only the files of this page are kept: an earlier page's go.
self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys().then((names) =>
      Promise.all(names.filter((name) => name !== cacheName).map((name) => caches.delete(name))),
    ),
  );
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(
    caches.match(event.request, { ignoreSearch: true }).then((found) => found ?? fetch(event.request)),
  );
});
