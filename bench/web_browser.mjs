// In headless Chromium: what the page loads (uncompressed bytes), and the
// time from dropping a folder of captures on the page to the ZIP being
// offered (the conversions, then Download all until its download starts),
// held against a bare page that only reads the same files the same way and
// offers a small archive (bench/web_baseline). The two run in turn, ROUNDS
// times (5 unless given), and their medians are compared. Along the way
// the page's main-thread long tasks (over 50 ms, as the browser reports
// them) are gathered: from the drop to the ZIP, for a language switch and
// a pick of a row with the list full, for Remove all after it, and once
// for the same folder taken through "Choose a folder" (the folder dialog
// answered with a handle to the folder, as headless Chromium shows no
// dialog) and once through the folder input.
//   node bench/web_browser.mjs SITE_FOLDER CAPTURE_FOLDER COUNT [ROUNDS]
import { statSync } from 'node:fs';
import { chromium } from '../web/node_modules/playwright-core/index.mjs';
import { startServer } from '../web/serve.mjs';
import { answerFolderDialog, holdDroppedFolder } from '../web/tests/helpers.mjs';

const [site, folder, count, roundsArg] = process.argv.slice(2);
const rounds = Number(roundsArg || 5);
const server = await startServer(site);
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
console.log(`page weight: ${total} bytes = ${(total / 1024).toFixed(1)} KiB (goal: under 200 KB)`);
await context.close();

// The page's long tasks, kept from its start: taken() hands over those
// since the last call, in milliseconds.
function watchLongTasks() {
  const tasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) tasks.push(entry.duration);
  }).observe({ type: 'longtask', buffered: true });
  window.longTasks = { taken: () => tasks.splice(0) };
}
const takeLongTasks = async (page) => {
  const tasks = await page.evaluate(() => window.longTasks.taken());
  return { longest: Math.max(0, ...tasks), total: tasks.reduce((sum, task) => sum + task, 0) };
};

async function openSettled(url, ...initScripts) {
  const runContext = await browser.newContext({ acceptDownloads: true, serviceWorkers: 'block' });
  for (const script of [watchLongTasks, ...initScripts]) await runContext.addInitScript(script);
  const runPage = await runContext.newPage();
  await runPage.goto(url, { waitUntil: 'networkidle' });
  await new Promise((done) => setTimeout(done, 1000));
  await takeLongTasks(runPage);
  return { runContext, runPage };
}

// A page in a fresh context, loaded and settled (its workers and their
// modules started, as before a person drops anything), with the folder
// held over it: drop() lets the folder go.
async function openWithFolder(url, at, ...initScripts) {
  const { runContext, runPage } = await openSettled(url, ...initScripts);
  const cdp = await runContext.newCDPSession(runPage);
  const data = { items: [], files: [folder], dragOperationsMask: 1 };
  await cdp.send('Input.dispatchDragEvent', { type: 'dragEnter', ...at, data });
  await cdp.send('Input.dispatchDragEvent', { type: 'dragOver', ...at, data });
  const drop = () => cdp.send('Input.dispatchDragEvent', { type: 'drop', ...at, data });
  return { runContext, runPage, drop };
}

