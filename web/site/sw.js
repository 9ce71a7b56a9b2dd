// Keeps the page's own files so that it opens and converts offline, to
// PNG too: the PNG module is fetched once the page asks for it, when its
// converters are ready, so that the first load stays light. The cache's
// name changes with every build of the site.
const kCache = 'velkaron-@VERSION@';
// The install icons are kept when the browser first asks for them.
const kFiles = [
  './', 'style.css', 'app.js', 'i18n.js', 'intake.js', 'list.js', 'options.js', 'pool.js',
  'preview.js', 'progress.js', 'protocol.js', 'walker.js', 'worker.js', 'reading.js', 'entry_names.js', 'zip.js',
  'archive.js', 'velkaron.js', 'velkaron.wasm', 'manifest.webmanifest', 'icon.svg',
];
const kLater = ['velkaron-png.js', 'velkaron-png.wasm'];
// The page's ask for them (kKeepPngModule in protocol.js).
const kKeepPngModule = 'keep-png-module';

// The page is kept under both its addresses, fetched once.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(kFiles);
    await cache.put('index.html', await cache.match('./'));
    await self.skipWaiting();
  })());
});

async function keepPngModule() {
  const cache = await caches.open(kCache);
  for (const file of kLater) {
    if (!(await cache.match(file))) await cache.add(file);
  }
}

// A new build replaces the old one's files; when the old one had kept the
// PNG module, the new one keeps its own at once, so PNG stays offline
// across the update.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const old = (await caches.keys()).filter((name) => name !== kCache);
    const kept = await Promise.all(old.map(async (name) => (await caches.open(name)).match(kLater[1])));
    await Promise.all(old.map((name) => caches.delete(name)));
    await self.clients.claim();
    if (kept.some(Boolean)) await keepPngModule().catch(() => {});
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === kKeepPngModule) event.waitUntil(keepPngModule().catch(() => {}));
});

// The cached copy first, the network only for what is not cached; what
// comes from the network then is kept too (the PNG module, when PNG is
// chosen before it was kept).
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(kCache).then(async (cache) => {
    const hit = await cache.match(event.request, { ignoreSearch: true });
    if (hit) return hit;
    const response = await fetch(event.request);
    if (response.ok) cache.put(event.request, response.clone());
    return response;
  }));
});
