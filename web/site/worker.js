// Converts captures off the page's thread: the core (WebAssembly) checks,
// describes and converts each file, deflates each BMP for the ZIP, makes
// the thumbnails the page asks for, and names the ZIP's files; a second
// module of the core, loaded when PNG is first chosen, writes PNG. The
// page may run several of these side by side, each with its share of the
// files, read a group at a time (reading.js). One file's failure, even one
// that brings the module down, never stops the files after it.
import loadVelkaron from './velkaron.js';
import {
  crashedFailure, fatalMessage, kMessage, kReadFailed, kThumbSide, limits, namedMessage, notLoadedFailure,
  readyMessage, resultEntry, resultsMessage, setLimits,
} from './protocol.js';
import { letBuffersGo, readAhead } from './reading.js';
import { safeEntryFolder, safeEntryName } from './entry_names.js';

let core = null;
let pngCore = null;
let queue = [];
let round = 0;
let running = false;

async function loadCore() {
  if (!core) {
    core = await loadVelkaron();
    setLimits(JSON.parse(core.UTF8ToString(core._velkaron_protocol())));
  }
  return core;
}

// The module that writes PNG, loaded the first time it is wanted.
async function loadPngCore() {
  if (!pngCore) {
    const { default: loadVelkaronPng } = await import('./velkaron-png.js');
    pngCore = await loadVelkaronPng();
  }
  return pngCore;
}

// The core's failure of its last call.
function lastFailure(m) {
  return JSON.parse(m.UTF8ToString(m._velkaron_failure()));
}

// The core's thumbnail at pixels (of the capture it converted or loaded
// last), as ImageData's parts; null when there is none.
function thumbnail(m, pixels) {
  const [width, height] = new Int32Array(m.HEAP32.buffer, m._velkaron_thumbnail_size(), 2);
  if (width === 0 || height === 0) return null;
  const data = new Uint8ClampedArray(m.HEAPU8.slice(pixels, pixels + width * height * 4).buffer);
  return { width, height, data };
}

// Copies a string into the module's memory; the caller frees it.
function cString(m, text) {
  const size = m.lengthBytesUTF8(text) + 1;
  const pointer = m._malloc(size);
  m.stringToUTF8(text, pointer, size);
  return pointer;
}

// use(data, cname) with a capture's bytes and name in the module's
// memory, freed after; null when the module has no room for them.
function inModule(m, bytes, name, use) {
  const data = m._malloc(Math.max(1, bytes.length));
  if (data === 0) return null;
  const cname = cString(m, name);
  try {
    m.HEAPU8.set(bytes, data);
    return use(data, cname);
  } finally {
    m._free(data);
    m._free(cname);
  }
}

// One capture through the core: its facts, then its file in the chosen
// format and, when wanted, its thumbnail.
function convertOne(m, bytes, name, options, wantThumb) {
  const png = options.format === 'png' ? 1 : 0;
  return inModule(m, bytes, name, (data, cname) => {
    if (m._velkaron_describe(data, bytes.length, cname) !== 0) return { failure: lastFailure(m) };
    const f = new Int32Array(m.HEAP32.buffer, m._velkaron_facts(), 12);
    const facts = {
      width: f[0], height: f[1], bits: f[2], strip: f[3], layout: f[4], screenWidth: f[5],
      screenHeight: f[6], tilesAcross: f[7], tilesDown: f[8], tileWidth: f[9], tileHeight: f[10],
      paletteCount: f[11],
    };
    const info = m.UTF8ToString(m._velkaron_facts_text());
    const converted = m._velkaron_convert(data, bytes.length, cname, options.screenOnly ? 1 : 0,
      { none: 0, inside: 1, around: 2 }[options.frame] ?? 0,
      parseInt(options.frameColor.slice(1), 16) >>> 0, png);
    if (converted !== 0) return { failure: lastFailure(m), facts, info };
    const outName = m.UTF8ToString(m._velkaron_output_name(cname, png));
    const thumb = wantThumb ? thumbnail(m, m._velkaron_thumbnail(kThumbSide)) : null;
    // A PNG comes out whole, already deflated. A BMP stays in the module:
    // what comes out is its deflate data, as the ZIP keeps it (a thousand
    // BMPs would fill the page's memory). Each with its checksum.
    const at = m._velkaron_pack(png);
    const crc = m._velkaron_packed_crc() >>> 0;
    if (png) {
      const file = m.HEAPU8.slice(at, at + m._velkaron_output_size());
      return { facts, info, outName, thumb, blob: new Blob([file], { type: 'image/png' }), packed: { bytes: file, crc } };
    }
    const packed = {
      deflated: m.HEAPU8.slice(at, at + m._velkaron_packed_size()),
      crc,
      size: m._velkaron_output_size(),
    };
    return { facts, info, outName, thumb, packed };
  }) ?? { failure: crashedFailure('out of memory') };
}

// The outcome's thumbnail as a picture the page's canvas takes over as
// it is, without drawing it again.
async function withBitmap(outcome) {
  if (!outcome.thumb) return outcome;
  const { width, height, data } = outcome.thumb;
  return { ...outcome, thumb: await createImageBitmap(new ImageData(data, width, height)) };
}

