// A small static server for the built site, on 127.0.0.1 only.
//   node web/serve.mjs SITE_FOLDER [PORT]
// Also used by the browser tests (startServer), with port 0 for a free one;
// the server tells each file it sent whole ('served': path, bytes).
//
// It serves as a host should: every file with validators (an ETag from
// its content, its Last-Modified time) and "no-cache", so that a browser
// asks each time whether its copy is current and gets "304 Not Modified"
// without the file when it is. The page's workers and its service worker
// then take the files the page has just loaded from the browser's cache.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// Whether the browser's copy, as its request describes it, is current.
function isCurrent(request, etag, modified) {
  const match = request.headers['if-none-match'];
  if (match !== undefined) return match.split(',').some((tag) => [etag, `W/${etag}`, '*'].includes(tag.trim()));
  const since = Date.parse(request.headers['if-modified-since'] || '');
  return !Number.isNaN(since) && Math.floor(modified / 1000) * 1000 <= since;
}

export function startServer(site, port = 0) {
  const root = resolve(site);
  const server = createServer(async (request, response) => {
    try {
      let path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      if (path.endsWith('/')) path += 'index.html';
      const file = normalize(join(root, path));
      const facts = file.startsWith(root + sep) && (await stat(file));
      if (!facts || !facts.isFile()) throw new Error('not found');
      const body = await readFile(file);
      const etag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 27)}"`;
      const headers = {
        'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: etag,
        'Last-Modified': facts.mtime.toUTCString(),
      };
      if (isCurrent(request, etag, facts.mtimeMs)) {
        response.writeHead(304, headers);
        response.end();
        return;
      }
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
      server.emit('served', path, body.length);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  return new Promise((done) => server.listen(port, '127.0.0.1', () => done(server)));
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [site, port = '8080'] = process.argv.slice(2);
  const server = await startServer(site, Number(port));
  console.log(`Velkaron in the browser: http://127.0.0.1:${server.address().port}/ (Ctrl+C to stop)`);
}
