// Converts captures off the page's thread: the core (WebAssembly) checks,
// describes and converts each file; PNG goes through the browser's encoder;
// the ZIP through fflate. The page may run several of these side by side,
// each with its share of the files. One file's failure, even one that
// brings the module down, never stops the files after it.
import loadVelkaron from './velkaron.js';
import { bmpPixels } from './bmp.js';

// Outcome numbers shared with the binding and the page.
const kReadFailed = 7;
const kCrashed = 8;
const kPngFailed = 9;
const kThumbSide = 64;
// Files are read in groups: one read of many small files costs the
// browser far less than as many reads.
const kGroupFiles = 32;
const kGroupBytes = 16 * 1024 * 1024;
const kGroupsAhead = 2;

let core = null;
let queue = [];
let generation = 0;
let running = false;

async function Core() {
  if (!core) core = await loadVelkaron();
  return core;
}

// Copies a string into the module's memory; the caller frees it.
function CString(m, text) {
  const size = m.lengthBytesUTF8(text) + 1;
  const pointer = m._malloc(size);
  m.stringToUTF8(text, pointer, size);
  return pointer;
}

function Convert(m, bytes, name, options) {
  const data = m._malloc(Math.max(1, bytes.length));
  if (data === 0) return { code: kCrashed };
  const cname = CString(m, name);
  try {
    m.HEAPU8.set(bytes, data);
    let code = m._velkaron_describe(data, bytes.length, cname);
    if (code !== 0) return { code, detail: m.UTF8ToString(m._velkaron_reason()) };
    const f = new Int32Array(m.HEAP32.buffer, m._velkaron_facts(), 9);
    const facts = {
      width: f[0], height: f[1], bits: f[2], strip: f[3], layout: f[4],
      screenWidth: f[5], screenHeight: f[6], tilesAcross: f[7], tilesDown: f[8],
    };
    const info = m.UTF8ToString(m._velkaron_facts_text());
    code = m._velkaron_convert(data, bytes.length, cname, options.screenOnly ? 1 : 0,
      { none: 0, inside: 1, around: 2 }[options.frame] ?? 0,
      parseInt(options.frameColor.slice(1), 16) >>> 0);
    if (code !== 0) return { code, detail: m.UTF8ToString(m._velkaron_reason()), facts, info };
    // A copy: the module's memory may move before the compression has
    // read it.
    const bmp = m.HEAPU8.slice(m._velkaron_output(), m._velkaron_output() + m._velkaron_output_size());
    const outName = m.UTF8ToString(m._velkaron_output_name(cname));
    return { code: 0, facts, info, bmp, outName };
  } finally {
    m._free(data);
    m._free(cname);
  }
}

async function PngOf(bmp) {
  const { width, height, data } = bmpPixels(bmp);
  const canvas = new OffscreenCanvas(Math.max(1, width), Math.max(1, height));
  if (width > 0 && height > 0) {
    canvas.getContext('2d').putImageData(new ImageData(data, width, height), 0, 0);
  }
  return canvas.convertToBlob({ type: 'image/png' });
}

async function Run(job, reading, options) {
  let bytes;
  try {
    bytes = await reading;
  } catch {
    return { code: kReadFailed };
  }
  let result;
  try {
    result = Convert(await Core(), bytes, job.name, options);
  } catch (error) {
    // The module aborted (out of memory, say): start a fresh one for the
    // next file.
    core = null;
    return { code: kCrashed, detail: String(error && error.message || error) };
  }
  if (result.code !== 0) return result;
  const thumb = bmpPixels(result.bmp, kThumbSide);
  // A BMP goes to the page deflated, as the ZIP keeps it (a thousand
  // BMPs would fill the page's memory); a PNG as the encoder's blob and
  // its bytes.
  const answer = { code: 0, facts: result.facts, info: result.info, outName: result.outName, thumb };
  if (options.format === 'png') {
    try {
      answer.blob = await PngOf(result.bmp);
      answer.packed = { bytes: new Uint8Array(await answer.blob.arrayBuffer()) };
    } catch {
      return { code: kPngFailed, facts: result.facts, info: result.info };
    }
    answer.outName = answer.outName.replace(/\.BMP$/, '.PNG');
  } else {
    try {
      answer.packed = await Deflated(result.bmp);
    } catch (error) {
      return { code: kCrashed, detail: String(error && error.message || error), facts: result.facts, info: result.info };
    }
  }
  return answer;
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
      if (entry.reading || entry.gen !== generation) continue;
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
  while (queue.length > 0) {
    ReadAhead();
    const { job, options, gen, reading } = queue.shift();
    if (gen !== generation) continue;
    const result = await Run(job, reading, options);
    if (gen !== generation) continue;
    const transfer = [];
    if (result.thumb) transfer.push(result.thumb.data.buffer);
    if (result.packed) transfer.push((result.packed.deflated || result.packed.bytes).buffer);
    postMessage({ type: 'result', id: job.id, gen, ...result }, transfer);
  }
  running = false;
}

// The ZIP of the ready captures, named as one converter run names its
// files, from what the page keeps of each. PNG files are stored as they
// are. The ZIP library is loaded when first needed.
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
  m._velkaron_names_reset();
  const chunks = [];
  let failed = null;
  const zip = new Zip((error, chunk) => {
    if (error) failed = error;
    else chunks.push(chunk);
  });
  for (const { name, packed } of entries) {
    const cname = CString(m, name);
    let outName = m.UTF8ToString(m._velkaron_names_next(cname));
    m._free(cname);
    if (format === 'png') outName = outName.replace(/\.BMP$/, '.PNG');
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
  if (message.type === 'convert') {
    if (message.replace) {
      generation = message.gen;
      queue = [];
    }
    for (const job of message.jobs) queue.push({ job, options: message.options, gen: generation });
    Drain();
  } else if (message.type === 'zip') {
    try {
      const blob = await MakeZip(message);
      postMessage({ type: 'zip', blob });
    } catch (error) {
      postMessage({ type: 'zip', error: String(error) });
    }
  }
};

Core().then(() => postMessage({ type: 'ready' }), (error) => postMessage({ type: 'fatal', error: String(error) }));
