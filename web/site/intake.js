// How files come in: the two pickers, and files and folders dropped
// anywhere on the page. Folders are searched through, subfolders included,
// for captures' names; files chosen one by one are all taken. Where the
// browser hands out folders as handles (Chromium), a folder is walked and
// its files looked up by a worker; elsewhere the page does it, through
// the folder input and the dropped entries.
import { byName, foundAt, kCaptureName } from './protocol.js';

// A chosen or dropped folder's captures are listed and converted in turns,
// with a pause for the page between, so that it stays answering however
// many there are. Each file costs the page a call to the browser's own
// process, from a tenth of a millisecond to more than one when the machine
// is busy: a turn takes files a few at a time while it has lasted less
// than kTurnMs, and no more than kMostTurn of them, so that neither a busy
// moment nor a quick machine makes it a long task.
const kTurnMs = 15;
const kMostTurn = 100;
const kStep = 8;
const kLookUps = 50;
let take = () => {};
let turnStart = -1;
let turnTaken = 0;

function turnLeft() {
  if (turnStart < 0) {
    turnStart = performance.now();
    turnTaken = 0;
  }
  return turnTaken < kMostTurn && performance.now() - turnStart < kTurnMs;
}

// Takes items (made into what the list takes by make()) in turns; false
// when a Remove all stopped it. more: the first is not the folder's first.
async function takeInTurns(items, more, report, mine, make = (item) => item) {
  for (let at = 0; at < items.length;) {
    if (!turnLeft()) {
      await pauseForPage();
      turnStart = -1;
      if (removals !== mine) return false;
      continue;
    }
    const step = items.slice(at, at + Math.min(kStep, kMostTurn - turnTaken)).map(make);
    take(step, more || at > 0);
    report.taken += step.length;
    turnTaken += step.length;
    at += step.length;
  }
  return true;
}

// Counts the Remove alls: a folder still being listed stops at one.
let removals = 0;

// Lets the page's other tasks run (input, drawing) before going on.
const pauseForPage = () => (globalThis.scheduler?.yield ? globalThis.scheduler.yield()
  : new Promise((resolve) => setTimeout(resolve)));

// Sorts items by compare a few milliseconds at a time, pausing for the page
// between: the collator takes a while over ten thousand names. A merge
// sort, so equal items keep their order.
const kSortMs = 15;

async function sortInSlices(items, compare) {
  let until = performance.now() + kSortMs;
  const now = async () => {
    if (performance.now() < until) return;
    await pauseForPage();
    until = performance.now() + kSortMs;
  };
  let runs = [];
  for (let at = 0; at < items.length; at += 256) {
    runs.push(items.slice(at, at + 256).sort(compare));
    await now();
  }
  while (runs.length > 1) {
    const merged = [];
    for (let i = 0; i < runs.length; i += 2) {
      const [a, b = []] = [runs[i], runs[i + 1]];
      const out = [];
      let x = 0;
      let y = 0;
      while (x < a.length || y < b.length) {
        out.push(y >= b.length || (x < a.length && compare(a[x], b[y]) <= 0) ? a[x++] : b[y++]);
        if (out.length % 256 === 0) await now();
      }
      merged.push(out);
    }
    runs = merged;
  }
  return runs[0] || [];
}

// What one drop or choice of folders came to, told once it is listed:
// files of its folders the browser would not hand over (by path; a folder
// that could not be read to its end ends in "/"), and how many were taken.
const newReport = () => ({ taken: 0, unread: [], folders: [] });

function endReport(report, mine) {
  if (removals !== mine) return;
  if (report.unread.length > 0) tell({ unread: report.unread });
  else if (report.taken === 0 && report.folders.length > 0) tell({ none: report.folders[0] });
  else tell(null);
}

