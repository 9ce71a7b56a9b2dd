// The page's ZIP writer, read back by Info-ZIP's unzip: deflated and
// stored entries with UTF-8 names, and a count past 65,535 entries.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { crc32, deflateRawSync } from 'node:zlib';

import { ZipWriter } from '../site/zip.js';

const folder = mkdtempSync(join(tmpdir(), 'velkaron-zip-'));

async function written(entries, name) {
  const path = join(folder, name);
  const writer = new ZipWriter();
  // Added in two parts, as the page adds rows while converting.
  writer.add(entries.slice(0, 2));
  writer.add(entries.slice(2));
  writeFileSync(path, new Uint8Array(await (await writer.blob(async () => {})).arrayBuffer()));
  return path;
}

const deflatedOf = (bytes) => ({ deflated: new Uint8Array(deflateRawSync(bytes)), crc: crc32(bytes), size: bytes.length });

test('deflated and stored entries come out whole under their UTF-8 names', async () => {
  const picture = Buffer.alloc(100000, 'xyz');
  const png = Buffer.from('\x89PNG not really, but kept as it is');
  // Two kept files of 3 MB: the ZIP is written in slices of a few.
  const large = [1, 2].map((seed) => Buffer.from(Array.from({ length: 3 << 20 }, (_, i) => (i * seed * 7919) >> 5)));
  const zip = await written([
    { name: 'QVL0001.BMP', packed: deflatedOf(picture) },
    { name: 'a/画面 (2).PNG', packed: { bytes: new Uint8Array(png), crc: crc32(png) } },
    ...large.map((bytes, i) => ({ name: `large${i}.PNG`, packed: { bytes: new Uint8Array(bytes), crc: crc32(bytes) } })),
    { name: 'empty.BMP', packed: deflatedOf(Buffer.alloc(0)) },
  ], 'two.zip');
  execFileSync('unzip', ['-tq', zip]);
  const out = join(folder, 'two');
  execFileSync('unzip', ['-q', zip, '-d', out]);
  assert.deepEqual(readFileSync(join(out, 'QVL0001.BMP')), picture);
  assert.deepEqual(readFileSync(join(out, 'a/画面 (2).PNG')), png);
  assert.deepEqual(readFileSync(join(out, 'large1.PNG')), large[1]);
  assert.equal(readFileSync(join(out, 'empty.BMP')).length, 0);
  assert.equal(statSync(join(out, 'QVL0001.BMP')).mode & 0o777, 0o644);
});

// The classic end record counts up to 65,535 entries: one more takes the
// Zip64 end records.
test('one entry more than the classic end record counts', async () => {
  const count = 65536;
  const entries = Array.from({ length: count }, (_, i) => ({ name: `f${i}.BMP`, packed: { bytes: new Uint8Array([i & 255]), crc: crc32(new Uint8Array([i & 255])) } }));
  const zip = await written(entries, 'many.zip');
  execFileSync('unzip', ['-tq', zip]);
  const listing = execFileSync('unzip', ['-Z1', zip], { maxBuffer: 64 * 1024 * 1024 }).toString().trim().split('\n');
  assert.equal(listing.length, count);
  assert.equal(listing.at(-1), `f${count - 1}.BMP`);
});
