// The page: gathers files (pickers, drops of files and folders), keeps the
// list, shows the preview, and hands every conversion to the workers.
import { ChooseLanguage, Language, Reason, SetLanguage, T } from './i18n.js';
import { inflateSync } from './vendor/fflate.js';

// Larger files cannot be captures; they are refused before being read.
const kMaxFileBytes = 64 * 1024 * 1024;
const kTooLarge = 6;
const kUnreadable = 3;
const kCaptureName = /\.(pdb|bsv)$/i;
// Names in the order a file manager lists them (numbers by value).
const byName = new Intl.Collator(undefined, { numeric: true });
const kOptionsKey = 'velkaron.options';
const kLanguageKey = 'velkaron.language';

const $ = (id) => document.getElementById(id);
const list = $('list');
const rows = new Map();
let nextId = 1;
let selected = null;
let gen = 0;
let batch = { total: 0, done: 0 };
let zipUrl = null;

// Conversions run in workers, one per processor up to a few: the first is
// started with the page, the others once it is ready (or when files come
// before that), so that a large batch finds them all waiting.
const kMaxWorkers = Math.max(1, Math.min(4, navigator.hardwareConcurrency || 1));
const kShare = 32;
const workers = [];
let nextWorker = 0;

function StartWorker() {
  const worker = new Worker('worker.js', { type: 'module' });
  worker.onmessage = FromWorker;
  workers.push(worker);
}

// Hands jobs to the workers, a share of files at a time to each in turn.
// Replacing drops every job the workers still hold.
function Convert(jobs, replace, options) {
  while (workers.length < Math.min(kMaxWorkers, Math.ceil(jobs.length / kShare))) StartWorker();
  if (replace) {
    for (const worker of workers) worker.postMessage({ type: 'convert', replace: true, gen, jobs: [], options });
  }
  for (let at = 0; at < jobs.length; at += kShare) {
    nextWorker %= workers.length;
    workers[nextWorker].postMessage({ type: 'convert', replace: false, gen, jobs: jobs.slice(at, at + kShare), options });
    nextWorker += 1;
  }
}

// Options ------------------------------------------------------------------

function ReadOptions() {
  return {
    screenOnly: $('screen-only').checked,
    frame: $('frame').value,
    frameColor: $('frame-color').value,
    format: $('format').value,
  };
}

