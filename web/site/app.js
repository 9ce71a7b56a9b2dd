// The page: ties the intake, the list, the preview and the progress to the
// workers, and keeps the options and the language.
import { ChooseLanguage, Language, SetLanguage, T } from './i18n.js';
import { StartIntake } from './intake.js';
import {
  AddRow, MarkPending, OfferDownload, RemoveAllRows, RemoveRow, RenderRows, rows, ShowOutcome, StartList,
} from './list.js';
import { ReadOptions, RememberOptions, RestoreOptions } from './options.js';
import { ConvertJobs, RequestZipNames, StartPool } from './pool.js';
import { BatchRunning, EndBatch, Progress, SayStatus, StartBatch, Summarise } from './progress.js';
import { kMessage } from './protocol.js';
import { Select, Selected, ShowPreview, StartPreview } from './preview.js';
import { ZipBlob } from './zip.js';

const kLanguageKey = 'velkaron.language';
const $ = (id) => document.getElementById(id);
// Each change of options starts a new round; answers of older rounds are
// dropped.
let round = 0;
let zipUrl = null;

const Job = (row) => ({ id: row.id, file: row.file, name: row.name });

function UpdateButtons() {
  const anyReady = [...rows.values()].some((row) => row.state === 'ready');
  $('download-all').disabled = !anyReady || BatchRunning();
  $('remove-all').disabled = rows.size === 0;
  $('empty').hidden = rows.size > 0;
}

// What the user just added comes into view, on a phone too. Looked at
// once a frame, when the page is laid out anyway: a large drop adds rows
// many times a second, and asking where the list is each time would lay
// the page out each time.
let viewWanted = false;
function BringListIntoView() {
  if (viewWanted) return;
  viewWanted = true;
  requestAnimationFrame(() => {
    viewWanted = false;
    const head = $('list-title').getBoundingClientRect();
    if (head.top < 0 || head.top > window.innerHeight * 0.6) $('list-title').scrollIntoView({ block: 'start' });
  });
}

function AddFiles(items) {
  const jobs = items.map((item) => Job(AddRow(item)));
  StartBatch(jobs.length, false);
  UpdateButtons();
  ConvertJobs(round, jobs, ReadOptions(), false);
  BringListIntoView();
}

// The options that make a file: the colour counts only with a frame.
const OutputKey = (o) => JSON.stringify([o.screenOnly, o.frame, o.frame === 'none' ? '' : o.frameColor, o.format]);
let converting = '';

function ShowFrameColour(options) {
  $('frame-color').disabled = options.frame === 'none';
}

// Every capture is converted again when the new options change its file.
function OptionsChanged() {
  const options = ReadOptions();
  RememberOptions(options);
  ShowFrameColour(options);
  if (OutputKey(options) === converting) return;
  converting = OutputKey(options);
  round += 1;
  const jobs = [];
  for (const row of rows.values()) {
    MarkPending(row);
    jobs.push(Job(row));
  }
  StartBatch(jobs.length, true);
  UpdateButtons();
  ConvertJobs(round, jobs, options, true);
  ShowPreview();
}

function Remove(id) {
  RemoveRow(id);
  if (Selected() === id) ShowPreview();
  UpdateButtons();
  Summarise();
}

function RemoveAll() {
  RemoveAllRows();
  round += 1;
  ConvertJobs(round, [], ReadOptions(), true);
  EndBatch();
  ShowPreview();
  UpdateButtons();
}

// Answers are shown a few times a second, many at once: a page redrawn for
// each of a thousand answers would take the processor from the
// conversions.
const kShowEveryMs = 100;
let arrived = [];

function ShowArrived() {
  const answers = arrived;
  arrived = [];
  let done = 0;
  for (const answer of answers) {
    if (answer.round !== round) continue;
    done += 1;
    const row = rows.get(answer.id);
    if (!row) continue;
    ShowOutcome(row, answer);
    if (Selected() === row.id) ShowPreview();
  }
  if (done > 0 && Progress(done)) UpdateButtons();
}

// The ready captures that a Download all is putting in a ZIP, in order,
// while the core names them.
let zipping = [];

function Named(message) {
  const ready = zipping;
  zipping = [];
  $('download-all').disabled = false;
  let blob = null;
  try {
    if (message.error) throw new Error(message.error);
    blob = ZipBlob(ready.map((packed, i) => ({ name: message.names[i], packed })));
  } catch {
    SayStatus(T('zipFailed'));
    return;
  }
  if (zipUrl) URL.revokeObjectURL(zipUrl);
  zipUrl = URL.createObjectURL(blob);
  OfferDownload(zipUrl, 'velkaron.zip');
  SayStatus(T('zipReady', 'velkaron.zip'));
}

function DownloadAll() {
  const entries = [];
  zipping = [];
  for (const row of rows.values()) {
    if (row.state !== 'ready') continue;
    entries.push({ name: row.name, folder: row.folder });
    zipping.push(row.packed);
  }
  if (entries.length === 0) return;
  $('download-all').disabled = true;
  SayStatus(T('zipping', entries.length));
  RequestZipNames(entries, ReadOptions().format);
}

function ApplyLanguage(lang) {
  SetLanguage(lang);
  $('language').lang = lang === 'ja' ? 'en' : 'ja';
  RenderRows();
  ShowPreview();
  if (!BatchRunning()) Summarise();
}

StartPool({
  [kMessage.results]: (message) => {
    if (message.round !== round) return;
    if (arrived.length === 0) setTimeout(ShowArrived, kShowEveryMs);
    for (const answer of message.results) arrived.push({ round: message.round, ...answer });
  },
  [kMessage.named]: Named,
  [kMessage.fatal]: () => SayStatus(T('fatal')),
});
StartList({ select: Select, remove: Remove });
StartIntake(AddFiles);
StartPreview();
RestoreOptions();
ShowFrameColour(ReadOptions());
converting = OutputKey(ReadOptions());
ApplyLanguage(ChooseLanguage(localStorage.getItem(kLanguageKey), navigator.languages));
UpdateButtons();

for (const id of ['screen-only', 'frame', 'frame-color', 'format']) $(id).addEventListener('change', OptionsChanged);
$('download-all').addEventListener('click', DownloadAll);
$('remove-all').addEventListener('click', RemoveAll);
$('language').addEventListener('click', () => {
  const lang = Language() === 'ja' ? 'en' : 'ja';
  localStorage.setItem(kLanguageKey, lang);
  ApplyLanguage(lang);
});

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
