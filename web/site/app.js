// The page: ties the intake, the list, the preview and the progress to the
// workers, and keeps the options and the language.
import { chooseLanguage, currentLanguage, setLanguage, t } from './i18n.js';
import { startIntake, stopIntake } from './intake.js';
import {
  addRow, markPending, offerDownload, removeAllRows, removeRow, renderRows, rows, setThumbKey, showOutcome,
  showThumb, startList, thumbWanted,
} from './list.js';
import { readOptions, rememberOptions, restoreOptions } from './options.js';
import { advanceArchive, archiveBlob, restartArchive, rowRemoved } from './archive.js';
import { convertJobs, requestThumbs, startPool } from './pool.js';
import { batchLeft, batchRunning, endBatch, progress, sayStatus, startBatch, summarise } from './progress.js';
import { kMessage } from './protocol.js';
import { selectRow, selectedId, showPreview, startPreview } from './preview.js';

const kLanguageKey = 'velkaron.language';
const $ = (id) => document.getElementById(id);
// Each change of options starts a new round; answers of older rounds are
// dropped.
let round = 0;
let zipUrl = null;

const fileOf = (row) => ({ id: row.id, file: row.file, name: row.name });
const jobOf = (row) => ({ ...fileOf(row), thumb: thumbWanted(row) });
// A thumbnail depends only on the cut.
const thumbKeyOf = (options) => String(options.screenOnly);

// Thumbnails of ready rows that came into view, asked for once a round.
function askThumbs(wanted) {
  const files = [];
  for (const row of wanted) {
    if (row.thumbAsked === round || rows.get(row.id) !== row) continue;
    row.thumbAsked = round;
    files.push(fileOf(row));
  }
  if (files.length > 0) requestThumbs(round, files, readOptions());
}

// Looks at the rows only up to the first ready one: called for every share
// of a large folder, a walk over all of them each time would grow with it.
function updateButtons() {
  let anyReady = false;
  for (const row of rows.values()) {
    if (row.state !== 'ready') continue;
    anyReady = true;
    break;
  }
  $('download-all').disabled = !anyReady || batchRunning();
  $('remove-all').disabled = rows.size === 0;
  $('empty').hidden = rows.size > 0;
}

// What the user just added comes into view, on a phone too. Looked at
// once a frame, when the page is laid out anyway: a large drop adds rows
// many times a second, and asking where the list is each time would lay
// the page out each time.
let viewWanted = false;
function bringListIntoView() {
  if (viewWanted) return;
  viewWanted = true;
  requestAnimationFrame(() => {
    viewWanted = false;
    const head = $('list-title').getBoundingClientRect();
    if (head.top < 0 || head.top > window.innerHeight * 0.6) $('list-title').scrollIntoView({ block: 'start' });
  });
}

// items come a share at a time; the list is brought into view for the
// first, not again for each further share of the same folder.
function addFiles(items, more) {
  const jobs = items.map((item) => {
    const row = addRow(item);
    row.top = item.top;
    return jobOf(row);
  });
  startBatch(jobs.length, false);
  updateButtons();
  convertJobs(round, jobs, readOptions(), false);
  if (!more) bringListIntoView();
}

// The options that make a file: the colour counts only with a frame.
const outputKey = (o) => JSON.stringify([o.screenOnly, o.frame, o.frame === 'none' ? '' : o.frameColor, o.format]);
let converting = '';

function showFrameColour(options) {
  $('frame-color').disabled = options.frame === 'none';
}

// Every capture is converted again when the new options change its file.
function optionsChanged() {
  const options = readOptions();
  rememberOptions(options);
  showFrameColour(options);
  if (outputKey(options) === converting) return;
  converting = outputKey(options);
  round += 1;
  setThumbKey(thumbKeyOf(options));
  const jobs = [];
  for (const row of rows.values()) {
    markPending(row);
    jobs.push(jobOf(row));
  }
  restartArchive(options.format);
  startBatch(jobs.length, true);
  updateButtons();
  convertJobs(round, jobs, options, true);
  showPreview();
}

function removeCapture(id) {
  removeRow(id);
  rowRemoved(id);
  if (selectedId() === id) showPreview();
  updateButtons();
  summarise();
}

