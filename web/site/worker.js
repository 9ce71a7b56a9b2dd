// Converts captures off the page's thread: the core (WebAssembly) checks,
// describes and converts each file and makes its thumbnail; a second module
// of the core, loaded when PNG is first chosen, writes PNG; the ZIP goes
// through fflate. The page may run several of these side by side,
// each with its share of the files. One file's failure, even one that
// brings the module down, never stops the files after it.
import loadVelkaron from './velkaron.js';
import {
  CrashedFailure, FatalMessage, kMessage, kReadFailed, kThumbSide, limits, ReadyMessage,
  ResultMessage, SetLimits, ZippedMessage,
} from './protocol.js';
// Files are read in groups: one read of many small files costs the
// browser far less than as many reads.
const kGroupFiles = 32;
const kGroupBytes = 16 * 1024 * 1024;
const kGroupsAhead = 2;

let core = null;
let pngCore = null;
let queue = [];
let round = 0;
let running = false;

async function Core() {
  if (!core) {
    core = await loadVelkaron();
    SetLimits(JSON.parse(core.UTF8ToString(core._velkaron_protocol())));
  }
  return core;
}

// The module that writes PNG, loaded the first time it is wanted.
async function PngCore() {
  if (!pngCore) {
    const { default: loadVelkaronPng } = await import('./velkaron-png.js');
    pngCore = await loadVelkaronPng();
  }
  return pngCore;
}

// The core's failure of its last call.
function Failure(m) {
  return JSON.parse(m.UTF8ToString(m._velkaron_failure()));
}

// The core's thumbnail of the capture it converted last, as ImageData's
// parts.
function Thumbnail(m) {
  const pixels = m._velkaron_thumbnail(kThumbSide);
  const [width, height] = new Int32Array(m.HEAP32.buffer, m._velkaron_thumbnail_size(), 2);
  const data = new Uint8ClampedArray(m.HEAPU8.slice(pixels, pixels + width * height * 4).buffer);
  return { width, height, data };
}

// Copies a string into the module's memory; the caller frees it.
function CString(m, text) {
  const size = m.lengthBytesUTF8(text) + 1;
  const pointer = m._malloc(size);
  m.stringToUTF8(text, pointer, size);
  return pointer;
}

// One capture through the core: its facts, then its file in the chosen
// format and its thumbnail.
function Convert(m, bytes, name, options) {
  const data = m._malloc(Math.max(1, bytes.length));
  if (data === 0) return { failure: CrashedFailure('out of memory') };
  const cname = CString(m, name);
  const png = options.format === 'png' ? 1 : 0;
  try {
    m.HEAPU8.set(bytes, data);
    if (m._velkaron_describe(data, bytes.length, cname) !== 0) return { failure: Failure(m) };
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
    if (converted !== 0) return { failure: Failure(m), facts, info };
    // A copy: the module's memory may move before the compression has
    // read it.
    const file = m.HEAPU8.slice(m._velkaron_output(), m._velkaron_output() + m._velkaron_output_size());
    const outName = m.UTF8ToString(m._velkaron_output_name(cname, png));
    return { facts, info, file, outName, thumb: Thumbnail(m) };
  } finally {
    m._free(data);
    m._free(cname);
  }
}

async function Run(job, reading, options) {
  let bytes;
  try {
    bytes = await reading;
  } catch {
    return { failure: kReadFailed };
  }
  const png = options.format === 'png';
  let result;
  try {
    result = Convert(png ? await PngCore() : await Core(), bytes, job.name, options);
  } catch (error) {
    // The module aborted (out of memory, say): start a fresh one for the
    // next file.
    if (png) pngCore = null;
    else core = null;
    return { failure: CrashedFailure(error && error.message || error) };
  }
  if (result.failure) return result;
  // A BMP goes to the page deflated, as the ZIP keeps it (a thousand
  // BMPs would fill the page's memory); a PNG as it is, already deflated.
  const answer = { facts: result.facts, info: result.info, outName: result.outName, thumb: result.thumb };
  if (png) {
    answer.blob = new Blob([result.file], { type: 'image/png' });
    answer.packed = { bytes: result.file };
    return answer;
  }
  try {
    answer.packed = await Deflated(result.file);
  } catch (error) {
    return { failure: CrashedFailure(error && error.message || error), facts: result.facts, info: result.info };
  }
  return answer;
}

// A file larger than any capture is refused unread, as the core refuses it.
function TooLarge(file) {
  return { kind: 'too_large', problem: 'file_too_large', first: file.size, limit: limits.maxFileBytes };
}

// A BMP deflated for the ZIP by the browser's own zlib, many times faster
// than deflating in JavaScript. The gzip form also carries the checksum
// and size the ZIP needs; its deflate data is the ZIP entry's.
async function Deflated(bytes) {
  const gzip = Joined(await Streamed(new CompressionStream('gzip'), bytes));
  const view = new DataView(gzip.buffer, gzip.byteOffset, gzip.byteLength);
  const flags = gzip[3];
  let start = 10;
  if (flags & 4) start += 2 + view.getUint16(start, true);
  for (const bit of [8, 16]) {
    if (flags & bit) start = gzip.indexOf(0, start) + 1;
  }
  if (flags & 2) start += 2;
  return {
    deflated: gzip.slice(start, gzip.length - 8),
    crc: view.getUint32(gzip.length - 8, true),
    size: bytes.length,
  };
}

