// What the browser tests of every browser share: the converter's files to
// compare with, and readers of the ZIP, BMP and PNG files the page makes.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { inflateRawSync, inflateSync } from 'node:zlib';

const repo = resolve(import.meta.dirname, '../..');
export const convert = process.env.VELKARON_CONVERT || join(repo, 'build/test/bin/velkaron-convert');
export const makeFixtures = process.env.VELKARON_MAKE_FIXTURES
  || join(repo, 'build/test/tests/web/velkaron-make-web-fixtures');
export const site = process.env.VELKARON_SITE || join(repo, 'build/test/web/site');
export const samples = process.env.VELKARON_SAMPLES || join(repo, 'samples');
export const samplePaths = () => readdirSync(samples).sort().map((name) => join(samples, name));

let outputs = null;

export // velkaron-convert's files for the given captures and options, by name.
function converted(files, options = {}) {
  outputs ||= mkdtempSync(join(tmpdir(), 'velkaron-converted-'));
  const out = mkdtempSync(join(outputs, 'out-'));
  const args = ['-o', out];
  if (options.screenOnly) args.push('--screen-only');
  if (options.frame && options.frame !== 'none') args.push(`--frame=${options.frame}`);
  if (options.color) args.push(`--frame-color=${options.color.slice(1)}`);
  if (options.format === 'png') args.push('--format=png');
  spawnSync(convert, [...args, ...files]);
  const written = new Map();
  for (const name of readdirSync(out)) written.set(name, readFileSync(join(out, name)));
  return written;
}

// The files of a ZIP by name, read through its central directory, after
// checking each one's CRC-32 and size as the directory gives them (every
// unzip tool checks them).
export function unzipped(bytes) {
  const zip = Buffer.from(bytes);
  const entries = {};
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  let at = zip.readUInt32LE(end + 16);
  for (let n = zip.readUInt16LE(end + 10); n > 0; n -= 1) {
    const name = zip.toString('utf8', at + 46, at + 46 + zip.readUInt16LE(at + 28));
    const method = zip.readUInt16LE(at + 10);
    assert.ok(method === 0 || method === 8, `method ${method} of ${name}`);
    const local = zip.readUInt32LE(at + 42);
    const start = local + 30 + zip.readUInt16LE(local + 26) + zip.readUInt16LE(local + 28);
    const packed = zip.subarray(start, start + zip.readUInt32LE(at + 20));
    const data = new Uint8Array(method === 8 ? inflateRawSync(packed) : packed);
    entries[name] = data;
    assert.equal(zip.readUInt32LE(at + 16), crc32(data), `CRC-32 of ${name}`);
    assert.equal(zip.readUInt32LE(at + 24), data.length, `size of ${name}`);
    at += 46 + zip.readUInt16LE(at + 28) + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  return entries;
}

function crc32(bytes) {
  let crc = ~0;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; bit += 1) crc = (crc >>> 1) ^ (0xedb88320 & -(crc & 1));
  }
  return ~crc >>> 0;
}

// RGB pixels, top row first, of a 24-bit BMP and of an 8-bit RGB(A) PNG.
export function bmpRgb(bytes) {
  const width = bytes.readInt32LE(18);
  const height = bytes.readInt32LE(22);
  const stride = (width * 3 + 3) & ~3;
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const p = bytes.readUInt32LE(10) + (height - 1 - y) * stride + x * 3;
      rgb.set([bytes[p + 2], bytes[p + 1], bytes[p]], (y * width + x) * 3);
    }
  }
  return { width, height, rgb };
}

export function pngRgb(bytes) {
  assert.equal(bytes.toString('latin1', 1, 4), 'PNG');
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let pos = 8; pos < bytes.length;) {
    const length = bytes.readUInt32BE(pos);
    const type = bytes.toString('latin1', pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.equal(body[8], 8);
      channels = { 2: 3, 6: 4 }[body[9]];
    } else if (type === 'IDAT') {
      data.push(body);
    }
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const paeth = () => {
        const p = a + b - c;
        const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      };
      const predictor = [0, a, b, (a + b) >> 1, filter === 4 ? paeth() : 0][filter];
      pixels[y * stride + x] = (value + predictor) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) {
    if (channels === 4) assert.equal(pixels[i * 4 + 3], 255);
    rgb.set(pixels.subarray(i * channels, i * channels + 3), i * 3);
  }
  return { width, height, rgb };
}

// Headless Chromium shows no folder dialog: the page's asks for one are
// counted, and answered with a handle to a folder of the disk, the
// browser's own, taken from a drop of it that the page never sees (see
// holdDroppedFolder); with none held, as a dialog closed without a choice.
export function answerFolderDialog() {
  let held = null;
  window.folderDialogs = 0;
  window.addEventListener('drop', (event) => {
    if (!window.holdDrop) return;
    window.holdDrop = false;
    event.preventDefault();
    event.stopImmediatePropagation();
    document.getElementById('drop-overlay').hidden = true;
    held = event.dataTransfer.items[0].getAsFileSystemHandle();
    window.folderHeld = held.then(() => true);
  }, { capture: true });
  window.showDirectoryPicker = () => {
    window.folderDialogs += 1;
    return held || Promise.reject(new DOMException('closed', 'AbortError'));
  };
}

// Drops a folder (drop()) on a page set up by answerFolderDialog, which
// holds it for the dialog instead of taking it in.
export async function holdDroppedFolder(page, drop) {
  await page.evaluate(() => {
    window.holdDrop = true;
  });
  await drop();
  await page.waitForFunction(() => window.folderHeld !== undefined);
  await page.evaluate(() => window.folderHeld);
}
