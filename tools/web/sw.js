// The page's service worker: keeps the build's files on the first visit, so that the page opens
// and plays with no network. tools/web/assemble_page.mjs writes the build's version and files in.
//
// One cache per build. The page (index.html) comes from this worker's cache at once: waiting for
// the network to revalidate it cost a later visit a round trip (150 ms on a phone's link) before
// the page's script could start. A new build is found meanwhile by the browser's own check of
// sw.js (every build's worker differs) and the page's registration.update(): its worker keeps the
// new build's files, takes over and drops the older caches, so the visit after plays the new
// build. Every other file has its content's hash in its name: whichever page asks for it gets the
// one build's file, from the cache or the network, never a file of another build under that name.
'use strict';

const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const PREFIX = 'sourcekeeper-';
const CACHE = PREFIX + VERSION;
const PAGE = 'index.html';

// The page as the server has it now, when it is this build's: it names this build's files. (The
// server may have a newer build already; then this worker is not installed, and the next visit
// brings the newer one.)
async function thisBuildsPage() {
  const response = await fetch(PAGE, { cache: 'no-cache' });
  const text = response.ok ? await response.clone().text() : '';
  const named = FILES.filter((f) => f !== PAGE && /^sourcekeeper\./.test(f)).every((f) => text.includes(f));
  if (!named) throw new Error(`${PAGE} is not the page of build ${VERSION}`);
  return response;
}

self.addEventListener('install', (event) => {
  // The browser's HTTP cache answers for the files the page has just downloaded (their names
  // never change meaning), so the first visit downloads nothing twice.
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      const kept = await thisBuildsPage();
      await cache.addAll(FILES.filter((f) => f !== PAGE));
      await cache.put(PAGE, kept);
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    // The page comes from the cache: a preloaded request would only be thrown away (a worker of
    // an older build may have turned preloading on).
    Promise.resolve(self.registration.navigationPreload && self.registration.navigationPreload.disable())
      .catch(() => {})
      .then(() => caches.keys())
      .then((names) => Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

function isPage(url) {
  const scope = new URL(self.registration.scope);
  return url.pathname === scope.pathname || url.pathname === scope.pathname + PAGE;
}

async function page(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(PAGE);
  if (kept) return kept;
  // Not kept (the storage cleared under the worker): the network's, which names its own files.
  return fetch(request);
}

async function file(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(request);
  if (kept) return kept;
  const response = await fetch(request);
  // The files named by their content (the icons, fetched when the browser wants them).
  if (response.ok && /\.[0-9a-f]{12}\.[a-z]+$/.test(new URL(request.url).pathname)) await cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === 'navigate' || isPage(url)) event.respondWith(page(request));
  else if (url.pathname.endsWith('/sw.js')) return;
  else event.respondWith(file(request));
});
