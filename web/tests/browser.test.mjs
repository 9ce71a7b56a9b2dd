// The built site in headless Chromium: files go in through the pickers and
// through real drops, and what the page offers for download is compared
// byte for byte with velkaron-convert's files. Every test also checks that
// no request left the page's origin and that the console stayed clean.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import {
  copyFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, truncateSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, dirname, extname, join } from 'node:path';
import { after, afterEach, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import { startServer } from '../serve.mjs';
import {
  answerFolderDialog, bmpRgb, converted, holdDroppedFolder, makeFixtures, pngRgb, samplePaths, samples, site, unzipped,
} from './helpers.mjs';

const axeSource = readFileSync(new URL('../node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');

const chromiumPath = process.env.VELKARON_CHROMIUM || '/usr/bin/chromium';

let work;
let fx;
let server;
let origin;
let browser;

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'velkaron-web-'));
  fx = join(work, 'fx');
  execFileSync(makeFixtures, [fx]);
  // Larger than any capture can be; sparse, so it costs no disk.
  writeFileSync(join(fx, 'broken/huge.pdb'), '');
  truncateSync(join(fx, 'broken/huge.pdb'), 257 * 1024 * 1024);
  server = await startServer(site);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

// What a test opened and has not closed (it failed on the way) is closed
// after it, so that a failing test ends the run rather than leaving it
// waiting on an open server.
const opened = new Set();
afterEach(async () => {
  for (const close of [...opened]) await close();
  opened.clear();
});

after(async () => {
  await browser?.close();
  server?.close();
  server?.closeAllConnections();
  if (work) rmSync(work, { recursive: true, force: true });
});

const depthPaths = () => readdirSync(join(fx, 'depths')).sort().map((name) => join(fx, 'depths', name));

// The browser as one without folder handles (Firefox), so the page lists
// chosen and dropped folders itself.
function withoutHandles() {
  delete DataTransferItem.prototype.getAsFileSystemHandle;
  delete window.showDirectoryPicker;
}

// Chromium's own drag and drop of files and folders from the disk.
async function drop(page, context, paths) {
  const cdp = await context.newCDPSession(page);
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await cdp.send('Input.dispatchDragEvent', { type, x: 600, y: 700, data });
  }
}

// "Choose a folder", the dialog answered with the folder at path.
async function chooseFolder(page, context, path) {
  await holdDroppedFolder(page, () => drop(page, context, [path]));
  await page.click('#choose-folder');
}

// A fresh browser profile on the page (at the tests' server unless another
// is given), recording what must not happen; scripts run in the page
// before its own.
async function openSession(locale = 'en-US', extra = {}, at = origin, scripts = [answerFolderDialog]) {
  const context = await browser.newContext({ locale, acceptDownloads: true, viewport: { width: 1200, height: 900 }, ...extra });
  const close = () => context.close();
  opened.add(close);
  for (const script of scripts) await context.addInitScript(script);
  const problems = [];
  context.on('request', (request) => {
    const url = request.url();
    if (new URL(url).origin !== at) problems.push(`request to ${url}`);
  });
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  // File choosers are caught from the start: a listener added just before
  // a key press may come after the chooser it waits for.
  const choosers = [];
  page.on('filechooser', (chooser) => choosers.push(chooser));
  await page.goto(`${at}/`);
  return { context, page, problems, choosers, close };
}

async function closeSession({ close, problems }) {
  opened.delete(close);
  await close();
  assert.deepEqual(problems, []);
}

async function settled(page, count) {
  await page.waitForFunction((n) => {
    const rows = document.querySelectorAll('.capture');
    return rows.length === n && !document.querySelector('.capture[data-state=pending]');
  }, count);
}


async function setOptions(page, { screenOnly = false, frame = 'none', color = '#000000', format = 'bmp' }) {
  await page.setChecked('#screen-only', screenOnly);
  await page.selectOption('#frame', frame);
  // Without a frame the colour cannot be chosen.
  if (frame !== 'none') {
    await page.fill('#frame-color', color);
    // A colour input may report its change only when it loses focus;
    // without this the change (and the conversion it starts) would come
    // with the next click, which then lands on a row being converted again.
    await page.locator('#frame-color').blur();
  }
  await page.selectOption('#format', format);
}

// Chromium drops a page's downloads beyond ten within a second, so the
// tests keep to at most ten in any 1.2 s.
const downloadTimes = new WeakMap();

async function keepDownloadPace(page) {
  const times = downloadTimes.get(page) || [];
  downloadTimes.set(page, times);
  if (times.length >= 10) {
    const wait = 1200 - (Date.now() - times[times.length - 10]);
    if (wait > 0) await new Promise((done) => setTimeout(done, wait));
  }
  times.push(Date.now());
}

