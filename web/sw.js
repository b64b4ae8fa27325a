// Keeps every file of the page so the game plays offline once it has loaded. Files come from the
// network when it answers (so a new build is picked up at once) and from the kept copies when not.
"use strict";

const CACHE = "lanesplitter";
const FILES = ["./", "index.html", "main.js", "style.css", "manifest.webmanifest", "icon-256.png", "icon-512.png",
  "lanesplitter.js", "lanesplitter.wasm", "lanesplitter.data"];

self.addEventListener("install", event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (offline) {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw offline;
    }
  })());
});
