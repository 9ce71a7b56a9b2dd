// In Firefox ESR on an X display (xvfb-run): a folder of captures chosen
// through "Choose a folder…", whose real folder dialog and upload question
// are answered with xdotool as a person would, until the ZIP is offered;
// then a language switch and a pick with the list full. Firefox reports no
// long tasks, so the page is watched frame by frame: the longest time
// between two frames it drew is the longest the page stood still (a
// timer would not tell, as Firefox runs the page's scheduler.yield()
// continuations before timers). The same choice is then made on the page
// with its handling of the chosen files stopped (bare): what the browser
// itself costs.
//   xvfb-run -a node bench/web_firefox.mjs SITE_FOLDER CAPTURE_FOLDER COUNT
import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import puppeteer from '../web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js';
import { startServer } from '../web/serve.mjs';

const [site, folder, count] = process.argv.slice(2);
const firefoxPath = process.env.VELKARON_FIREFOX || '/usr/bin/firefox-esr';
const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8', timeout: 60000 }).trim();
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// Kept from the page's start: the gaps between frames over 50 ms, each as
// [from, to], and when the chosen files reached the page.
function watchFrames() {
  const gaps = [];
  let last = performance.now();
  const frame = (now) => {
    if (now - last > 50) gaps.push([last, now]);
    last = now;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  window.frames = { taken: () => gaps.splice(0) };
  window.addEventListener('change', () => {
    window.chosenAt = performance.now();
  }, { capture: true });
  // Downloads are counted in the page instead of going to the disk.
  window.offered = 0;
  HTMLAnchorElement.prototype.click = function keep() {
    if (this.download) window.offered += 1;
  };
}

const stopChange = () => window.addEventListener('change', (event) => event.stopImmediatePropagation(),
  { capture: true });

const longest = (gaps) => Math.max(0, ...gaps.map(([from, to]) => to - from));

async function choose(bare) {
  const server = await startServer(site);
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: firefoxPath, headless: false,
    // The folder dialog is shown rather than dismissed, and the upload
    // question's button can be pressed at once.
    extraPrefsFirefox: { 'remote.bidi.dismiss_file_pickers.enabled': false, 'security.dialog_enable_delay': 0 },
  });
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(watchFrames);
    if (bare) await page.evaluateOnNewDocument(stopChange);
    await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'networkidle0' });
    await pause(1000);
    const taken = () => page.evaluate(() => window.frames.taken());
    await taken();

    const t0 = performance.now();
    await page.click('#choose-folder');
    const dialog = xdotool('search', '--sync', '--name', 'Select Folder to Upload').split('\n')[0];
    await pause(500);
    xdotool('windowfocus', '--sync', dialog);
    xdotool('key', 'ctrl+l');
    xdotool('type', '--delay', '5', `${resolve(folder)}/`);
    xdotool('key', 'Return');
    // "Are you sure you want to upload all files from …?": Upload.
    await pause(1000);
    xdotool('key', 'Tab');
    xdotool('key', 'space');
    const result = { converted: 0, offered: 0 };
    if (bare) {
      await page.waitForFunction(() => window.chosenAt !== undefined, { timeout: 120000, polling: 200 });
      await pause(2000);
    } else {
      await page.waitForFunction((n) => document.getElementById('status').textContent === `${n} ready`
        && !document.getElementById('download-all').disabled, { timeout: 600000, polling: 1000 }, Number(count));
      result.converted = (performance.now() - t0) / 1000;
      await page.click('#download-all');
      await page.waitForFunction(() => window.offered > 0, { timeout: 300000, polling: 200 });
      result.offered = (performance.now() - t0) / 1000;
    }
    const chosenAt = await page.evaluate(() => window.chosenAt);
    const gaps = await taken();
    result.opening = longest(gaps.filter(([, to]) => to <= chosenAt));
    result.after = longest(gaps.filter(([, to]) => to > chosenAt));
    if (bare) return result;

    await page.click('#language');
    await pause(1500);
    result.switched = longest(await taken());
    const names = await page.$$('.capture .name');
    await names[2].click();
    await page.waitForFunction(() => document.getElementById('preview-caption').textContent !== '',
      { timeout: 60000 });
    await pause(1000);
    result.picked = longest(await taken());
    return result;
  } finally {
    await browser.close();
    server.closeAllConnections();
    server.close();
  }
}

const ours = await choose(false);
const bare = await choose(true);
const ms = (value) => `${value.toFixed(0)} ms`;
console.log(`Firefox, "Choose a folder" with ${count} captures: all converted ${ours.converted.toFixed(3)} s, `
  + `ZIP offered ${ours.offered.toFixed(3)} s (the dialogs' answers included)`);
console.log(`Firefox, longest time between frames from the chosen files reaching the page to the ZIP: `
  + `${ms(ours.after)} (goal: under 100 ms; on the page with the handling stopped: ${ms(bare.after)}); `
  + `while the folder dialog opened: ${ms(ours.opening)} (bare: ${ms(bare.opening)})`);
console.log(`Firefox, with ${count} listed: longest time between frames for a language switch `
  + `${ms(ours.switched)}, for a pick ${ms(ours.picked)}`);
