// Converts captures off the page's thread: the core (WebAssembly) checks,
// describes and converts each file; PNG goes through the browser's encoder;
// the ZIP through fflate. One file's failure, even one that brings the
// module down, never stops the files after it.
import loadVelkaron from './velkaron.js';
import { Zip, ZipDeflate, ZipPassThrough } from './vendor/fflate.js';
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
    const bmp = m.HEAPU8.slice(m._velkaron_output(), m._velkaron_output() + m._velkaron_output_size());
    m._velkaron_names_reset();
    const outName = m.UTF8ToString(m._velkaron_names_next(cname));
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
  // A BMP goes to the page as its bytes (moved, not copied); a PNG as the
  // encoder's blob.
  const answer = { code: 0, facts: result.facts, info: result.info, outName: result.outName, thumb };
  if (options.format === 'png') {
    try {
      answer.blob = await PngOf(result.bmp);
    } catch {
      return { code: kPngFailed, facts: result.facts, info: result.info };
    }
    answer.outName = answer.outName.replace(/\.BMP$/, '.PNG');
  } else {
    answer.bytes = result.bmp.buffer;
  }
  return answer;
}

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
    const transfer = [];
    if (result.thumb) transfer.push(result.thumb.data.buffer);
    if (result.bytes) transfer.push(result.bytes);
    postMessage({ type: 'result', id: job.id, gen, ...result }, transfer);
  }
  running = false;
}

// The ZIP of the ready captures, named as one converter run names its
// files. BMP files are deflated (they shrink to a few per cent); PNG files
// are stored as they are.
async function MakeZip(entries, format) {
  const m = await Core();
  m._velkaron_names_reset();
  const chunks = [];
  const done = new Promise((resolve, reject) => {
    const zip = new Zip((error, chunk, final) => {
      if (error) reject(error);
      else {
        chunks.push(chunk);
        if (final) resolve();
      }
    });
    (async () => {
      let n = 0;
      for (const { name, bytes, blob } of entries) {
        const cname = CString(m, name);
        let outName = m.UTF8ToString(m._velkaron_names_next(cname));
        m._free(cname);
        if (format === 'png') outName = outName.replace(/\.BMP$/, '.PNG');
        const file = format === 'png' ? new ZipPassThrough(outName) : new ZipDeflate(outName, { level: 6 });
        zip.add(file);
        file.push(new Uint8Array(bytes || (await blob.arrayBuffer())), true);
        if (++n % 50 === 0) postMessage({ type: 'zip-progress', done: n, total: entries.length });
      }
      zip.end();
    })().catch(reject);
  });
  await done;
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
      const blob = await MakeZip(message.entries, message.format);
      postMessage({ type: 'zip', blob });
    } catch (error) {
      postMessage({ type: 'zip', error: String(error) });
    }
  }
};

Core().then(() => postMessage({ type: 'ready' }), (error) => postMessage({ type: 'fatal', error: String(error) }));
