// The ZIP of the ready captures, kept up to date while they are converted:
// as the rows at the top of the list are done, their names are asked of
// the core and their records go into the ZIP, so that Download all has
// only the directory left to write. A change that alters what is already
// in it (new options, a removed row) starts it again.
import { rows } from './list.js';
import { nameEntries } from './pool.js';
import { ZipWriter } from './zip.js';

// Rows named and added at a time, and about as many of their bytes as
// the ZIP writer hands the browser's Blob storage at once: a short task
// each (the browser takes some 10 to 30 ms for each megabyte).
const kRowsAtOnce = 100;
const kBytesAtOnce = 256 * 1024;

let archive = null;

// Where a row lies in the ZIP, as the core names it.
const entryOf = (row) => ({ name: row.name, folder: [row.top, row.folder].filter(Boolean).join('/') });

// Starts the ZIP again, from the list's first row, for files of format.
export function restartArchive(format) {
  const before = archive;
  archive = {
    format,
    writer: new ZipWriter(),
    rows: rows.values(),
    visited: 0, //  rows passed, in the ZIP or failed
    held: null, //  the first row not done yet
    fresh: true, // the core's names start again with the next ones
    naming: false,
    failure: null,
    added: new Set(), //  ids of the rows in the ZIP, or being named for it
    failed: new Set(), // ids of the failed rows passed
    waiting: [],
  };
  // Those waiting for the ZIP before wait for this one.
  if (before) for (const wait of before.waiting.splice(0)) wait();
  advanceArchive();
}

// A removed row that is already in the ZIP starts it again; one not yet
// reached is simply never reached.
export function rowRemoved(id) {
  if (archive.added.has(id)) {
    restartArchive(archive.format);
    return;
  }
  if (archive.failed.delete(id)) archive.visited -= 1;
  if (archive.held?.id === id) archive.held = null;
  advanceArchive();
}

// Takes the rows done since last time into the ZIP, in list order, up to
// the first still being converted. Rows only ever join the list at its
// end, so the count of rows passed tells whether there are more.
export function advanceArchive() {
  const mine = archive;
  if (!mine || mine.naming || mine.failure) return;
  const taken = [];
  let bytes = 0;
  while (taken.length < kRowsAtOnce && bytes < kBytesAtOnce) {
    if (!mine.held) {
      if (mine.visited >= rows.size) break;
      mine.held = mine.rows.next().value;
    }
    if (mine.held.state === 'pending') break;
    if (mine.held.state === 'ready') {
      taken.push(mine.held);
      bytes += (mine.held.packed.deflated || mine.held.packed.bytes).length;
      mine.added.add(mine.held.id);
    } else {
      mine.failed.add(mine.held.id);
    }
    mine.held = null;
    mine.visited += 1;
  }
  if (taken.length === 0) {
    settle(mine);
    return;
  }
  mine.naming = true;
  nameEntries(taken.map(entryOf), mine.format, mine.fresh).then((names) => {
    if (archive !== mine) return;
    mine.fresh = false;
    mine.writer.add(taken.map((row, i) => ({ name: names[i], packed: row.packed })));
  }).catch((error) => {
    mine.failure = error;
  }).finally(() => {
    mine.naming = false;
    if (archive === mine) advanceArchive();
  });
}

// Answers those waiting for the ZIP once every row is passed, or it failed.
function settle(mine) {
  const done = !mine.naming && (mine.failure || (!mine.held && mine.visited >= rows.size));
  if (!done) return;
  for (const wait of mine.waiting.splice(0)) wait(mine);
}

// The ZIP of every ready capture, once no row is still being converted
// (null when there is none); rejects when the ZIP cannot be made.
export async function archiveBlob() {
  for (;;) {
    const mine = archive;
    await new Promise((resolve) => {
      mine.waiting.push(resolve);
      advanceArchive();
      settle(mine);
    });
    if (archive !== mine) continue;
    if (mine.failure) throw mine.failure;
    if (mine.added.size === 0) return null;
    return mine.writer.blob();
  }
}