function RestoreOptions() {
  let saved = {};
  try {
    saved = JSON.parse(localStorage.getItem(kOptionsKey) || '{}');
  } catch {
    saved = {};
  }
  $('screen-only').checked = saved.screenOnly === true;
  if (['none', 'inside', 'around'].includes(saved.frame)) $('frame').value = saved.frame;
  if (/^#[0-9a-f]{6}$/i.test(saved.frameColor || '')) $('frame-color').value = saved.frameColor;
  if (['bmp', 'png'].includes(saved.format)) $('format').value = saved.format;
}

function OptionsChanged() {
  const options = ReadOptions();
  localStorage.setItem(kOptionsKey, JSON.stringify(options));
  // Every capture is converted again with the new options; results of the
  // old ones that are still on their way are dropped.
  gen += 1;
  const jobs = [];
  for (const row of rows.values()) {
    if (row.code === kTooLarge) continue;
    ClearOutput(row);
    row.state = 'pending';
    RenderRow(row);
    jobs.push({ id: row.id, file: row.file, name: row.name });
  }
  StartBatch(jobs.length, true);
  Convert(jobs, true, options);
  if (selected) ShowPreview(rows.get(selected));
}

// Adding files -------------------------------------------------------------

// files: [{ file, fromFolder }]. Files found in a folder are taken only
// when their name is a capture's; files chosen one by one are all listed.
function AddFiles(files) {
  const jobs = [];
  for (const { file, fromFolder } of files) {
    if (fromFolder && !kCaptureName.test(file.name)) continue;
    const row = { id: nextId++, file, name: file.name, state: 'pending' };
    rows.set(row.id, row);
    CreateRow(row);
    if (file.size > kMaxFileBytes) {
      Fail(row, kTooLarge, '', (file.size / (1024 * 1024)).toFixed(0));
      continue;
    }
    jobs.push({ id: row.id, file, name: row.name });
  }
  UpdateButtons();
  if (jobs.length === 0) {
    Summarise();
    return;
  }
  StartBatch(jobs.length, false);
  Convert(jobs, false, ReadOptions());
}

function FromInput(input, fromFolder) {
  const files = [...input.files];
  // A chosen folder's files are listed by their paths, as a dropped one's.
  if (fromFolder) {
    files.sort((a, b) => byName.compare(a.webkitRelativePath, b.webkitRelativePath));
  }
  AddFiles(files.map((file) => ({ file, fromFolder })));
  input.value = '';
}

// The entries of the captures in a dropped folder and its subfolders, in
// name order. A folder that cannot be read to its end gives what was read.

async function CaptureEntries(directory) {
  const reader = directory.createReader();
  const entries = [];
  try {
    for (;;) {
      const more = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (more.length === 0) break;
      entries.push(...more);
    }
  } catch {
    // Keep what was read.
  }
  const found = [];
  for (const entry of entries.sort((a, b) => byName.compare(a.name, b.name))) {
    if (entry.isDirectory) found.push(...(await CaptureEntries(entry)));
    else if (entry.isFile && kCaptureName.test(entry.name)) found.push(entry);
  }
  return found;
}

// Dropped files are listed at once; a dropped folder's captures are asked
// for all together (one by one, a thousand take seconds) and listed and
// converted a share at a time as they come.
const kListShare = 100;

async function Dropped(dataTransfer) {
  // Entries must be taken before the first wait, while the drop lasts.
  const items = [...dataTransfer.items].filter((item) => item.kind === 'file');
  const taken = items.map((item) => ({ entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null, file: item.getAsFile() }));
  const folders = taken.filter(({ entry }) => entry && entry.isDirectory).map(({ entry }) => entry);
  const files = taken.filter(({ entry, file }) => file && !(entry && entry.isDirectory));
  AddFiles(files.map(({ file }) => ({ file, fromFolder: false })));
  const ask = (entry) => new Promise((resolve, reject) => entry.file(resolve, reject)).catch(() => null);
  for (const folder of folders) {
    const entries = await CaptureEntries(folder);
    for (let at = 0; at < entries.length; at += kListShare) {
      const found = (await Promise.all(entries.slice(at, at + kListShare).map(ask))).filter(Boolean);
      if (found.length > 0) AddFiles(found.map((file) => ({ file, fromFolder: true })));
    }
  }
}

// The list -----------------------------------------------------------------

function CreateRow(row) {
  const li = document.createElement('li');
  li.className = 'capture';
  li.dataset.name = row.name;
  li.dataset.id = String(row.id);
  li.innerHTML = `<canvas class="thumb" width="1" height="1" aria-hidden="true"></canvas>
    <div class="meta"><button type="button" class="name"></button>
    <p class="facts"></p><p class="state"></p></div>
    <div class="row-actions"><button type="button" class="remove"></button></div>`;
  li.querySelector('.name').textContent = row.name;
  li.querySelector('.name').addEventListener('click', () => Select(row.id));
  li.querySelector('.remove').addEventListener('click', () => Remove(row.id));
  row.li = li;
  list.append(li);
  RenderRow(row);
}

function RenderRow(row) {
  const li = row.li;
  li.dataset.state = row.state;
  li.setAttribute('aria-busy', row.state === 'pending' ? 'true' : 'false');
  const name = li.querySelector('.name');
  name.setAttribute('aria-label', T('show', row.name));
  name.setAttribute('aria-pressed', selected === row.id ? 'true' : 'false');
  li.querySelector('.facts').textContent = row.facts ? T('facts', row.facts) : '';
  li.querySelector('.facts').title = row.info || '';
  const state = li.querySelector('.state');
  if (row.state === 'failed') {
    state.textContent = Reason(row.code, row.reasonValue);
    if (row.detail) {
      const detail = document.createElement('span');
      detail.className = 'detail';
      detail.textContent = ' ' + T('detail', row.detail);
      state.append(detail);
    }
  } else {
    state.textContent = row.state === 'ready' ? T('ready') : T('pending');
  }
  const remove = li.querySelector('.remove');
  remove.textContent = T('remove');
  remove.setAttribute('aria-label', T('removeLabel', row.name));
  let link = li.querySelector('a.download');
  if (row.state === 'ready') {
    if (!link) {
      link = document.createElement('a');
      link.className = 'download button';
      // The picture is inflated when it is first wanted, so a thousand
      // pictures are not each held from the start; at once, so that the
      // click itself downloads it.
      const prepare = () => {
        if (row.state === 'ready') link.href = OutputUrl(row);
      };
      for (const type of ['click', 'auxclick', 'contextmenu']) link.addEventListener(type, prepare);
      li.querySelector('.row-actions').prepend(link);
    }
    link.href = row.url || '#';
    link.download = row.outName;
    link.textContent = T('download');
    link.setAttribute('aria-label', T('downloadLabel', row.outName));
  } else if (link) {
    link.remove();
  }
}

// A thumbnail is drawn when its row comes near the view: drawing a
// thousand canvases would cost the page a second.
const thumbsInView = new IntersectionObserver((entries) => {
  for (const entry of entries) {
    if (!entry.isIntersecting) continue;
    thumbsInView.unobserve(entry.target);
    const row = rows.get(Number(entry.target.dataset.id));
    if (row && row.thumb) {
      DrawThumb(row, row.thumb);
      row.thumb = null;
    }
  }
}, { root: list, rootMargin: '300px' });

function DrawThumb(row, thumb) {
  const canvas = row.li.querySelector('canvas');
  canvas.width = thumb.width;
  canvas.height = thumb.height;
  canvas.getContext('2d').putImageData(new ImageData(thumb.data, thumb.width, thumb.height), 0, 0);
}

// The file of a ready capture, as an address: a PNG comes with its row; a
// BMP is inflated from what the ZIP keeps of it when it is first wanted.
function OutputUrl(row) {
  if (!row.url) {
    row.blob ||= new Blob([inflateSync(row.packed.deflated)], { type: 'image/bmp' });
    row.url = URL.createObjectURL(row.blob);
  }
  return row.url;
}

function ClearOutput(row) {
  if (row.url) URL.revokeObjectURL(row.url);
  row.url = null;
  row.blob = null;
  row.packed = null;
}

function Fail(row, code, detail, value) {
  row.state = 'failed';
  row.code = code;
  row.detail = detail || '';
  row.reasonValue = value;
  RenderRow(row);
}

function Remove(id) {
  const row = rows.get(id);
  if (!row) return;
  const next = row.li.nextElementSibling || row.li.previousElementSibling;
  ClearOutput(row);
  thumbsInView.unobserve(row.li);
  row.li.remove();
  rows.delete(id);
  if (selected === id) ShowPreview(null);
  // Keyboard users land on the next row rather than at the page's top.
  if (next) next.querySelector('.name').focus();
  else list.focus();
  UpdateButtons();
  Summarise();
}

function RemoveAll() {
  for (const row of rows.values()) ClearOutput(row);
  rows.clear();
  thumbsInView.disconnect();
  list.replaceChildren();
  gen += 1;
  Convert([], true, ReadOptions());
  batch = { total: 0, done: 0 };
  $('progress-box').hidden = true;
  ShowPreview(null);
  UpdateButtons();
  $('status').textContent = '';
  $('status').classList.remove('visually-hidden');
  list.focus();
}

function UpdateButtons() {
  const anyReady = [...rows.values()].some((row) => row.state === 'ready');
  $('download-all').disabled = !anyReady || batch.done < batch.total;
  $('remove-all').disabled = rows.size === 0;
  $('empty').hidden = rows.size > 0;
}

function Summarise() {
  let ready = 0;
  let failed = 0;
  for (const row of rows.values()) {
    if (row.state === 'ready') ready += 1;
    else if (row.state === 'failed') failed += 1;
  }
  $('status').textContent = rows.size ? T('summary', ready, failed) : '';
}

// Progress -----------------------------------------------------------------

function StartBatch(count, replace) {
  // Files added while a batch runs extend it.
  if (replace || batch.done >= batch.total) batch = { total: count, done: 0 };
  else batch.total += count;
  if (batch.total === 0) return;
  $('progress-box').hidden = false;
  $('progress').max = batch.total;
  // The batch is announced once; the bar and the text under it follow it.
  $('status').textContent = T('converting', batch.total);
  $('status').classList.add('visually-hidden');
  ShowCount();
  UpdateButtons();
}

function ShowCount() {
  $('progress').value = batch.done;
  const text = T('working', batch.done, batch.total);
  $('progress').setAttribute('aria-valuetext', text);
  $('progress-text').textContent = text;
}

function Progress(count) {
  batch.done += count;
  ShowCount();
  if (batch.done >= batch.total) {
    $('progress-box').hidden = true;
    $('status').classList.remove('visually-hidden');
    Summarise();
    UpdateButtons();
  }
}

// Preview ------------------------------------------------------------------

function Select(id) {
  const previous = selected;
  selected = id;
  if (previous && rows.has(previous)) RenderRow(rows.get(previous));
  const row = rows.get(id);
  for (const li of list.children) li.classList.toggle('selected', li === row.li);
  RenderRow(row);
  ShowPreview(row);
}

function ShowPreview(row) {
  const figure = $('preview-figure');
  const image = $('preview-image');
  if (!row) selected = null;
  if (!row || row.state !== 'ready') {
    figure.hidden = true;
    image.removeAttribute('src');
    $('preview-empty').hidden = false;
    $('preview-empty').textContent = row && row.state === 'failed' ? Reason(row.code, row.reasonValue) : T('previewEmpty');
    return;
  }
  image.onload = () => {
    const caption = T('previewOf', row.outName, image.naturalWidth, image.naturalHeight);
    image.alt = caption;
    $('preview-caption').textContent = caption;
  };
  image.src = OutputUrl(row);
  figure.hidden = false;
  $('preview-empty').hidden = true;
}

// The workers' answers ----------------------------------------------------

// Results are shown a few times a second, many at once: a page redrawn
// for each of a thousand results would take the processor from the
// conversions.
const kShowEveryMs = 100;
let arrived = [];

function ShowArrived() {
  const messages = arrived;
  arrived = [];
  let done = 0;
  for (const message of messages) {
    if (message.gen !== gen) continue;
    done += 1;
    const row = rows.get(message.id);
    if (row) ShowResult(row, message);
  }
  if (done > 0) Progress(done);
}

function ShowResult(row, message) {
  row.facts = message.facts;
  row.info = message.info;
  if (message.code !== 0) {
    Fail(row, message.code, message.code === kUnreadable || message.code > 3 ? message.detail : '');
  } else {
    row.state = 'ready';
    row.blob = message.blob || null;
    row.packed = message.packed;
    row.outName = message.outName;
    row.thumb = message.thumb;
    thumbsInView.observe(row.li);
    RenderRow(row);
    if (selected === row.id) ShowPreview(row);
  }
}

function FromWorker(event) {
  const message = event.data;
  if (message.type === 'result') {
    if (message.gen !== gen) return;
    if (arrived.length === 0) setTimeout(ShowArrived, kShowEveryMs);
    arrived.push(message);
  } else if (message.type === 'zip') {
    $('download-all').disabled = false;
    if (message.error) {
      $('status').textContent = T('zipFailed');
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
    $('status').textContent = T('zipReady', 'velkaron.zip');
  } else if (message.type === 'ready') {
    if (workers.length < kMaxWorkers) StartWorker();
  } else if (message.type === 'fatal') {
    $('status').textContent = T('fatal');
  }
}

function DownloadAll() {
  const entries = [];
  for (const row of rows.values()) {
    if (row.state === 'ready') entries.push({ name: row.name, packed: row.packed });
  }
  if (entries.length === 0) return;
  $('download-all').disabled = true;
  $('status').textContent = T('zipping', entries.length);
  workers[0].postMessage({ type: 'zip', entries, format: $('format').value });
}

// Language -----------------------------------------------------------------

function ApplyLanguage(lang) {
  SetLanguage(lang);
  $('language').lang = lang === 'ja' ? 'en' : 'ja';
  for (const row of rows.values()) RenderRow(row);
  if (selected) ShowPreview(rows.get(selected));
  else ShowPreview(null);
  if (batch.done >= batch.total) Summarise();
}

// Wiring -------------------------------------------------------------------

StartWorker();
RestoreOptions();
ApplyLanguage(ChooseLanguage(localStorage.getItem(kLanguageKey), navigator.languages));
UpdateButtons();

$('files').addEventListener('change', () => FromInput($('files'), false));
$('folder').addEventListener('change', () => FromInput($('folder'), true));
for (const id of ['screen-only', 'frame', 'frame-color', 'format']) $(id).addEventListener('change', OptionsChanged);
$('download-all').addEventListener('click', DownloadAll);
$('remove-all').addEventListener('click', RemoveAll);
$('language').addEventListener('click', () => {
  const lang = Language() === 'ja' ? 'en' : 'ja';
  localStorage.setItem(kLanguageKey, lang);
  ApplyLanguage(lang);
});

// Files and folders may be dropped anywhere on the page.
const overlay = $('drop-overlay');
const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes('Files');
document.addEventListener('dragover', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
  overlay.hidden = false;
});
document.addEventListener('dragleave', (event) => {
  if (!event.relatedTarget) overlay.hidden = true;
});
document.addEventListener('drop', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  overlay.hidden = true;
  Dropped(event.dataTransfer);
});

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}
