// The page: ties the intake, the list, the preview and the progress to the
// workers, and keeps the options and the language.
import { ChooseLanguage, Language, SetLanguage, T } from './i18n.js';
import { StartIntake } from './intake.js';
import {
  AddRow, MarkPending, RemoveAllRows, RemoveRow, RenderRows, rows, ShowOutcome, StartList,
} from './list.js';
import { ReadOptions, RememberOptions, RestoreOptions } from './options.js';
import { ConvertJobs, RequestZip, StartPool } from './pool.js';
import { BatchRunning, EndBatch, Progress, SayStatus, StartBatch, Summarise } from './progress.js';
import { kMessage } from './protocol.js';
import { Select, Selected, ShowPreview, StartPreview } from './preview.js';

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

// What the user just added comes into view, on a phone too.
function BringListIntoView() {
  const head = $('list-title').getBoundingClientRect();
  if (head.top < 0 || head.top > window.innerHeight * 0.6) $('list-title').scrollIntoView({ block: 'start' });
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

function Zipped(message) {
  $('download-all').disabled = false;
  if (message.error) {
    SayStatus(T('zipFailed'));
    return;
  }
  if (zipUrl) URL.revokeObjectURL(zipUrl);
  zipUrl = URL.createObjectURL(message.blob);
  const link = document.createElement('a');
  link.href = zipUrl;
  link.download = 'velkaron.zip';
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  SayStatus(T('zipReady', 'velkaron.zip'));
}

function DownloadAll() {
  const entries = [];
  for (const row of rows.values()) {
    if (row.state === 'ready') entries.push({ name: row.name, folder: row.folder, packed: row.packed });
  }
  if (entries.length === 0) return;
  $('download-all').disabled = true;
  SayStatus(T('zipping', entries.length));
  RequestZip(entries, ReadOptions().format);
}

function ApplyLanguage(lang) {
  SetLanguage(lang);
  $('language').lang = lang === 'ja' ? 'en' : 'ja';
  RenderRows();
  ShowPreview();
  if (!BatchRunning()) Summarise();
}

StartPool({
  [kMessage.result]: (answer) => {
    if (answer.round !== round) return;
    if (arrived.length === 0) setTimeout(ShowArrived, kShowEveryMs);
    arrived.push(answer);
  },
  [kMessage.zipped]: Zipped,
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
