// The site's service worker: it keeps the site's files, so that the page works with no network
// once visited. Written at build time from a template: the files of the site and a name for
// their cache that changes with their content. A new version installs beside the old one and
// waits until a page tells it to take over (see page_loading.js); then the old files go, all at once.
"use strict";
const files = [@GEOTIME_SITE_FILES@];
const scope = new URL("./", self.location).href;
const cacheName = `geotime1 @GEOTIME_SITE_VERSION@ ${scope}`;
const ours = (name) => name.startsWith("geotime1 ") && name.endsWith(` ${scope}`);

self.addEventListener("install", (event) => {
  // Past any HTTP cache: the files must be those of this version.
  event.waitUntil(caches.open(cacheName).then((cache) =>
    cache.addAll(files.map((file) => new Request(file, { cache: "reload" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) =>
    Promise.all(names.filter((name) => ours(name) && name !== cacheName).map((name) => caches.delete(name)))));
});

self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

// The site's own files from the cache (a query such as ?columns=40 aside); everything else as
// the browser would fetch it.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || !request.url.startsWith(scope)) return;
  const name = new URL(request.url).pathname.slice(new URL(scope).pathname.length) || "index.html";
  if (!files.includes(name)) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(name))
    .then((response) => response || fetch(request)));
});