// Resolves, with the middle of Download all, when every capture is ready
// and the button can be pressed. The page tells by changing the button and
// its status line, so nothing is asked of it while it converts (polling
// ten thousand rows would cost it time the bare page never spends).
function allReady(n) {
  return new Promise((resolve) => {
    const button = document.querySelector('#download-all');
    const status = document.querySelector('#status');
    const check = () => {
      if (button.disabled || status.textContent !== `${n} ready`) return false;
      const box = button.getBoundingClientRect();
      resolve({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
      return true;
    };
    if (!check()) {
      const observer = new MutationObserver(() => {
        if (check()) observer.disconnect();
      });
      observer.observe(button, { attributes: true });
      observer.observe(status, { childList: true, characterData: true, subtree: true });
    }
  });
}

// Presses Download all as a mouse would, where the button is; resolves
// with the ZIP's size once its download starts.
async function downloadAll(runPage, button) {
  const [download] = await Promise.all([runPage.waitForEvent('download', { timeout: 300000 }),
    runPage.mouse.click(button.x, button.y)]);
  return statSync(await download.path()).size;
}

// Remove all, and the long tasks until the list is empty and has settled.
async function removeAll(runPage) {
  await runPage.click('#remove-all');
  await runPage.waitForFunction(() => document.getElementById('list').childElementCount === 0, null,
    { timeout: 120000 });
  await new Promise((done) => setTimeout(done, 500));
  return takeLongTasks(runPage);
}

// With the list full: the long tasks of a switch of language, then of a
// pick of a row in view, each until the page has settled.
async function switchAndPick(runPage) {
  await runPage.click('#language');
  await new Promise((done) => setTimeout(done, 1000));
  const switched = await takeLongTasks(runPage);
  await runPage.locator('.capture .name').nth(2).click();
  await runPage.waitForFunction(() => document.getElementById('preview-caption').textContent !== '', null,
    { timeout: 60000 });
  await new Promise((done) => setTimeout(done, 1000));
  return { switched, picked: await takeLongTasks(runPage) };
}

// One drop of the folder on our page: the seconds until all are converted
// and until the ZIP is offered, and the long tasks of both; then those of
// a language switch and a pick, and of Remove all.
async function measurePage() {
  const { runContext, runPage, drop } = await openWithFolder(`${origin}/`, { x: 400, y: 400 });
  const ready = runPage.evaluate(allReady, Number(count));
  const t0 = performance.now();
  await drop();
  const button = await ready;
  const t1 = performance.now();
  const zipSize = await downloadAll(runPage, button);
  const t2 = performance.now();
  const tasks = await takeLongTasks(runPage);
  const { switched, picked } = await switchAndPick(runPage);
  const removed = await removeAll(runPage);
  await runContext.close();
  return { converted: (t1 - t0) / 1000, offered: (t2 - t0) / 1000, zipSize, tasks, switched, picked, removed };
}

// The folder through the folder input (as where the folder dialog is not
// allowed): the long tasks from the choice to the ZIP. The browser makes
// its list of the folder's files in the task that tells the page; that
// task's length is also taken on the page with the telling stopped (bare).
async function measureInput(bare) {
  const stopChange = () => window.addEventListener('change', (event) => event.stopImmediatePropagation(),
    { capture: true });
  const { runContext, runPage } = await openSettled(`${origin}/`, ...(bare ? [stopChange] : []));
  const ready = bare ? null : runPage.evaluate(allReady, Number(count));
  const t0 = performance.now();
  await runPage.setInputFiles('#folder', folder);
  let offered = 0;
  if (bare) {
    await new Promise((done) => setTimeout(done, 1000));
  } else {
    await downloadAll(runPage, await ready);
    offered = (performance.now() - t0) / 1000;
  }
  const tasks = await runPage.evaluate(() => window.longTasks.taken());
  await runContext.close();
  return { offered, first: tasks[0] || 0, after: Math.max(0, ...tasks.slice(1)) };
}

// The folder through "Choose a folder": the seconds until the ZIP is
// offered, and the long tasks of the choosing, listing, converting and ZIP.
async function measureChooser() {
  const { runContext, runPage, drop } = await openWithFolder(`${origin}/`, { x: 400, y: 400 }, answerFolderDialog);
  await holdDroppedFolder(runPage, drop);
  await takeLongTasks(runPage);
  const ready = runPage.evaluate(allReady, Number(count));
  const t0 = performance.now();
  await runPage.click('#choose-folder');
  const button = await ready;
  await downloadAll(runPage, button);
  const t1 = performance.now();
  const tasks = await takeLongTasks(runPage);
  await runContext.close();
  return { offered: (t1 - t0) / 1000, tasks };
}

// The bare page: the same drop, the files read, a small archive offered.
const bare = await startServer(new URL('./web_baseline/', import.meta.url).pathname);
async function measureBare() {
  const { runContext, runPage, drop } = await openWithFolder(`http://127.0.0.1:${bare.address().port}/`,
    { x: 100, y: 100 });
  const b0 = performance.now();
  const [offered] = await Promise.all([runPage.waitForEvent('download', { timeout: 300000 }), drop()]);
  const b1 = performance.now();
  await offered.path();
  await runContext.close();
  return (b1 - b0) / 1000;
}

// The two alternate, so that a slow moment of the machine falls on both;
// the medians are held against each other.
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(0)} ms`;
const ours = [];
const bares = [];
for (let round = 0; round < rounds; round += 1) {
  const run = await measurePage();
  const bareSeconds = await measureBare();
  ours.push(run);
  bares.push(bareSeconds);
  console.log(`round ${round + 1}: page ${run.converted.toFixed(3)} s converted, ${run.offered.toFixed(3)} s ZIP offered `
    + `(${run.zipSize} bytes), long tasks ${ms(run.tasks.longest)} at most, ${ms(run.tasks.total)} in all, `
    + `language switch ${ms(run.switched.longest)}, pick ${ms(run.picked.longest)}, `
    + `Remove all ${ms(run.removed.longest)} at most; bare page ${bareSeconds.toFixed(3)} s`);
}
const chosen = await measureChooser();
const input = await measureInput(false);
const inputBare = await measureInput(true);
const offered = median(ours.map((run) => run.offered));
const bareMedian = median(bares);
console.log(`captures dropped: ${count} (a folder of 320 x 480, 16 bit)`);
console.log(`drop to all converted (median): ${median(ours.map((run) => run.converted)).toFixed(3)} s`);
console.log(`drop to ZIP offered (median): ${offered.toFixed(3)} s (ZIP ${ours[0].zipSize} bytes)`);
console.log(`bare page, drop to its files read and an archive offered (median): ${bareMedian.toFixed(3)} s`);
console.log(`ratio: ${(offered / bareMedian).toFixed(2)} x the bare page (goal: at most 1.25)`);
console.log(`longest main-thread task, drop to ZIP (worst round): ${ms(Math.max(...ours.map((run) => run.tasks.longest)))}; `
  + `long tasks in all (median): ${ms(median(ours.map((run) => run.tasks.total)))}`);
console.log(`longest main-thread task, language switch with ${count} listed (worst round): `
  + `${ms(Math.max(...ours.map((run) => run.switched.longest)))}; a pick: ${ms(Math.max(...ours.map((run) => run.picked.longest)))}`);
console.log(`longest main-thread task, Remove all (worst round): ${ms(Math.max(...ours.map((run) => run.removed.longest)))}`);
console.log(`Choose a folder to ZIP offered: ${chosen.offered.toFixed(3)} s, longest task ${ms(chosen.tasks.longest)}, `
  + `long tasks in all ${ms(chosen.tasks.total)} (goal: none over 100 ms)`);
console.log(`folder input to ZIP offered: ${input.offered.toFixed(3)} s; the task that hands the page the files `
  + `${ms(input.first)} (on the page with the handing stopped: ${ms(inputBare.first)}), the longest after it `
  + `${ms(input.after)} (goal: none over 100 ms)`);
await browser.close();
server.close();
bare.close();