async function downloadFrom(page, action) {
  await keepDownloadPace(page);
  const [download] = await Promise.all([page.waitForEvent('download'), action()]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}



const row = (page, name) => page.locator(`.capture[data-name="${name}"]`);



test('BMP downloads equal velkaron-convert files for every depth, cut and frame', async () => {
  const session = await openSession();
  const { page } = session;
  const files = [...samplePaths(), ...depthPaths()];
  await page.setInputFiles('#files', files);
  await settled(page, files.length);
  const cases = [
    {},
    { screenOnly: true },
    { frame: 'inside', color: '#ff8000' },
    { screenOnly: true, frame: 'around', color: '#2060c0' },
  ];
  for (const options of cases) {
    await setOptions(page, options);
    await settled(page, files.length);
    const expected = converted(files, options);
    assert.equal(expected.size, files.length);
    for (const file of files) {
      const got = await downloadFrom(page, () => row(page, basename(file)).locator('button.download').click());
      const want = basename(file).replace(/\.[^.]*$/, '.BMP');
      assert.equal(got.name, want);
      assert.ok(got.bytes.equals(expected.get(want)), `${want} with ${JSON.stringify(options)}`);
    }
  }
  await closeSession(session);
});

test('PNG downloads are RGB files like the converter\'s, from a module loaded only for PNG', async () => {
  const session = await openSession();
  const { page } = session;
  const file = join(fx, 'depths/depth8.BSV');
  const options = { screenOnly: true, frame: 'around', color: '#c02040', format: 'png' };
  await setOptions(page, options);
  await page.setInputFiles('#files', [file]);
  await settled(page, 1);
  const got = await downloadFrom(page, () => row(page, 'depth8.BSV').locator('button.download').click());
  assert.equal(got.name, 'depth8.PNG');
  const want = bmpRgb(converted([file], { ...options, format: 'bmp' }).get('depth8.BMP'));
  const png = pngRgb(got.bytes);
  assert.deepEqual([png.width, png.height], [want.width, want.height]);
  assert.ok(png.rgb.equals(want.rgb));

  await row(page, 'depth8.BSV').locator('.name').click();
  await page.waitForFunction(() => document.querySelector('#preview-image').naturalWidth > 0);
  const shown = await page.$eval('#preview-image', (image) => [image.naturalWidth, image.naturalHeight, image.width]);
  assert.deepEqual(shown.slice(0, 2), [want.width, want.height]);
  assert.equal(shown[2] % want.width, 0);  // whole pixels

  // Every sample: RGB without transparency, at most 1.25 times the size of
  // velkaron-convert's PNG.
  await page.click('#remove-all');
  await page.setInputFiles('#files', samplePaths());
  await settled(page, samplePaths().length);
  const theirs = converted(samplePaths(), options);
  const singles = new Map();
  for (const path of samplePaths()) {
    const name = basename(path).replace(/\.[^.]+$/, '.PNG');
    const ours = (await downloadFrom(page, () => row(page, basename(path)).locator('button.download').click())).bytes;
    assert.equal(ours[25], 2, `${name} colour type`);
    assert.equal(ours.includes(Buffer.from('tRNS')), false, name);
    assert.ok(pngRgb(ours).rgb.equals(pngRgb(theirs.get(name)).rgb), name);
    assert.ok(ours.length <= 1.25 * theirs.get(name).length, `${name}: ${ours.length} against ${theirs.get(name).length}`);
    singles.set(name, ours);
  }
  // In the ZIP each PNG file is whole, under its own checksum (unzipped
  // checks every entry's CRC-32).
  const zip = unzipped((await downloadFrom(page, () => page.click('#download-all'))).bytes);
  assert.deepEqual(Object.keys(zip), [...singles.keys()]);
  for (const [name, bytes] of Object.entries(zip)) assert.ok(Buffer.from(bytes).equals(singles.get(name)), name);
  await closeSession(session);
});

test('the ZIP names captures as one converter run does, and holds its bytes', async () => {
  const session = await openSession();
  const { page } = session;
  const files = ['tree/a/X.PDB', 'tree/b/X.pdb', 'tree/b/deeper/x.bsv', 'broken/notes.txt', 'depths/depth1.pdb']
    .map((name) => join(fx, name));
  await page.setInputFiles('#files', files);
  await settled(page, files.length);
  const zip = await downloadFrom(page, () => page.click('#download-all'));
  assert.equal(zip.name, 'velkaron.zip');
  const entries = unzipped(zip.bytes);
  const expected = converted(files);
  assert.deepEqual(Object.keys(entries), ['X.BMP', 'X (2).BMP', 'x (3).BMP', 'depth1.BMP']);
  for (const [name, bytes] of Object.entries(entries)) {
    assert.ok(Buffer.from(bytes).equals(expected.get(name)), name);
  }

  // With a row removed, the names close up as a run without that file.
  await row(page, 'X.PDB').getByRole('button', { name: 'Remove X.PDB from the list' }).click();
  const again = unzipped((await downloadFrom(page, () => page.click('#download-all'))).bytes);
  const rest = converted(files.slice(1));
  assert.deepEqual(Object.keys(again), ['X.BMP', 'x (2).BMP', 'depth1.BMP']);
  for (const [name, bytes] of Object.entries(again)) {
    assert.ok(Buffer.from(bytes).equals(rest.get(name)), name);
  }
  await closeSession(session);
});

// Chosen through the dialog, the page gets the folder's handle; through the
// folder input (Firefox), its files.
for (const way of ['dialog', 'input']) {
  test(`a chosen folder is searched through and only captures are taken (${way})`, async () => {
    const session = await openSession('en-US', {}, origin, way === 'dialog' ? [answerFolderDialog] : [withoutHandles]);
    const { page, context } = session;
    if (way === 'dialog') await chooseFolder(page, context, join(fx, 'tree'));
    else await page.setInputFiles('#folder', join(fx, 'tree'));
    await settled(page, 5);
    // In the order of their paths, as a file manager lists them.
    const rows = await page.$$eval('.capture', (els) => els.map((el) => `${el.dataset.name} ${el.dataset.state}`));
    assert.deepEqual(rows, ['X.PDB ready', 'broken.pdb failed', 'x.bsv ready', 'X.pdb ready', 'cut.PDB failed']);
    // Each row shows its folder within the chosen one; the ZIP keeps them.
    const names = await page.$$eval('.capture .name', (els) => els.map((el) => el.textContent));
    assert.deepEqual(names, ['a/X.PDB', 'b/broken.pdb', 'b/deeper/x.bsv', 'b/X.pdb', 'cut.PDB']);
    // Its ZIP is named after it and holds it.
    const zip = await downloadFrom(page, () => page.click('#download-all'));
    assert.equal(zip.name, 'tree.zip');
    const entries = unzipped(zip.bytes);
    assert.deepEqual(Object.keys(entries), ['tree/a/X.BMP', 'tree/b/deeper/x.BMP', 'tree/b/X.BMP']);
    for (const [name, bytes] of Object.entries(entries)) {
      const source = { 'tree/a/X.BMP': 'a/X.PDB', 'tree/b/deeper/x.BMP': 'b/deeper/x.bsv', 'tree/b/X.BMP': 'b/X.pdb' }[name];
      const file = join(fx, 'tree', source);
      assert.ok(Buffer.from(bytes).equals(converted([file]).get(basename(name))), name);
    }
    await closeSession(session);
  });
}

test('ZIP entry names hold nothing another system refuses, Windows included', async () => {
  const session = await openSession();
  const { page } = session;
  const odd = join(work, 'odd');
  execFileSync('mkdir', ['-p', odd]);
  // A device name of Windows, a control character, and a name the first
  // one's becomes: the "(2)" rule keeps the two apart.
  const names = ['back\\slash.pdb', 'what?.pdb', 'a:b*c.pdb', 'q"<>|.pdb', 'CON.pdb', 'new\nline.pdb', 'CON_.pdb'];
  for (const name of names) writeFileSync(join(odd, name), readFileSync(join(fx, 'depths/depth1.pdb')));
  await page.setInputFiles('#files', names.map((name) => join(odd, name)));
  await settled(page, names.length);
  const zip = await downloadFrom(page, () => page.click('#download-all'));
  const entries = unzipped(zip.bytes);
  const safe = ['back_slash.BMP', 'what_.BMP', 'a_b_c.BMP', 'q____.BMP', 'CON_.BMP', 'new_line.BMP', 'CON_ (2).BMP'];
  assert.deepEqual(Object.keys(entries), safe);
  // Info-ZIP's unzip, as a user runs it, puts every file where its name says.
  const out = join(work, 'unzipped');
  writeFileSync(join(work, 'odd.zip'), zip.bytes);
  execFileSync('unzip', ['-q', '-o', join(work, 'odd.zip'), '-d', out]);
  assert.deepEqual(readdirSync(out).sort(), [...safe].sort());
  await closeSession(session);
});

// Dropped folders come as handles, or (Firefox) as entries.
for (const way of ['handles', 'entries']) {
  test(`files and folders dropped on the page are added (${way})`, async () => {
    const session = await openSession('en-US', {}, origin, way === 'handles' ? [] : [withoutHandles]);
    const { page, context } = session;
    await drop(page, context, [join(fx, 'depths/depth2.bsv'), join(fx, 'tree')]);
    await settled(page, 6);
    // The file first, then the folder's captures in name order.
    const names = await page.$$eval('.capture', (els) => els.map((el) => el.dataset.name));
    assert.deepEqual(names, ['depth2.bsv', 'X.PDB', 'broken.pdb', 'x.bsv', 'X.pdb', 'cut.PDB']);
    const got = await downloadFrom(page, () => row(page, 'depth2.bsv').locator('button.download').click());
    assert.ok(got.bytes.equals(converted([join(fx, 'depths/depth2.bsv')]).get('depth2.BMP')));
    // A file and a folder: the ZIP keeps its common name, the folder's
    // captures under the folder's.
    const zip = await downloadFrom(page, () => page.click('#download-all'));
    assert.equal(zip.name, 'velkaron.zip');
    assert.deepEqual(Object.keys(unzipped(zip.bytes)), ['depth2.BMP', 'tree/a/X.BMP', 'tree/b/deeper/x.BMP', 'tree/b/X.BMP']);
    await closeSession(session);
  });
}

// Names the browser's folder handles leave out of a folder's listing (a
// device name of Windows, what looks like a way out of the folder, a line
// break, whole folders whose names end in a dot): each is listed, taken
// through the dropped folder's entries where the handles miss it, and
// named in the ZIP as Windows takes it. A file the browser cannot hand
// over at all (its name is not UTF-8) is named in one message, in the
// page's language.
const kUnsafeNames = ['CON.PDB', '..\\..\\evil.PDB', '.. .PDB', 'q?*:<>|.PDB', 'new\nline.PDB', 'ok.PDB', 'CON/b.pdb',
  'sub./a.pdb'];
for (const way of ['handles', 'entries', 'input']) {
  test(`no capture of a folder is left out unsaid: names the browser deems unsafe are listed (${way})`, async () => {
    const session = await openSession('en-US', {}, origin, way === 'handles' ? [] : [withoutHandles]);
    const { page, context } = session;
    const folder = join(work, `unsafe-${way}`);
    for (const name of kUnsafeNames) {
      mkdirSync(join(folder, dirname(name)), { recursive: true });
      copyFileSync(join(fx, 'depths/depth1.pdb'), join(folder, name));
    }
    // The folder input never shows such a file; a drop does.
    if (way !== 'input') writeFileSync(Buffer.from(`${folder}/\xff\xfe.pdb`, 'latin1'), 'x');
    if (way === 'input') await page.setInputFiles('#folder', folder);
    else await drop(page, context, [folder]);
    await settled(page, kUnsafeNames.length);
    const listed = await page.$$eval('.capture', (els) => els.map((el) => el.querySelector('.name').textContent));
    assert.deepEqual(listed.sort(), [...kUnsafeNames].sort());
    const notice = () => page.$eval('#notice', (el) => (el.hidden ? null : el.textContent));
    if (way === 'input') {
      assert.equal(await notice(), null);
    } else {
      assert.match(await notice(),
        /^1 file in this folder could not be read by the browser: (“.+\.pdb”|\(a name the browser cannot show\))\.$/);
      await page.click('#language');
      assert.match(await notice(),
        /^このフォルダーの 1 件のファイルは、ブラウザーが読み込めませんでした: (「.+」|\(ブラウザーが表示できない名前\))。$/);
    }
    const zip = await downloadFrom(page, () => page.click('#download-all'));
    const top = basename(folder);
    assert.deepEqual(Object.keys(unzipped(zip.bytes)).sort(), ['CON_.BMP', '.._.._evil.BMP', '.. .BMP', 'q______.BMP',
      'new_line.BMP', 'ok.BMP', 'CON_/b.BMP', 'sub_/a.BMP'].map((name) => `${top}/${name}`).sort());
    await closeSession(session);
  });
}

test('a folder without captures, or empty, says so in the page\'s language', async () => {
  const session = await openSession('ja-JP', {}, origin, [answerFolderDialog]);
  const { page, context } = session;
  const empty = join(work, 'empty');
  const notes = join(work, 'notes');
  mkdirSync(empty);
  mkdirSync(join(notes, 'deeper'), { recursive: true });
  writeFileSync(join(notes, 'deeper/notes.txt'), 'no capture here');
  const notice = () => page.waitForFunction(() => {
    const box = document.getElementById('notice');
    return !box.hidden && box.textContent;
  }).then((text) => text.jsonValue());
  const clear = () => page.evaluate(() => {
    document.getElementById('notice').hidden = true;
  });
  await drop(page, context, [notes]);
  assert.equal(await notice(), 'フォルダー「notes」には、サブフォルダーを含めて .pdb や .bsv のファイルがありません。');
  await clear();
  await chooseFolder(page, context, empty);
  assert.equal(await notice(), 'フォルダー「empty」には、サブフォルダーを含めて .pdb や .bsv のファイルがありません。');
  await page.click('#language');
  assert.equal(await notice(), 'The folder “empty” holds no .pdb or .bsv files, subfolders included.');
  // The folder input gives nothing of an empty folder, its name neither.
  await clear();
  await page.setInputFiles('#folder', empty);
  assert.equal(await notice(), 'The chosen folder holds no .pdb or .bsv files, subfolders included.');
  assert.equal(await page.locator('.capture').count(), 0);
  await closeSession(session);
});

// A machine so quick that only the cap on a share's size limits it: the
// page's clock runs a hundred times slower than time.
function quickMachine() {
  const now = performance.now.bind(performance);
  performance.now = () => now() / 100;
}

// Rows come in shares of at most a hundred, one share at a time, however
// quick the machine: counted as the page adds them.
for (const way of ['handles', 'entries', 'input']) {
  test(`a large folder's rows are added a hundred at most at a time (${way})`, async () => {
    const scripts = [quickMachine, ...(way === 'handles' ? [] : [withoutHandles])];
    const session = await openSession('en-US', {}, origin, scripts);
    const { page, context } = session;
    const folder = join(work, `shares-${way}`);
    mkdirSync(folder);
    const count = 400;
    for (let i = 0; i < count; i += 1) copyFileSync(join(fx, 'depths/depth1.pdb'), join(folder, `s${i}.pdb`));
    await page.evaluate(() => {
      window.added = [];
      new MutationObserver((records) => {
        let rows = 0;
        for (const record of records) {
          for (const node of record.addedNodes) if (node.classList?.contains('capture')) rows += 1;
        }
        if (rows > 0) window.added.push(rows);
      }).observe(document.getElementById('list'), { childList: true, subtree: true });
    });
    if (way === 'input') await page.setInputFiles('#folder', folder);
    else await drop(page, context, [folder]);
    await settled(page, count);
    const added = await page.evaluate(() => window.added);
    assert.equal(added.reduce((sum, rows) => sum + rows, 0), count);
    assert.ok(Math.max(...added) <= 100, `rows added at once: ${added.join(' ')}`);
    await closeSession(session);
  });
}

test('a failed row removed, then another capture added: the ZIP holds both captures', async () => {
  const session = await openSession();
  const { page } = session;
  await page.setInputFiles('#files', [join(fx, 'depths/depth1.pdb'), join(fx, 'broken/empty.pdb')]);
  await settled(page, 2);
  await row(page, 'empty.pdb').locator('.remove').click();
  await page.setInputFiles('#files', [join(fx, 'depths/depth2.bsv')]);
  await settled(page, 2);
  const zip = await downloadFrom(page, () => page.click('#download-all'));
  assert.deepEqual(Object.keys(unzipped(zip.bytes)), ['depth1.BMP', 'depth2.BMP']);
  await closeSession(session);
});

test('answers for the options before a change are dropped: the ZIP holds only files of the new options', async () => {
  const session = await openSession();
  const { page, context } = session;
  // A folder of a few hundred captures of every kind the fixtures have.
  const kinds = [...depthPaths(), ...samplePaths()].filter((path) => /\.(pdb|bsv)$/i.test(path));
  const many = join(work, 'many');
  mkdirSync(many);
  const files = Array.from({ length: 300 }, (_, i) => {
    const kind = kinds[i % kinds.length];
    const path = join(many, `c${String(i).padStart(3, '0')}${extname(kind)}`);
    copyFileSync(kind, path);
    return path;
  });
  await drop(page, context, [many]);
  await page.waitForSelector('.capture[data-state=ready]');
  const options = { screenOnly: true, frame: 'inside', color: '#30a050' };
  await setOptions(page, options);
  // When the page says all are done, none is still waiting.
  const waiting = await page.waitForFunction((n) => {
    const button = document.querySelector('#download-all');
    const rows = document.querySelectorAll('.capture');
    if (button.disabled || rows.length !== n) return false;
    return document.querySelectorAll('.capture[data-state=pending]').length + 1;
  }, files.length, { timeout: 120000 });
  assert.equal(await waiting.jsonValue() - 1, 0, 'captures still waiting when the page offered the ZIP');
  const zip = await downloadFrom(page, () => page.click('#download-all'));
  assert.equal(zip.name, 'many.zip');
  const entries = unzipped(zip.bytes);
  const expected = converted(files, options);
  assert.equal(Object.keys(entries).length, files.length);
  for (const [name, bytes] of Object.entries(entries)) {
    assert.ok(Buffer.from(bytes).equals(expected.get(name.replace(/^many\//, ''))), name);
  }
  await closeSession(session);
});

test('the ZIP kept while converting follows removed rows: names move up, failed rows leave no gap', async () => {
  const session = await openSession();
  const { page, context } = session;
  const folder = join(work, 'removals');
  mkdirSync(folder);
  const sources = { 'a.pdb': 'QVL0001.PDB', 'a.bsv': 'QVL0003.BSV', 'b.pdb': 'QVL0002.PDB' };
  for (const [name, sample] of Object.entries(sources)) copyFileSync(join(samples, sample), join(folder, name));
  writeFileSync(join(folder, 'a0.pdb'), '');
  await drop(page, context, [folder]);
  await settled(page, 4);
  const zipNames = async () => {
    const zip = await downloadFrom(page, () => page.click('#download-all'));
    return Object.fromEntries(Object.entries(unzipped(zip.bytes)).map(([name, bytes]) => [name, Buffer.from(bytes)]));
  };
  const expected = converted(Object.keys(sources).map((name) => join(folder, name)));
  assert.deepEqual(Object.keys(await zipNames()).sort(), ['removals/a (2).BMP', 'removals/a.BMP', 'removals/b.BMP']);
  await row(page, 'a0.pdb').locator('.remove').click();
  assert.equal(Object.keys(await zipNames()).length, 3);
  // a.bsv comes before a.pdb in the list; without it, a.pdb takes "a.BMP".
  await row(page, 'a.bsv').locator('.remove').click();
  const entries = await zipNames();
  assert.deepEqual(Object.keys(entries).sort(), ['removals/a.BMP', 'removals/b.BMP']);
  assert.ok(entries['removals/a.BMP'].equals(converted([join(folder, 'a.pdb')]).get('a.BMP')));
  assert.ok(entries['removals/b.BMP'].equals(expected.get('b.BMP')));
  await closeSession(session);
});

test('thumbnails are made for the rows in view, and again for the cut when those come into view; a new language reaches every row', async () => {
  const session = await openSession();
  const { page, context } = session;
  // 320 x 480, whose screen area is 320 x 320.
  const many = join(work, 'thumbs');
  mkdirSync(many);
  const names = Array.from({ length: 250 }, (_, i) => `t${String(i).padStart(3, '0')}.pdb`);
  for (const name of names) copyFileSync(join(samples, 'QVL0001.PDB'), join(many, name));
  await drop(page, context, [many]);
  await settled(page, names.length);
  const thumbOf = (name) => page.evaluate((n) => {
    const canvas = document.querySelector(`.capture[data-name="${n}"] canvas.thumb`);
    return canvas ? `${canvas.width}x${canvas.height}` : 'none';
  }, name);
  const shows = async (name, size) => {
    await row(page, name).scrollIntoViewIfNeeded();
    await page.waitForFunction(([n, s]) => {
      const canvas = document.querySelector(`.capture[data-name="${n}"] canvas.thumb`);
      return canvas && `${canvas.width}x${canvas.height}` === s;
    }, [name, size]);
  };
  assert.equal(await thumbOf(names[0]), '42x64');
  assert.equal(await thumbOf(names[240]), 'none', 'a row never in view got a thumbnail');
  await shows(names[240], '42x64');
  await shows(names[0], '42x64');
  await page.setChecked('#screen-only', true);
  await settled(page, names.length);
  await shows(names[0], '64x64');
  assert.equal(await thumbOf(names[240]), '42x64');
  await shows(names[240], '64x64');
  // A new language is written at once into the rows in view, and soon
  // into every other.
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.click('#language');
  assert.equal(await row(page, names[0]).locator('.remove').textContent(), '削除');
  await page.waitForFunction(() => [...document.querySelectorAll('.capture .remove')]
    .every((button) => button.textContent === '削除' && button.getAttribute('aria-label').endsWith('を一覧から削除')));
  await closeSession(session);
});

test('broken files show their reason and the batch goes on', async () => {
  const session = await openSession();
  const { page } = session;
  const reasons = {
    'huge.pdb': 'Too large to be a capture (257 MB; captures are far smaller than 256 MB).',
    'notes.txt': 'only files ending in .pdb or .bsv',
    'not-capture.pdb': 'not a handheld screen capture',
    'empty.bsv': 'This file is empty.',
    'empty.pdb': 'This file is empty.',
    'truncated.bsv': 'damaged and cannot be read. Details: tile 2: row data beyond the stream',
    'bad-tile.pdb': 'damaged and cannot be read. Details: tile 2 has no BH header',
  };
  const files = [...Object.keys(reasons).map((name) => join(fx, 'broken', name)), join(fx, 'depths/depth16.pdb')];
  await page.setInputFiles('#files', files);
  await settled(page, files.length);
  for (const [name, reason] of Object.entries(reasons)) {
    assert.equal(await row(page, name).getAttribute('data-state'), 'failed', name);
    assert.ok((await row(page, name).locator('.state').textContent()).includes(reason), name);
    assert.equal(await row(page, name).locator('button.download').count(), 0, name);
  }
  assert.equal(await row(page, 'depth16.pdb').getAttribute('data-state'), 'ready');
  assert.match(await page.textContent('#status'), /1 ready, 7 failed/);

  await row(page, 'notes.txt').getByRole('button', { name: 'Remove notes.txt from the list' }).click();
  assert.equal(await page.locator('.capture').count(), files.length - 1);
  await page.click('#remove-all');
  assert.equal(await page.locator('.capture').count(), 0);
  await closeSession(session);
});

test('Japanese texts for a Japanese browser, a switch to English, and remembered choices', async () => {
  const session = await openSession('ja-JP');
  const { page } = session;
  assert.equal(await page.getAttribute('html', 'lang'), 'ja');
  assert.equal(await page.textContent('#add-title'), 'キャプチャを追加');
  assert.equal(await page.textContent('#choose-files'), 'ファイルを選ぶ…');
  await page.setInputFiles('#files', [join(fx, 'broken/not-capture.pdb'), join(fx, 'depths/depth4.PDB')]);
  await settled(page, 2);
  assert.equal(await row(page, 'not-capture.pdb').locator('.state').textContent(), 'このファイルは携帯端末の画面キャプチャではありません。');
  // A damaged capture's reason and its --info line are Japanese as well.
  await page.setInputFiles('#files', [join(fx, 'broken/truncated.bsv'), join(fx, 'broken/bad-tile.pdb')]);
  await settled(page, 4);
  assert.equal(await row(page, 'truncated.bsv').locator('.state').textContent(),
    'このキャプチャは壊れていて読み込めません。 詳細: タイル 2: 行のデータがストリームの外にある');
  assert.equal(await row(page, 'bad-tile.pdb').locator('.state').textContent(),
    'このキャプチャは壊れていて読み込めません。 詳細: タイル 2 に BH ヘッダーがない');
  assert.match(await row(page, 'depth4.PDB').locator('.facts').getAttribute('title'), /^240 × 160、4 ビット\/ピクセル、/);
  assert.match(await row(page, 'depth4.PDB').locator('.facts').textContent(), /240 × 160 · 4 ビット\/ピクセル/);

  await setOptions(page, { screenOnly: true, frame: 'inside', color: '#123456', format: 'png' });
  await settled(page, 4);
  await row(page, 'depth4.PDB').locator('.name').click();
  const caption = () => page.textContent('#preview-caption');
  await page.waitForFunction(() => document.getElementById('preview-caption').textContent !== '');
  assert.equal(await caption(), 'depth4.PNG（160 × 160 ピクセル）');
  await page.click('#language');
  // Each text says its new language, the rows' too (the page's own lang
  // stays until a reload: its change would restyle every row).
  const langOf = (selector) => page.$eval(selector, (el) => el.closest('[lang]').lang);
  for (const selector of ['#add-title', '#status', '#preview-caption', '.capture .state', '#list-title']) {
    assert.equal(await langOf(selector), 'en', selector);
  }
  assert.equal(await page.textContent('#add-title'), 'Add captures');
  // The picture shown is described again, in the new language.
  await page.waitForFunction(() => document.getElementById('preview-caption').textContent.endsWith('pixels'));
  assert.equal(await caption(), 'depth4.PNG, 160 × 160 pixels');
  assert.equal(await row(page, 'not-capture.pdb').locator('.state').textContent(), 'This file is not a handheld screen capture.');

  await page.reload();
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  assert.equal(await page.textContent('#add-title'), 'Add captures');
  assert.equal(await page.isChecked('#screen-only'), true);
  assert.equal(await page.inputValue('#frame'), 'inside');
  assert.equal(await page.inputValue('#frame-color'), '#123456');
  assert.equal(await page.inputValue('#format'), 'png');
  await closeSession(session);
});

// A server of the test's own, with a copy of the site, which it can take
// away or update to a new build (one whose service worker's cache has
// another name).
async function ownServer() {
  const copy = mkdtempSync(join(work, 'site-'));
  cpSync(site, copy, { recursive: true });
  const own = await startServer(copy);
  const served = [];
  own.on('served', (path, bytes) => served.push({ path: path.endsWith('/') ? `${path}index.html` : path, bytes }));
  const stop = () => {
    opened.delete(stop);
    own.close();
    own.closeAllConnections();
  };
  opened.add(stop);
  const update = () => {
    const worker = join(copy, 'sw.js');
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(/'velkaron-([0-9a-f]+)'/, "'velkaron-$1-next'"));
  };
  return { at: `http://127.0.0.1:${own.address().port}`, served, stop, update };
}

const isPngModule = (path) => path.startsWith('/velkaron-png.');

test('a fresh page loads under 200 KB, each file sent once, keeps the PNG module after, also across an update, and then converts offline to BMP and PNG', async () => {
  const { at, served, stop, update } = await ownServer();
  const session = await openSession('en-US', {}, at);
  const { page, context } = session;
  // Settled: the PNG module kept in the one cache there is, the build's
  // (the next build's when next).
  const kept = async (next) => {
    for (let waited = 0; ; waited += 100) {
      const caches = await page.evaluate(async () => Promise.all((await window.caches.keys()).map(async (name) => {
        const cache = await window.caches.open(name);
        return { name, png: Boolean(await cache.match('velkaron-png.js') && await cache.match('velkaron-png.wasm')) };
      })));
      if (caches.length === 1 && caches[0].png && caches[0].name.endsWith('-next') === next) return;
      assert.ok(waited < 30000, `the PNG module was not kept: ${JSON.stringify(caches)}`);
      await new Promise((done) => setTimeout(done, 100));
    }
  };
  await kept(false);
  // Each file sent once, whoever asked for it (the page, its workers, the
  // service worker): the server's validators let the browser take its
  // copy; the PNG module only after the BMP module's last fetch, when
  // every worker is ready.
  const again = served.filter(({ path }, i) => served.findIndex((first) => first.path === path) !== i);
  assert.deepEqual(again.map(({ path }) => path), [], 'files sent more than once');
  const files = new Map(served.map(({ path, bytes }) => [path, bytes]));
  const weight = [...files].filter(([path]) => !isPngModule(path)).reduce((sum, [, bytes]) => sum + bytes, 0);
  assert.ok(weight < 200 * 1024, `first load ${weight} bytes`);
  const paths = served.map(({ path }) => path);
  assert.ok(paths.findIndex(isPngModule) > paths.lastIndexOf('/velkaron.wasm'), paths.join(' '));

  // A new build: its service worker keeps the PNG module as the old one had.
  update();
  await page.reload();
  await kept(true);

  // No server and no network: the page, BMP and PNG all come from the
  // service worker's cache.
  stop();
  await context.setOffline(true);
  await page.reload();
  const file = join(samples, 'QVL0003.BSV');
  await page.setInputFiles('#files', [file]);
  await settled(page, 1);
  const bmp = await downloadFrom(page, () => row(page, 'QVL0003.BSV').locator('button.download').click());
  assert.ok(bmp.bytes.equals(converted([file]).get('QVL0003.BMP')));
  await page.selectOption('#format', 'png');
  await settled(page, 1);
  const png = await downloadFrom(page, () => row(page, 'QVL0003.BSV').locator('button.download').click());
  assert.equal(png.name, 'QVL0003.PNG');
  assert.ok(pngRgb(png.bytes).rgb.equals(bmpRgb(bmp.bytes).rgb));
  await closeSession(session);
});

test('a PNG module that cannot be loaded says PNG needs a visit online, in both languages, never that memory ran out', async () => {
  const { at, stop } = await ownServer();
  // Without the service worker, and the server gone once the page is
  // ready: the PNG module cannot be fetched.
  const session = await openSession('en-US', { serviceWorkers: 'block' }, at);
  const { page } = session;
  await page.setInputFiles('#files', [join(samples, 'QVL0003.BSV')]);
  await settled(page, 1);
  stop();
  await page.selectOption('#format', 'png');
  await settled(page, 1);
  const state = () => row(page, 'QVL0003.BSV').locator('.state').textContent();
  const english = await state();
  // That PNG needs a visit online first, the browser's words below.
  assert.match(english, /^PNG needs one visit to this page while online first.+ Details: velkaron-png\.js could not be loaded: .+/);
  await page.click('#language');
  const japanese = await state();
  assert.match(japanese, /^PNG にするには、先に一度オンラインで.+詳細: velkaron-png\.js を読み込めない: .+/);
  for (const text of [english, japanese]) assert.doesNotMatch(text, /memory|メモリー/);
  // The browser's own reports of the failed fetch are expected here.
  session.problems = session.problems.filter((problem) => !/velkaron-png|Failed to load resource/.test(problem));
  await closeSession(session);
});

test('the keyboard reaches every control in order and works the list', async () => {
  const session = await openSession();
  const { page } = session;
  await page.setInputFiles('#files', [join(fx, 'depths/depth1.pdb'), join(fx, 'depths/depth2.bsv')]);
  await settled(page, 2);
  const focused = () => page.evaluate(() => {
    const el = document.activeElement;
    return el.id || el.className || el.tagName;
  });
  const order = [];
  for (let i = 0; i < 11; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused());
  }
  // The colour is skipped: without a frame it cannot be chosen.
  assert.deepEqual(order, ['skip', 'language', 'choose-files', 'choose-folder', 'screen-only', 'frame', 'format',
    'download-all', 'remove-all', 'name', 'download']);
  // Space on a row's Download saves its file, as Enter does.
  const saved = await downloadFrom(page, () => page.keyboard.press('Space'));
  assert.equal(saved.name, 'depth1.BMP');
  // Back to the row's name: Enter shows it; then its Remove takes the row
  // away and the focus goes to the next row.
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.querySelector('#preview-image').naturalWidth > 0);
  assert.equal(await page.textContent('#preview-caption'), 'depth1.BMP, 160 × 240 pixels');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'remove');
  await page.keyboard.press('Enter');
  assert.deepEqual(await page.$$eval('.capture', (els) => els.map((el) => el.dataset.name)), ['depth2.bsv']);
  assert.equal(await page.evaluate(() => document.activeElement.closest('.capture').dataset.name), 'depth2.bsv');
  await closeSession(session);
});

// The shown buttons (a row's name is one) whose caption takes more than
// one line.
const brokenCaptions = (page) => page.$$eval('button', (buttons) => buttons.filter((button) => {
  if (!button.offsetParent || !button.textContent.trim()) return false;
  const range = document.createRange();
  range.selectNodeContents(button);
  return new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size > 1;
}).map((button) => button.textContent));

test('in a small window names and captions stay on one line', async () => {
  const session = await openSession('en-US', { viewport: { width: 800, height: 600 } });
  const { page } = session;
  const folder = join(work, 'small-window');
  mkdirSync(folder);
  copyFileSync(join(fx, 'depths/depth16.pdb'), join(folder, 'QVL00000.PDB'));
  copyFileSync(join(fx, 'depths/depth2.bsv'), join(folder, 'QVL00001.BSV'));
  await page.setInputFiles('#files', readdirSync(folder).map((name) => join(folder, name)));
  await settled(page, 2);
  assert.deepEqual(await brokenCaptions(page), []);
  await closeSession(session);
});

test('on a phone the list comes into view, a tapped name opens its preview, and captions stay whole', async () => {
  const session = await openSession('ja-JP', { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true });
  const { page } = session;
  assert.match(await page.title(), /Palm OS/);
  await page.setInputFiles('#files', [join(samples, 'QVL0001.PDB'), join(samples, 'QVL0003.BSV')]);
  await settled(page, 2);
  const head = await page.evaluate(() => document.getElementById('list-title').getBoundingClientRect().top);
  assert.ok(head >= 0 && head < 844 * 0.6, `the list's head at ${head}`);
  // The list grows with the page: no scroll area of its own.
  assert.equal(await page.evaluate(() => {
    const list = document.getElementById('list');
    return getComputedStyle(list).overflowY === 'visible' && list.scrollHeight <= list.clientHeight + 1;
  }), true);
  assert.deepEqual(await brokenCaptions(page), []);
  // And no button sticks out of its panel.
  const outside = await page.$$eval('button', (buttons) => buttons.filter((button) => {
    const panel = button.closest('.panel');
    if (!button.offsetParent || !panel) return false;
    const [b, p] = [button.getBoundingClientRect(), panel.getBoundingClientRect()];
    return b.left < p.left || b.right > p.right;
  }).map((button) => button.textContent));
  assert.deepEqual(outside, []);
  assert.equal(await page.$eval('#format option[value=bmp]', (option) => option.textContent), 'BMP（24 ビット）');
  // A tapped failed row shows its reason where the user is, as a ready
  // row's preview is shown.
  await page.setInputFiles('#files', [join(fx, 'broken/empty.pdb')]);
  await settled(page, 3);
  await row(page, 'empty.pdb').locator('.name').tap();
  await page.waitForFunction(() => document.getElementById('preview-dialog').open);
  const reason = page.locator('#preview-dialog #preview-empty');
  assert.equal(await reason.textContent(), 'このファイルは空です。');
  const at = await reason.boundingBox();
  assert.ok(at.y >= 0 && at.y + at.height <= 844, `the reason at ${at.y}`);
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.activeElement.closest('.capture')?.dataset.name), 'empty.pdb');
  // A tapped name shows its preview where the user is; Escape closes it
  // and the name has the focus again.
  await row(page, 'QVL0001.PDB').locator('.name').tap();
  await page.waitForFunction(() => document.getElementById('preview-dialog').open
    && document.querySelector('#preview-image').naturalWidth > 0);
  const box = await page.locator('#preview-image').boundingBox();
  assert.ok(box.y >= 0 && box.y + box.height <= 844, `the preview at ${box.y}, ${box.height} high`);
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.getElementById('preview-dialog').open), false);
  assert.equal(await page.evaluate(() => document.activeElement.closest('.capture')?.dataset.name), 'QVL0001.PDB');
  // A 480 × 320 capture is shrunk to the phone's width, in hard-edged
  // pixels still.
  await page.setInputFiles('#files', [join(samples, 'QVL0005.PDB')]);
  await settled(page, 4);
  await row(page, 'QVL0005.PDB').locator('.name').tap();
  await page.waitForFunction(() => document.getElementById('preview-dialog').open
    && document.querySelector('#preview-image').naturalWidth > 0);
  const shrunk = await page.$eval('#preview-image', (image) => ({
    width: image.getBoundingClientRect().width, rendering: getComputedStyle(image).imageRendering }));
  assert.ok(shrunk.width < 480, `shown ${shrunk.width} wide`);
  assert.equal(shrunk.rendering, 'pixelated');
  await page.keyboard.press('Escape');
  await closeSession(session);
});

