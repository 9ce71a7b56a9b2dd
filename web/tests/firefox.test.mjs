// The built site in headless Firefox ESR, driven over WebDriver BiDi: the
// main paths (every depth converted byte for byte, the ZIP, a reload
// offline, the Japanese page). A page's downloads are taken from the page
// itself: its links are kept as they are clicked and their files read back.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { after, afterEach, before, test } from 'node:test';
import puppeteer from 'puppeteer-core';
import { startServer } from '../serve.mjs';
import { bmpRgb, converted, makeFixtures, pngRgb, samplePaths, site, unzipped } from './helpers.mjs';

const firefoxPath = process.env.VELKARON_FIREFOX || '/usr/bin/firefox-esr';

let work;
let fx;

before(() => {
  work = mkdtempSync(join(tmpdir(), 'velkaron-firefox-'));
  fx = join(work, 'fx');
  execFileSync(makeFixtures, [fx]);
});

// A session a test left open (it failed on the way) is closed after it,
// so that a failing test ends the run.
const opened = new Set();
afterEach(async () => {
  for (const session of [...opened]) await shutDown(session);
});

after(() => {
  if (work) rmSync(work, { recursive: true, force: true });
});

async function shutDown(session) {
  opened.delete(session);
  await session.browser?.close();
  session.server.closeAllConnections();
  session.server.close();
}

// A fresh Firefox on the page in a language, recording what must not happen.
async function openSession(language = 'en-US') {
  const server = await startServer(site);
  const session = { server, browser: null, problems: [] };
  opened.add(session);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: firefoxPath, headless: true,
    extraPrefsFirefox: { 'intl.accept_languages': language },
  });
  session.browser = browser;
  const page = await browser.newPage();
  session.page = page;
  const { problems } = session;
  page.on('request', (request) => {
    if (new URL(request.url()).origin !== origin) problems.push(`request to ${request.url()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  // Downloads are kept in the page instead of going to the disk.
  // (The page's own policy lets no script fetch a blob: address, so the
  // blobs behind the addresses are kept as they are made.)
  await page.evaluateOnNewDocument(() => {
    window.kept = [];
    const blobs = new Map();
    const address = URL.createObjectURL.bind(URL);
    URL.createObjectURL = (blob) => {
      const url = address(blob);
      blobs.set(url, blob);
      return url;
    };
    HTMLAnchorElement.prototype.click = function keep() {
      if (this.download) window.kept.push({ name: this.download, blob: blobs.get(this.href) });
    };
  });
  await page.goto(`${origin}/`);
  return session;
}

async function closeSession(session) {
  await shutDown(session);
  assert.deepEqual(session.problems, []);
}

async function add(page, paths) {
  const input = await page.$('#files');
  await input.uploadFile(...paths);
  await page.waitForFunction((n) => document.querySelectorAll('.capture').length === n
    && !document.querySelector('.capture[data-state=pending]'), { timeout: 60000 }, paths.length);
}

// The file that the action offered for download: its name and bytes.
async function downloadFrom(page, action) {
  const before = await page.evaluate(() => window.kept.length);
  await action();
  await page.waitForFunction((n) => window.kept.length > n, {}, before);
  const { name, base64 } = await page.evaluate(async () => {
    const { name: file, blob } = window.kept.at(-1);
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    return { name: file, base64: btoa(text) };
  });
  return { name, bytes: Buffer.from(base64, 'base64') };
}

const rowButton = (name, role) => `.capture[data-name="${name}"] button.${role}`;

test('Firefox: every depth and sample converts to velkaron-convert\'s bytes', async () => {
  const session = await openSession();
  const { page } = session;
  const files = [...readdirSync(join(fx, 'depths')).sort().map((name) => join(fx, 'depths', name)), ...samplePaths()];
  await add(page, files);
  const expected = converted(files);
  for (const file of files) {
    const got = await downloadFrom(page, () => page.click(rowButton(basename(file), 'download')));
    assert.ok(got.bytes.equals(expected.get(got.name)), got.name);
  }
  await closeSession(session);
});

test('Firefox: the ZIP names captures as one converter run does, and holds its bytes', async () => {
  const session = await openSession();
  const { page } = session;
  const files = ['tree/a/X.PDB', 'tree/b/X.pdb', 'tree/b/deeper/x.bsv', 'depths/depth1.pdb'].map((name) => join(fx, name));
  await add(page, files);
  const zip = await downloadFrom(page, () => page.click('#download-all'));
  assert.equal(zip.name, 'velkaron.zip');
  const entries = unzipped(zip.bytes);
  assert.deepEqual(Object.keys(entries), ['X.BMP', 'X (2).BMP', 'x (3).BMP', 'depth1.BMP']);
  const expected = converted(files);
  for (const [name, bytes] of Object.entries(entries)) assert.ok(Buffer.from(bytes).equals(expected.get(name)), name);
  await closeSession(session);
});

test('Firefox: after the first visit the page works offline, to BMP and PNG', async () => {
  const session = await openSession();
  const { page, server } = session;
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
  // The PNG module is kept once the page is ready.
  const kept = () => page.evaluate(async () => Boolean(await caches.match('velkaron-png.wasm'))
    && Boolean(await caches.match('velkaron-png.js')));
  for (let waited = 0; !(await kept()); waited += 100) {
    assert.ok(waited < 30000, 'the PNG module was not kept');
    await new Promise((done) => setTimeout(done, 100));
  }
  // The server goes away: nothing but the browser's cache is left.
  server.closeAllConnections();
  server.close();
  await page.reload();
  const file = join(samplePaths()[2]);
  await add(page, [file]);
  const got = await downloadFrom(page, () => page.click(rowButton(basename(file), 'download')));
  assert.ok(got.bytes.equals(converted([file]).get(got.name)), got.name);
  await page.select('#format', 'png');
  await page.waitForFunction(() => !document.querySelector('.capture[data-state=pending]')
    && document.querySelector('.capture button.download'), { timeout: 30000 });
  const png = await downloadFrom(page, () => page.click(rowButton(basename(file), 'download')));
  assert.match(png.name, /\.PNG$/);
  assert.ok(pngRgb(png.bytes).rgb.equals(bmpRgb(got.bytes).rgb));
  await closeSession(session);
});

test('Firefox: the Japanese page says a damaged capture\'s reason in Japanese', async () => {
  const session = await openSession('ja');
  const { page } = session;
  assert.equal(await page.$eval('#choose-files', (button) => button.textContent), 'ファイルを選ぶ…');
  await add(page, [join(fx, 'broken/bad-tile.pdb'), join(fx, 'broken/not-capture.pdb')]);
  const state = (name) => page.$eval(`.capture[data-name="${name}"] .state`, (el) => el.textContent);
  assert.equal(await state('bad-tile.pdb'), 'このキャプチャは壊れていて読み込めません。 詳細: タイル 2 に BH ヘッダーがない');
  assert.equal(await state('not-capture.pdb'), 'このファイルは携帯端末の画面キャプチャではありません。');
  await closeSession(session);
});