// The chunks that come out of a compression stream fed these bytes (read
// chunk by chunk: through a Response it takes twice as long).
async function Streamed(stream, bytes) {
  const writer = stream.writable.getWriter();
  writer.write(bytes).catch(() => {});
  writer.close().catch(() => {});
  const reader = stream.readable.getReader();
  const chunks = [];
  for (;;) {
    const { value, done } = await reader.read();
    if (done) return chunks;
    chunks.push(value);
  }
}

function Joined(chunks) {
  if (chunks.length === 1) return chunks[0];
  const joined = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
  let at = 0;
  for (const chunk of chunks) {
    joined.set(chunk, at);
    at += chunk.length;
  }
  return joined;
}

// Starts the reads of the next groups of queued files, a few groups
// ahead of the conversion. A file's reading gives its bytes; when a
// group's read fails, its files are read one by one, so only the file at
// fault fails.
function ReadAhead() {
  let ahead = 0;
  let index = 0;
  for (; index < queue.length && queue[index].reading; index += 1) ahead += 1;
  while (index < queue.length && ahead < kGroupFiles * kGroupsAhead) {
    const group = [];
    let bytes = 0;
    for (; index < queue.length && group.length < kGroupFiles; index += 1) {
      const entry = queue[index];
      if (entry.reading || entry.round !== round || entry.job.file.size > limits.maxFileBytes) continue;
      if (group.length > 0 && bytes + entry.job.file.size > kGroupBytes) break;
      group.push(entry);
      bytes += entry.job.file.size;
    }
    if (group.length === 0) break;
    ahead += group.length;
    const one = (file) => file.arrayBuffer().then((buffer) => new Uint8Array(buffer));
    const whole = group.length === 1 ? null : new Blob(group.map((entry) => entry.job.file)).arrayBuffer();
    let at = 0;
    for (const entry of group) {
      const start = at;
      const { file } = entry.job;
      at += file.size;
      entry.reading = whole ? whole.then((buffer) => new Uint8Array(buffer, start, file.size), () => one(file)) : one(file);
      entry.reading.catch(() => {});
    }
  }
}

async function Drain() {
  if (running) return;
  running = true;
  // The limits come with the module; no file is read before them.
  await Core().catch(() => {});
  while (queue.length > 0) {
    ReadAhead();
    const { job, options, round: its, reading } = queue.shift();
    if (its !== round) continue;
    const result = job.file.size > limits.maxFileBytes ? { failure: TooLarge(job.file) }
      : await Run(job, reading, options);
    if (its !== round) continue;
    const transfer = [];
    if (result.thumb) transfer.push(result.thumb.data.buffer);
    if (result.packed) transfer.push((result.packed.deflated || result.packed.bytes).buffer);
    postMessage(ResultMessage(its, job.id, result), transfer);
  }
  running = false;
}

// A name every unzip tool takes as one file where it stands: characters
// that another system refuses or reads as a folder, and a name of dots
// that climbs out, become "_".
function SafeEntryName(part) {
  const safe = part.replace(/[\\:*?"<>|/]/g, '_');
  return /^\.+$/.test(safe) ? safe.replace(/\./g, '_') : safe;
}

// The ZIP of the ready captures, named as one converter run names its
// files within each folder, in the folders they were found in, from what
// the page keeps of each. PNG files are stored as they are. The ZIP library is loaded when first needed.
async function MakeZip({ entries, format }) {
  const m = await Core();
  const { Zip, ZipPassThrough } = await import('./vendor/fflate.js');
  // A ZIP entry whose deflate data and checksum were made beforehand.
  class PackedEntry extends ZipPassThrough {
    constructor(name, packed) {
      super(name);
      this.compression = 8;
      this.packed = packed;
    }

    push() {
      this.crc = this.packed.crc;
      this.size = this.packed.size;
      this.ondata(null, this.packed.deflated, true);
    }
  }
  m._velkaron_names_reset(format === 'png' ? 1 : 0);
  const chunks = [];
  let failed = null;
  const zip = new Zip((error, chunk) => {
    if (error) failed = error;
    else chunks.push(chunk);
  });
  for (const { name, folder, packed } of entries) {
    const cname = CString(m, SafeEntryName(name));
    const cfolder = CString(m, folder.split('/').map(SafeEntryName).join('/'));
    const outName = m.UTF8ToString(m._velkaron_names_next(cname, cfolder));
    m._free(cname);
    m._free(cfolder);
    const entry = packed.bytes ? new ZipPassThrough(outName) : new PackedEntry(outName, packed);
    zip.add(entry);
    entry.push(packed.bytes, true);
  }
  zip.end();
  if (failed) throw failed;
  return new Blob(chunks, { type: 'application/zip' });
}

onmessage = async (event) => {
  const message = event.data;
  if (message.type === kMessage.convert) {
    if (message.replace) {
      round = message.round;
      queue = [];
    }
    for (const job of message.jobs) queue.push({ job, options: message.options, round });
    Drain();
  } else if (message.type === kMessage.zip) {
    try {
      postMessage(ZippedMessage(await MakeZip(message)));
    } catch (error) {
      postMessage(ZippedMessage(null, String(error)));
    }
  }
};

Core().then(() => postMessage(ReadyMessage({ ...limits })), (error) => postMessage(FatalMessage(String(error))));
