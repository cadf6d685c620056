// The web app's service worker: it keeps the page, its manifest and its icons,
// so that the app opens and works with no network. The maker writes in front
// of it `release`, a hash of every file kept, and `kept`, their paths.
//
// How a release reaches a returning visitor: at each load the page fetches
// this script past every cache and registers it by its release, so a new
// release is a new script URL, which the browser installs at once. The new
// worker then fetches every file past the HTTP cache too (a host's max-age
// or an old Last-Modified would hand it the old ones), takes over at once,
// and the next load is the new release.

// This app's caches at this scope: never another app's on the same origin.
const prefix = `tarnwick ${self.registration.scope} `;
const cacheName = prefix + release;
// Where a release is gathered before it is kept: a browser that ends while
// a worker installs leaves this, not a release half kept.
const gathering = `${cacheName} gathering`;
// What releases before the prefix named their caches.
const earlierName = /^tarnwick-[^ ]+-[0-9a-f]{12}$/;

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      try {
        await caches.delete(gathering);
        const gathered = await caches.open(gathering);
        await Promise.all(
          kept.map(async (path) => {
            const response = await fetch(new Request(path, { cache: "reload" }));
            if (!response.ok) throw new Error(`${path}: ${response.status}`);
            await gathered.put(path, response);
          }),
        );
        const cache = await caches.open(cacheName);
        for (const request of await gathered.keys()) await cache.put(request, await gathered.match(request));
      } finally {
        // The earlier release stays in service, and nothing half gathered.
        await caches.delete(gathering);
      }
      await self.skipWaiting();
    })(),
  );
});

// Drops this app's caches but the release in service: those of releases
// before, and what an install cut short left. Not while another worker
// installs or waits, whose release it would take away.
async function tidy() {
  if (self.registration.installing || self.registration.waiting) return;
  for (const name of await caches.keys())
    if ((name.startsWith(prefix) && name !== cacheName) || earlierName.test(name)) await caches.delete(name);
}

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      await tidy();
      await self.clients.claim();
    })(),
  );
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  // Each visit, once its page is answered, tidies what an earlier one left.
  if (event.request.mode === "navigate") event.waitUntil(tidy());
  event.respondWith(
    (async () => {
      const cache = await caches.open(cacheName);
      return (await cache.match(event.request, { ignoreSearch: true })) ?? fetch(event.request);
    })(),
  );
});