// The thumbnail of a capture converted before, for a row that came into
// view: the file is read and decoded again, and only shrunk.
function thumbOnly(m, bytes, name, options) {
  const thumb = inModule(m, bytes, name, (data, cname) => thumbnail(m,
    m._velkaron_thumbnail_of(data, bytes.length, cname, options.screenOnly ? 1 : 0, kThumbSide)));
  return { thumb };
}

async function run(job, reading, options, onlyThumb) {
  let bytes;
  try {
    bytes = await reading;
  } catch {
    return { failure: kReadFailed };
  }
  const png = options.format === 'png' && !onlyThumb;
  let m;
  let outcome;
  try {
    m = png ? await loadPngCore() : await loadCore();
  } catch (error) {
    return { failure: notLoadedFailure(png ? 'velkaron-png.js' : 'velkaron.js', error) };
  }
  try {
    outcome = onlyThumb ? thumbOnly(m, bytes, job.name, options)
      : convertOne(m, bytes, job.name, options, job.thumb);
  } catch (error) {
    // The module aborted (out of memory, say): start a fresh one for the
    // next file.
    if (png) pngCore = null;
    else core = null;
    return { failure: crashedFailure(error && error.message || error) };
  }
  return withBitmap(outcome);
}

// A file larger than any capture is refused unread, as the core refuses it.
function tooLarge(file) {
  return { kind: 'too_large', problem: 'file_too_large', first: file.size, limit: limits.maxFileBytes };
}

// Results go to the page together, each batch when the next file is not
// read yet or enough are waiting: a message per file would cost the page
// more than its share of the work.
const kBatchResults = 8;
let batch = { round: 0, results: [], transfer: [] };

function sendBatch() {
  if (batch.results.length > 0 && batch.round === round) {
    postMessage(resultsMessage(batch.round, batch.results), batch.transfer);
  }
  batch = { round, results: [], transfer: [] };
}

function addToBatch(its, id, result) {
  if (its !== batch.round) sendBatch();
  batch.round = its;
  batch.results.push(resultEntry(id, result));
  if (result.thumb) batch.transfer.push(result.thumb);
  if (result.packed) batch.transfer.push((result.packed.deflated || result.packed.bytes).buffer);
  if (batch.results.length >= kBatchResults) sendBatch();
}

const kNotYet = Symbol('not yet');

async function drain() {
  if (running) return;
  running = true;
  // The limits come with the module; no file is read before them.
  await loadCore().catch(() => {});
  while (queue.length > 0) {
    readAhead(queue, round);
    const { job, options, round: its, reading, onlyThumb, done } = queue.shift();
    if (its !== round) {
      done?.();
      continue;
    }
    // What is done goes out before a wait for the disk.
    if (reading && await Promise.race([reading, kNotYet]).catch(() => null) === kNotYet) sendBatch();
    let result;
    if (job.file.size > limits.maxFileBytes) result = onlyThumb ? {} : { failure: tooLarge(job.file) };
    else result = await run(job, reading, options, onlyThumb);
    // Its bytes are in the module now, or not needed.
    done?.();
    if (its !== round) continue;
    if (onlyThumb) result = { thumbOnly: true, thumb: result.failure ? null : result.thumb };
    addToBatch(its, job.id, result);
  }
  sendBatch();
  letBuffersGo();
  running = false;
}

// The names of the ready captures in the ZIP ({ name, folder } each, in
// list order): named as one converter run names its files within each
// folder, in the folders they were found in. A ZIP's captures are named
// a few at a time, each after those before: fresh starts a new ZIP.
async function zipNames({ entries, format, fresh }) {
  const m = await loadCore();
  if (fresh) m._velkaron_names_reset(format === 'png' ? 1 : 0);
  return entries.map(({ name, folder }) => {
    const cname = cString(m, safeEntryName(name));
    const cfolder = cString(m, safeEntryFolder(folder));
    const named = m.UTF8ToString(m._velkaron_names_next(cname, cfolder));
    m._free(cname);
    m._free(cfolder);
    return named;
  });
}

onmessage = async (event) => {
  const message = event.data;
  if (message.type === kMessage.convert) {
    if (message.replace) {
      round = message.round;
      queue = [];
    }
    for (const job of message.jobs) queue.push({ job, options: message.options, round });
    drain();
  } else if (message.type === kMessage.thumbs) {
    // Rows in view wait for these: they go before the conversions left.
    if (message.round !== round) return;
    const firstUnread = queue.findIndex((entry) => !entry.reading);
    const wanted = message.jobs.map((job) => ({ job, options: message.options, round, onlyThumb: true }));
    queue.splice(firstUnread < 0 ? queue.length : firstUnread, 0, ...wanted);
    drain();
  } else if (message.type === kMessage.names) {
    try {
      postMessage(namedMessage(await zipNames(message)));
    } catch (error) {
      postMessage(namedMessage(null, String(error)));
    }
  }
};

// Once ready, the module's picture steps are run on a made-up screen, so
// that the browser compiles them fully before the first batch.
loadCore().then((m) => {
  postMessage(readyMessage({ ...limits }));
  setTimeout(() => {
    for (let i = 0; i < 2; i += 1) m._velkaron_warm_up();
  });
}, (error) => postMessage(fatalMessage(String(error?.message || error))));
