// In headless Chromium: what the page loads (uncompressed bytes), and the
// time from dropping a folder of captures on the page to the ZIP being
// offered (the conversions, then Download all until its download starts),
// held against a bare page that only reads the same files the same way and
// offers a small archive (bench/web_baseline).
//   node bench/web_browser.mjs SITE_FOLDER CAPTURE_FOLDER COUNT
import { statSync } from 'node:fs';
import { chromium } from '../web/node_modules/playwright-core/index.mjs';
import { StartServer } from '../web/serve.mjs';

const [site, folder, count] = process.argv.slice(2);
const server = await StartServer(site);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
const context = await browser.newContext({ acceptDownloads: true, serviceWorkers: 'block' });
// Each file once: the conversion workers ask for the same files.
const loaded = new Map();
context.on('response', async (response) => {
  if (response.url().startsWith(origin)) loaded.set(new URL(response.url()).pathname, (await response.body()).length);
});
const page = await context.newPage();
await page.goto(`${origin}/`, { waitUntil: 'networkidle' });
await new Promise((done) => setTimeout(done, 500));
let total = 0;
for (const [path, size] of [...loaded].sort()) {
  console.log(`  ${path.padEnd(22)} ${String(size).padStart(8)} bytes`);
  total += size;
}
console.log(`page weight: ${total} bytes = ${(total / 1024).toFixed(1)} KiB (goal: under 300 KB)`);

const cdp = await context.newCDPSession(page);
const data = { items: [], files: [folder], dragOperationsMask: 1 };
await cdp.send('Input.dispatchDragEvent', { type: 'dragEnter', x: 400, y: 400, data });
await cdp.send('Input.dispatchDragEvent', { type: 'dragOver', x: 400, y: 400, data });
const t0 = performance.now();
await cdp.send('Input.dispatchDragEvent', { type: 'drop', x: 400, y: 400, data });
await page.waitForFunction((n) => document.querySelectorAll('.capture[data-state=ready]').length === n
  && !document.querySelector('#download-all').disabled, Number(count), { polling: 20, timeout: 120000 });
const t1 = performance.now();
const [download] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), page.click('#download-all')]);
const t2 = performance.now();
const zipPath = await download.path();

console.log(`captures dropped: ${count} (a folder of 320 x 480, 16 bit)`);
console.log(`drop to all converted: ${((t1 - t0) / 1000).toFixed(3)} s`);
console.log(`Download all to ZIP offered: ${((t2 - t1) / 1000).toFixed(3)} s (ZIP ${statSync(zipPath).size} bytes)`);
console.log(`drop to ZIP offered: ${((t2 - t0) / 1000).toFixed(3)} s`);

// The bare page, in a context of its own.
const bare = await StartServer(new URL('./web_baseline/', import.meta.url).pathname);
const bareContext = await browser.newContext({ acceptDownloads: true, serviceWorkers: 'block' });
const barePage = await bareContext.newPage();
await barePage.goto(`http://127.0.0.1:${bare.address().port}/`, { waitUntil: 'networkidle' });
const bareCdp = await bareContext.newCDPSession(barePage);
await bareCdp.send('Input.dispatchDragEvent', { type: 'dragEnter', x: 100, y: 100, data });
await bareCdp.send('Input.dispatchDragEvent', { type: 'dragOver', x: 100, y: 100, data });
const b0 = performance.now();
const [offered] = await Promise.all([barePage.waitForEvent('download', { timeout: 120000 }),
  bareCdp.send('Input.dispatchDragEvent', { type: 'drop', x: 100, y: 100, data })]);
const b1 = performance.now();
await offered.path();
console.log(`bare page, drop to its files read and an archive offered: ${((b1 - b0) / 1000).toFixed(3)} s`);
console.log(`ratio: ${((t2 - t0) / (b1 - b0)).toFixed(2)} x the bare page (goal: at most 1.5)`);
await browser.close();
server.close();
bare.close();
