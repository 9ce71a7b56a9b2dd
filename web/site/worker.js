// Converts captures off the page's thread: the core (WebAssembly) checks,
// describes and converts each file; PNG goes through the browser's encoder;
// the ZIP through fflate. One file's failure, even one that brings the
// module down, never stops the files after it.
import loadVelkaron from './velkaron.js';
import { Zip, ZipPassThrough } from './vendor/fflate.js';
import { bmpPixels } from './bmp.js';

// Outcome numbers shared with the binding and the page.
const kReadFailed = 7;
const kCrashed = 8;
const kPngFailed = 9;
const kThumbSide = 64;
const kReadAhead = 8;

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
    // A view of the module's memory, good until the next conversion (the
    // worker converts one file at a time).
    const bmp = m.HEAPU8.subarray(m._velkaron_output(), m._velkaron_output() + m._velkaron_output_size());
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
    bytes = new Uint8Array(await reading);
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
  // A BMP stays here, deflated for the ZIP, until the page asks for it;
  // a PNG goes to the page as the encoder's blob.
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
    deflated: gzip.subarray(start, gzip.length - 8),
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

// A ready capture's file for the page, from what the ZIP keeps of it.
async function FileOf(packed) {
  if (packed.bytes) return new Blob([packed.bytes], { type: 'image/png' });
  return new Blob(await Streamed(new DecompressionStream('deflate-raw'), packed.deflated), { type: 'image/bmp' });
}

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

// What the ZIP needs of each ready capture of the current batch, by row;
// Download all makes the archive from these alone.
let packs = new Map();
let packsGen = 0;

async function Drain() {
  if (running) return;
  running = true;
  while (queue.length > 0) {
    // Files are read a few at a time ahead of the conversion: each read
    // waits on the browser more than on the processor.
    for (const entry of queue.slice(0, kReadAhead)) {
      if (!entry.reading && entry.gen === generation) {
        entry.reading = entry.job.file.arrayBuffer();
        entry.reading.catch(() => {});
      }
    }
    const { job, options, gen, reading } = queue.shift();
    if (gen !== generation) continue;
    const result = await Run(job, reading, options);
    if (gen !== generation) continue;
    if (result.code === 0) {
      if (packsGen !== gen) {
        packs = new Map();
        packsGen = gen;
      }
      packs.set(job.id, result.packed);
      delete result.packed;
    }
    const transfer = [];
    if (result.thumb) transfer.push(result.thumb.data.buffer);
    postMessage({ type: 'result', id: job.id, gen, ...result }, transfer);
  }
  running = false;
}

// The ZIP of the ready captures, named as one converter run names its
// files. PNG files are stored as they are.
async function MakeZip({ gen, entries, format }) {
  const m = await Core();
  m._velkaron_names_reset();
  const chunks = [];
  let failed = null;
  const zip = new Zip((error, chunk) => {
    if (error) failed = error;
    else chunks.push(chunk);
  });
  for (const { id, name } of entries) {
    const packed = packsGen === gen ? packs.get(id) : undefined;
    if (!packed) throw new Error(`${name} is not converted`);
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
      packs = new Map();
      packsGen = generation;
      queue = [];
    }
    for (const job of message.jobs) queue.push({ job, options: message.options, gen: generation });
    Drain();
  } else if (message.type === 'file') {
    const packed = packsGen === message.gen ? packs.get(message.id) : undefined;
    let blob = null;
    try {
      if (packed) blob = await FileOf(packed);
    } catch {
      blob = null;
    }
    postMessage({ type: 'file', id: message.id, gen: message.gen, blob });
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