// What the last drop or choice of folders left out, or that it held no
// capture: kept, to be said again in another language.
let notice = null;

function showNotice() {
  const box = $('notice');
  box.hidden = !notice;
  box.textContent = !notice ? '' : notice.unread ? t('unread', notice.unread) : t('noCaptures', notice.none);
}

function tell(what) {
  notice = what;
  showNotice();
  if (notice) bringListIntoView();
}

function removeAll() {
  stopIntake();
  tell(null);
  removeAllRows();
  restartArchive(readOptions().format);
  round += 1;
  convertJobs(round, [], readOptions(), true);
  endBatch();
  showPreview();
  updateButtons();
}

// Answers are shown a few times a second, many at once: a page redrawn for
// each of a thousand answers would take the processor from the
// conversions. Those that do not fit in one short task are shown in the
// next.
const kShowEveryMs = 100;
const kShowForMs = 10;
let arrived = [];

function showArrived() {
  const start = performance.now();
  let done = 0;
  let at = 0;
  for (; at < arrived.length && (at % 16 !== 0 || performance.now() - start < kShowForMs); at += 1) {
    const answer = arrived[at];
    if (answer.round !== round) continue;
    const row = rows.get(answer.id);
    if (answer.thumbOnly) {
      if (row?.state === 'ready') showThumb(row, answer.thumb);
      continue;
    }
    done += 1;
    if (!row) continue;
    showOutcome(row, answer);
    if (selectedId() === row.id) showPreview();
  }
  arrived = arrived.slice(at);
  advanceArchive();
  if (arrived.length > 0) setTimeout(showArrived);
  if (done > 0 && progress(done)) updateButtons();
}

// A ZIP of the captures of one chosen or dropped folder is named after it
// and holds that folder; captures of several folders, or taken by
// themselves, go in velkaron.zip, each folder's under its name.
async function downloadAll() {
  const tops = new Set();
  let ready = 0;
  for (const row of rows.values()) {
    if (row.state !== 'ready') continue;
    ready += 1;
    tops.add(row.top);
  }
  if (ready === 0) return;
  const [top] = tops;
  const name = tops.size === 1 && top ? `${top}.zip` : 'velkaron.zip';
  $('download-all').disabled = true;
  sayStatus(t('zipping', ready));
  let blob;
  try {
    blob = await archiveBlob();
  } catch {
    sayStatus(t('zipFailed'));
    return;
  } finally {
    updateButtons();
  }
  if (!blob) return;
  if (zipUrl) URL.revokeObjectURL(zipUrl);
  zipUrl = URL.createObjectURL(blob);
  offerDownload(zipUrl, name);
  sayStatus(t('zipReady', name));
}

function applyLanguage(lang) {
  setLanguage(lang);
  $('language').lang = lang === 'ja' ? 'en' : 'ja';
  renderRows();
  showPreview();
  showNotice();
  if (!batchRunning()) summarise();
}

startPool({
  [kMessage.results]: (message) => {
    if (message.round !== round) return;
    if (arrived.length === 0) setTimeout(showArrived, kShowEveryMs);
    for (const answer of message.results) {
      answer.round = message.round;
      arrived.push(answer);
    }
    // The batch's last answers are shown at once: the user waits for them.
    if (arrived.length >= batchLeft()) setTimeout(showArrived);
  },
  [kMessage.fatal]: (message) => sayStatus(t('fatal', message.error)),
});
startList({ select: selectRow, remove: removeCapture, wantThumbs: askThumbs });
startIntake(addFiles, tell);
startPreview();
restoreOptions();
restartArchive(readOptions().format);
setThumbKey(thumbKeyOf(readOptions()));
showFrameColour(readOptions());
converting = outputKey(readOptions());
applyLanguage(chooseLanguage(localStorage.getItem(kLanguageKey), navigator.languages));
updateButtons();

for (const id of ['screen-only', 'frame', 'frame-color', 'format']) $(id).addEventListener('change', optionsChanged);
$('download-all').addEventListener('click', downloadAll);
$('remove-all').addEventListener('click', removeAll);
$('language').addEventListener('click', () => {
  const lang = currentLanguage() === 'ja' ? 'en' : 'ja';
  localStorage.setItem(kLanguageKey, lang);
  applyLanguage(lang);
});

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