// add(items, more): { file, top, folder } to list, in order; top is the
// chosen or dropped folder the file was found in and folder where it lies
// within it ("" both for a file taken by itself); more is true for the
// later shares of one folder. notice(what): what a drop or choice of
// folders left out ({ unread: paths }), or that it held no capture
// ({ none: folder's name, "" when unknown }); null once one went well.
export function startIntake(add, notice) {
  take = add;
  tell = notice;
  const $ = (id) => document.getElementById(id);
  // Real buttons open the hidden choosers, so Enter and Space both work.
  $('choose-files').addEventListener('click', () => $('files').click());
  $('choose-folder').addEventListener('click', chooseFolder);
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

let tell = () => {};

// Stops the listing of a folder that is still being taken in.
export function stopIntake() {
  removals += 1;
  for (const walker of walkers) walker.terminate();
  walkers.clear();
}

// The chooser that gives a folder's handle where there is one; a chooser
// closed without a folder adds nothing. Where the page may not open it (in
// a frame, say), the folder input is opened instead.
async function chooseFolder() {
  const input = document.getElementById('folder');
  if (!window.showDirectoryPicker) {
    input.click();
    return;
  }
  let folder;
  try {
    folder = await window.showDirectoryPicker({ id: 'captures' });
  } catch (error) {
    if (error?.name !== 'AbortError') input.click();
    return;
  }
  const mine = removals;
  const report = newReport();
  await walk([folder], [], report);
  endReport(report, mine);
}

// Folders (handles) walked by a worker, whose shares of files are taken
// here a share of the page's size at a time, with a pause between. The
// browser leaves out of a handle's listing the names it deems unsafe
// (CON.PDB, a name with a line break, a whole folder named "sub."): where
// the folder's entry is at hand too (entries[i] for folders[i], from a
// drop), its listing is held against what the walk found, and what the
// walk missed is taken through the entries.
const walkers = new Set();

async function walk(folders, entries, report) {
  const mine = removals;
  report.folders.push(...folders.map((folder) => folder.name));
  const walker = new Worker('walker.js', { type: 'module' });
  walkers.add(walker);
  const waiting = [];
  let ended = false;
  let wake = () => {};
  walker.onmessage = ({ data }) => {
    if (data.done) ended = true;
    else waiting.push(data);
    wake();
  };
  walker.onerror = () => {
    ended = true;
    wake();
  };
  walker.postMessage(folders);
  let seen = new Set();
  for (let first = true; ; first = false) {
    if (!first) await pauseForPage();
    if (waiting.length === 0 && !ended) {
      await new Promise((resolve) => {
        wake = resolve;
      });
    }
    if (removals !== mine) return;
    if (waiting.length === 0) break;
    const share = waiting[0];
    if (share.walked !== undefined) {
      // A folder walked to its end: what it would not hand over, then
      // what its entries hold beyond what it found.
      waiting.shift();
      report.unread.push(...share.unread);
      const entry = entries[share.walked];
      if (entry) {
        for (const path of share.unread) seen.add(path);
        const missed = await listEntries(entry, report, (path) => !seen.has(path));
        if (removals !== mine) return;
        await takeEntries(missed, report, mine, true);
      }
      seen = new Set();
      continue;
    }
    waiting.shift();
    if (entries.length > 0) for (const item of share.items) seen.add(item.path);
    if (!(await takeInTurns(share.items, share.more, report, mine))) return;
  }
  walker.terminate();
  walkers.delete(walker);
}

const alone = (file) => ({ file, top: '', folder: '' });

async function fromInput(input, fromFolder) {
  const files = [...input.files];
  input.value = '';
  const mine = removals;
  const report = newReport();
  if (!fromFolder) {
    await takeInTurns(files, false, report, mine, alone);
    return;
  }
  // A chosen folder's captures are listed by their paths, as a dropped
  // one's, and taken in turns. The browser has just made its list of
  // files, which may have taken long: the rest waits for the next task.
  report.folders.push(files[0]?.webkitRelativePath.split('/')[0] || '');
  await pauseForPage();
  if (removals !== mine) return;
  // Each name and path is a call to the browser: ten thousand of them are
  // asked for a slice at a time too.
  const found = [];
  for (let at = 0, until = performance.now() + kSortMs; at < files.length; at += 1) {
    if (performance.now() > until) {
      await pauseForPage();
      if (removals !== mine) return;
      until = performance.now() + kSortMs;
    }
    const file = files[at];
    if (kCaptureName.test(file.name)) found.push({ file, path: file.webkitRelativePath });
  }
  const captures = await sortInSlices(found, (a, b) => byName.compare(a.path, b.path));
  if (!(await takeInTurns(captures, false, report, mine, ({ file, path }) => foundAt(file, path)))) return;
  endReport(report, mine);
}

// The captures' entries in a dropped folder and its subfolders as
// { entry, path }, those whose path wanted(path) says, each folder's in
// name order. A file the browser names "" (a name it cannot read) is
// listed too, and fails when asked for. A folder that cannot be read to
// its end gives what was read, and is reported.
async function listEntries(directory, report, wanted = () => true, path = directory.name) {
  const reader = directory.createReader();
  const entries = [];
  try {
    for (;;) {
      const more = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (more.length === 0) break;
      entries.push(...more);
    }
  } catch {
    report.unread.push(`${path}/`);
  }
  const found = [];
  const named = await sortInSlices(entries.map((entry) => ({ entry, name: entry.name })),
    (a, b) => byName.compare(a.name, b.name));
  for (const { entry, name } of named) {
    const at = `${path}/${name || '\ufffd'}`;
    if (entry.isDirectory) found.push(...(await listEntries(entry, report, wanted, at)));
    else if ((name === '' || kCaptureName.test(name)) && wanted(at)) found.push({ entry, path: at });
  }
  return found;
}

// Dropped files are listed at once; dropped folders go to a worker as
// handles where the browser gives them, else are listed here.
async function dropped(dataTransfer) {
  const mine = removals;
  const report = newReport();
  // Entries and handles must be asked for before the first wait, while
  // the drop lasts.
  const items = [...dataTransfer.items].filter((item) => item.kind === 'file');
  const taken = items.map((item) => ({ entry: item.webkitGetAsEntry?.() || null, file: item.getAsFile() }));
  if (items.length > 0 && items[0].getAsFileSystemHandle) {
    const handles = await Promise.all(items.map((item) => item.getAsFileSystemHandle().catch(() => null)));
    const isFolder = (handle) => handle?.kind === 'directory';
    const loose = taken.filter(({ file }, i) => file && !isFolder(handles[i])).map(({ file }) => alone(file));
    if (!(await takeInTurns(loose, false, newReport(), mine))) return;
    const folders = handles.filter(isFolder);
    if (folders.length === 0) return;
    const entries = handles.map((handle, i) => (isFolder(handle) ? taken[i].entry : undefined))
      .filter((entry) => entry !== undefined);
    await walk(folders, entries, report);
  } else {
    const loose = taken.filter(({ entry, file }) => file && !(entry && entry.isDirectory)).map(({ file }) => alone(file));
    if (!(await takeInTurns(loose, false, newReport(), mine))) return;
    const folders = taken.filter(({ entry }) => entry && entry.isDirectory).map(({ entry }) => entry);
    if (folders.length === 0) return;
    report.folders.push(...folders.map((folder) => folder.name));
    for (const folder of folders) {
      const found = await listEntries(folder, report);
      if (removals !== mine) return;
      await takeEntries(found, report, mine, false);
    }
  }
  endReport(report, mine);
}

// Files of a dropped folder's entries ({ entry, path }), asked for a share
// at a time (one by one, a thousand take seconds; all at once, the
// browser's answers crowd out the reading of the files). The browser looks
// up the next share while this one is listed; no more than kLookUps at a
// time, as each file it hands over is then registered by a call that waits
// for all it is still doing. more: the folder's first share is not the
// first.
async function takeEntries(entries, report, mine, more) {
  const ask = ({ entry, path }) => new Promise((resolve, reject) => entry.file(resolve, reject))
    .then((file) => foundAt(file, path), () => {
      report.unread.push(path);
      return null;
    });
  const lookUp = (at) => {
    return { size: kLookUps, files: Promise.all(entries.slice(at, at + kLookUps).map(ask)) };
  };
  let next = lookUp(0);
  for (let at = 0; at < entries.length;) {
    const share = next;
    const files = (await share.files).filter(Boolean);
    if (removals !== mine) return;
    at += share.size;
    if (at < entries.length) next = lookUp(at);
    if (!(await takeInTurns(files, more, report, mine))) return;
    more = true;
  }
}