// Contrast of two CSS rgb() colours, as WCAG counts it.
function contrast(a, b) {
  const luminance = (css) => {
    const [r, g, bl] = css.match(/\d+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

test('the pickers open from the keyboard, one focus ring that can be seen, and a preview in whole pixels', async () => {
  const session = await openSession();
  const { page, choosers } = session;
  // Files through the file chooser, a folder through the folder dialog.
  const opened = { 'choose-files': () => choosers.length, 'choose-folder': () => page.evaluate(() => window.folderDialogs) };
  for (const id of ['choose-files', 'choose-folder']) {
    for (const key of ['Enter', 'Space']) {
      const before = await opened[id]();
      await page.focus(`#${id}`);
      await page.keyboard.press(key);
      for (let waited = 0; await opened[id]() === before && waited < 5000; waited += 50) {
        await new Promise((done) => setTimeout(done, 50));
      }
      assert.equal(await opened[id](), before + 1, `${id} ${key}: nothing opened`);
      if (id === 'choose-files') assert.equal(choosers[before].isMultiple(), true, `${id} ${key}`);
    }
  }
  // Tab to the check box: its ring stands out from the panel, and its
  // label has none of its own.
  await page.focus('#choose-folder');
  await page.keyboard.press('Tab');
  const ring = await page.evaluate(() => {
    const box = document.activeElement;
    const label = document.querySelector('label[for=screen-only]');
    return { id: box.id, style: getComputedStyle(box).outlineStyle, colour: getComputedStyle(box).outlineColor,
      label: getComputedStyle(label).outlineStyle };
  });
  assert.equal(ring.id, 'screen-only');
  assert.equal(ring.style, 'solid');
  assert.equal(ring.label, 'none');
  assert.ok(contrast(ring.colour, 'rgb(255, 255, 255)') >= 3, ring.colour);
  assert.ok(contrast(ring.colour, 'rgb(242, 245, 247)') >= 3, ring.colour);

  // Without a frame its colour cannot be chosen, and a colour set then
  // converts nothing again.
  assert.equal(await page.isDisabled('#frame-color'), true);
  await page.setInputFiles('#files', [join(fx, 'depths/depth1.pdb')]);
  await settled(page, 1);
  await page.evaluate(() => {
    const colour = document.getElementById('frame-color');
    colour.value = '#ff0000';
    colour.dispatchEvent(new Event('change'));
  });
  assert.equal(await row(page, 'depth1.pdb').getAttribute('data-state'), 'ready');
  await page.selectOption('#frame', 'inside');
  assert.equal(await page.isDisabled('#frame-color'), false);
  await settled(page, 1);
  // The box that cannot be chosen still shows its colour, a little dimmed:
  // red stays red, and black does not fade to a grey.
  const swatch = async () => {
    const { width, height, rgb } = pngRgb(await page.locator('#frame-color').screenshot());
    const at = (Math.floor(height / 2) * width + Math.floor(width / 2)) * 3;
    return [...rgb.subarray(at, at + 3)];
  };
  await page.selectOption('#frame', 'none');
  const [red, green, blue] = await swatch();
  assert.ok(red > 200 && green < 120 && blue < 120, `disabled red shown as ${[red, green, blue]}`);
  await page.selectOption('#frame', 'inside');
  await page.fill('#frame-color', '#000000');
  await page.locator('#frame-color').blur();
  await page.selectOption('#frame', 'none');
  assert.ok((await swatch()).every((value) => value < 100), `disabled black shown as ${await swatch()}`);
  await page.selectOption('#frame', 'inside');
  await settled(page, 1);

  // A 160 × 240 picture: "fit" takes the largest whole multiple that fits.
  await row(page, 'depth1.pdb').locator('.name').click();
  await page.waitForFunction(() => document.querySelector('#preview-image').naturalWidth > 0);
  const shown = async () => page.$eval('#preview-image', (image) => ({
    width: image.getBoundingClientRect().width, rendering: getComputedStyle(image).imageRendering }));
  const fit = await shown();
  assert.equal(fit.rendering, 'pixelated');
  assert.ok(fit.width >= 320 && fit.width % 160 === 0, `fit at ${fit.width}`);
  await page.check('input[name=zoom][value="1"]');
  assert.equal((await shown()).width, 160);
  await page.check('input[name=zoom][value="2"]');
  assert.equal((await shown()).width, 320);

  // At desktop widths "fit" shows a 320 × 480 or 480 × 320 capture at 1:1
  // or a whole multiple of it.
  await page.check('input[name=zoom][value="fit"]');
  await page.setInputFiles('#files', [join(samples, 'QVL0001.PDB'), join(samples, 'QVL0005.PDB')]);
  await settled(page, 3);
  for (const viewport of [{ width: 1024, height: 768 }, { width: 1280, height: 900 }, { width: 1920, height: 1080 }]) {
    await page.setViewportSize(viewport);
    for (const [name, width] of [['QVL0001.PDB', 320], ['QVL0005.PDB', 480]]) {
      // Picked at the page's top, the picture is then on screen whole.
      await page.evaluate(() => window.scrollTo(0, 0));
      await row(page, name).locator('.name').click();
      // The caption is written once the picture is loaded and sized.
      await page.waitForFunction((caption) => document.getElementById('preview-caption').textContent
        .startsWith(caption), name.replace('.PDB', '.BMP,'));
      const got = (await shown()).width;
      const where = `${name} in ${viewport.width} × ${viewport.height}`;
      assert.ok(got >= width && got % width === 0, `${where} at ${got} px`);
      // The picture and its caption, once the page has scrolled.
      const whole = await page.waitForFunction((height) => {
        const picture = document.getElementById('preview-image').getBoundingClientRect();
        const caption = document.getElementById('preview-caption').getBoundingClientRect();
        return picture.top >= 0 && caption.bottom <= height;
      }, viewport.height, { timeout: 2000 }).catch(() => null);
      const box = await page.locator('#preview-image').boundingBox();
      assert.ok(whole, `${where}: from ${box.y}, ${box.height} high`);
    }
  }
  await closeSession(session);
});

test('no accessibility faults in either language, with captures listed', async () => {
  for (const locale of ['en-US', 'ja-JP']) {
    // The checker is injected as an inline script, which the page's own
    // policy forbids.
    const session = await openSession(locale, { bypassCSP: true });
    const { page } = session;
    await page.setInputFiles('#files', [join(samples, 'QVL0001.PDB'), join(fx, 'broken/notes.txt')]);
    await settled(page, 2);
    await row(page, 'QVL0001.PDB').locator('.name').click();
    await page.addScriptTag({ content: axeSource });
    const violations = await page.evaluate(async () => (await axe.run()).violations
      .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    assert.deepEqual(violations, [], locale);
    await closeSession(session);
  }
});
