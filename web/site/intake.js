// How files come in: the two pickers, and files and folders dropped
// anywhere on the page. Folders are searched through, subfolders included,
// for captures' names; files chosen one by one are all taken.
const kCaptureName = /\.(pdb|bsv)$/i;
// Names in the order a file manager lists them (numbers by value).
const byName = new Intl.Collator(undefined, { numeric: true });
// A dropped folder's captures are listed and converted a share at a time
// as the browser hands them over.
const kListShare = 100;

let take = () => {};

// The folders between a chosen or dropped folder and a file found in it:
// "top/a/b/x.pdb" gives "a/b"; a file at the top gives "".
const folderWithin = (path) => path.split('/').filter(Boolean).slice(1, -1).join('/');

// add(items): { file, folder } to list, in order; folder is where the file
// lies within a chosen or dropped folder ("" for a file taken by itself).
export function startIntake(add) {
  take = add;
  const $ = (id) => document.getElementById(id);
  // Real buttons open the hidden choosers, so Enter and Space both work.
  $('choose-files').addEventListener('click', () => $('files').click());
  $('choose-folder').addEventListener('click', () => $('folder').click());
  $('files').addEventListener('change', () => fromInput($('files'), false));
  $('folder').addEventListener('change', () => fromInput($('folder'), true));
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
    dropped(event.dataTransfer);
  });
}

function takeFound(items, fromFolder) {
  const taken = fromFolder ? items.filter(({ file }) => kCaptureName.test(file.name)) : items;
  if (taken.length > 0) take(taken);
}

const alone = (file) => ({ file, folder: '' });

function fromInput(input, fromFolder) {
  const files = [...input.files];
  // A chosen folder's files are listed by their paths, as a dropped one's.
  if (fromFolder) files.sort((a, b) => byName.compare(a.webkitRelativePath, b.webkitRelativePath));
  takeFound(files.map((file) => (fromFolder ? { file, folder: folderWithin(file.webkitRelativePath) } : alone(file))),
    fromFolder);
  input.value = '';
}

// The entries of the captures in a dropped folder and its subfolders, in
// name order. A folder that cannot be read to its end gives what was read.
async function captureEntries(directory) {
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
    if (entry.isDirectory) found.push(...(await captureEntries(entry)));
    else if (entry.isFile && kCaptureName.test(entry.name)) found.push(entry);
  }
  return found;
}

// Dropped files are listed at once; a dropped folder's captures are asked
// for a share at a time (one by one, a thousand take seconds; all at once,
// the browser's answers crowd out the reading of the files).
async function dropped(dataTransfer) {
  // Entries must be taken before the first wait, while the drop lasts.
  const items = [...dataTransfer.items].filter((item) => item.kind === 'file');
  const taken = items.map((item) => ({ entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null, file: item.getAsFile() }));
  const folders = taken.filter(({ entry }) => entry && entry.isDirectory).map(({ entry }) => entry);
  takeFound(taken.filter(({ entry, file }) => file && !(entry && entry.isDirectory)).map(({ file }) => alone(file)),
    false);
  const ask = (entry) => new Promise((resolve, reject) => entry.file(resolve, reject))
    .then((file) => ({ file, folder: folderWithin(entry.fullPath) }), () => null);
  for (const folder of folders) {
    const entries = await captureEntries(folder);
    // The browser looks up the next share while this one is listed.
    const share = (at) => Promise.all(entries.slice(at, at + kListShare).map(ask));
    let next = share(0);
    for (let at = 0; at < entries.length; at += kListShare) {
      const files = await next;
      if (at + kListShare < entries.length) next = share(at + kListShare);
      takeFound(files.filter(Boolean), true);
    }
  }
}
