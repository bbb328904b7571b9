// The web edition's service worker: it keeps the page, the engine and every pack the child has
// used, so the game installs to a home screen and a reload with no network plays.
//
// Files whose names carry a hash (the engine, the page's script, the packs, the icons) never
// change: they come from the cache first. index.html, the web app manifest and the content's
// manifest.json come from the network first (a new build shows at the next load), from the
// cache when the network fails or is slower than a few seconds. The build writes VERSION and
// CORE (what is kept at install); a new version keeps the packs of the old one that are still
// in use and drops the rest.
'use strict';
const VERSION = '@VERSION@';
const CORE = ['@CORE@'];
const CACHE = 'glimmerdale-' + VERSION;
const NETWORK_WAIT_MS = 4000;
const HASHED = /\.[0-9a-f]{12}\.[a-z0-9]+$/;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(CORE.map((path) => new Request(path, { cache: 'reload' })));
    // Packs the child already has and this version still uses.
    for (const name of await caches.keys()) {
      if (name === CACHE || !name.startsWith('glimmerdale-')) continue;
      const old = await caches.open(name);
      for (const request of await old.keys()) {
        if (!HASHED.test(new URL(request.url).pathname) || await cache.match(request)) continue;
        const response = await old.match(request);
        if (response) await cache.put(request, response);
      }
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const manifest = await cache.match('assets/manifest.json');
    const used = new Set(CORE.map((path) => new URL(path, self.registration.scope).href));
    if (manifest) {
      for (const pack of (await manifest.json()).packs) used.add(new URL(pack.file, self.registration.scope).href);
    }
    for (const request of await cache.keys()) {
      if (HASHED.test(new URL(request.url).pathname) && !used.has(request.url)) await cache.delete(request);
    }
    for (const name of await caches.keys()) {
      if (name !== CACHE && name.startsWith('glimmerdale-')) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// From the cache; else from the network, kept when it is whole (a complete 200 answer).
async function cacheFirst(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(request);
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok && response.status === 200) {
    // The page checks a pack's size and hash as it arrives; the copy kept here is checked the
    // same way when it is read back, so a cut copy is never trusted.
    cache.put(request, response.clone()).catch(() => {});
  }
  return response;
}

async function networkFirst(request) {
  const cache = await caches.open(CACHE);
  const fromNetwork = fetch(request).then((response) => {
    if (response.ok) cache.put(request, response.clone()).catch(() => {});
    return response;
  });
  const timeout = new Promise((resolve) => setTimeout(resolve, NETWORK_WAIT_MS, null));
  try {
    const first = await Promise.race([fromNetwork, timeout]);
    if (first) return first;
  } catch (e) { /* offline: the kept copy */ }
  const kept = await cache.match(request, { ignoreSearch: true });
  if (kept) return kept;
  return fromNetwork;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (HASHED.test(url.pathname)) event.respondWith(cacheFirst(request));
  else event.respondWith(networkFirst(request));
});
