// The web app's service worker: it keeps the page, its manifest and its icons,
// so that the app opens and works with no network. The maker writes in front
// of it `release`, a hash of every file kept, and `kept`, their paths.
//
// How a release reaches a returning visitor: at each visit the browser fetches
// this script anew, past its HTTP cache; any change to a kept file changes
// `release` and so the script. The new worker then fetches every file past
// the HTTP cache too (a host's max-age or an old Last-Modified would hand it
// the old ones), takes over at once, and the next load is the new release.

// This app's caches at this scope: never another app's on the same origin.
const prefix = `tarnwick ${self.registration.scope} `;
const cacheName = prefix + release;
// What releases before the prefix named their caches.
const earlierName = /^tarnwick-[^ ]+-[0-9a-f]{12}$/;

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      try {
        const cache = await caches.open(cacheName);
        await Promise.all(
          kept.map(async (path) => {
            const response = await fetch(new Request(path, { cache: "reload" }));
            if (!response.ok) throw new Error(`${path}: ${response.status}`);
            await cache.put(path, response);
          }),
        );
      } catch (error) {
        // The earlier release stays in service, and no half-filled cache.
        await caches.delete(cacheName);
        throw error;
      }
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if ((name.startsWith(prefix) && name !== cacheName) || earlierName.test(name))
          await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(cacheName);
      return (await cache.match(event.request, { ignoreSearch: true })) ?? fetch(event.request);
    })(),
  );
});
