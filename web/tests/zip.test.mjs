// The page's ZIP writer, read back by Info-ZIP's unzip: deflated and
// stored entries with UTF-8 names, and a count past 65,535 entries; and
// the names the page gives its entries, safe on Windows too.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { crc32, deflateRawSync } from 'node:zlib';

import { safeEntryFolder, safeEntryName } from '../site/entry_names.js';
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
  // Two kept files of 3 MB: the ZIP is written in slices of a few. Forty
  // more of 300 KB make it more slices than go in one group of them.
  const large = [1, 2].map((seed) => Buffer.from(Array.from({ length: 3 << 20 }, (_, i) => (i * seed * 7919) >> 5)));
  const more = Array.from({ length: 40 }, (_, seed) => Buffer.from(Array.from({ length: 300000 }, (_, i) => (i * (seed + 3) * 7919) >> 5)));
  const zip = await written([
    { name: 'QVL0001.BMP', packed: deflatedOf(picture) },
    { name: 'a/画面 (2).PNG', packed: { bytes: new Uint8Array(png), crc: crc32(png) } },
    ...large.map((bytes, i) => ({ name: `large${i}.PNG`, packed: { bytes: new Uint8Array(bytes), crc: crc32(bytes) } })),
    { name: 'empty.BMP', packed: deflatedOf(Buffer.alloc(0)) },
    ...more.map((bytes, i) => ({ name: `more${i}.PNG`, packed: { bytes: new Uint8Array(bytes), crc: crc32(bytes) } })),
  ], 'two.zip');
  execFileSync('unzip', ['-tq', zip]);
  const out = join(folder, 'two');
  execFileSync('unzip', ['-q', zip, '-d', out]);
  assert.deepEqual(readFileSync(join(out, 'QVL0001.BMP')), picture);
  assert.deepEqual(readFileSync(join(out, 'a/画面 (2).PNG')), png);
  assert.deepEqual(readFileSync(join(out, 'large1.PNG')), large[1]);
  assert.equal(readFileSync(join(out, 'empty.BMP')).length, 0);
  assert.deepEqual(readFileSync(join(out, 'more39.PNG')), more[39]);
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

// Each part of an entry's name as it goes to the core to be named: what
// Windows refuses or takes for a device, and what climbs out of a folder,
// is made harmless; what any system takes stays as it is.
test('entry names hold nothing Windows or an unzip tool refuses', () => {
  const cases = [
    ['QVL0001.PDB', 'QVL0001.PDB'],
    ['画面 (2).pdb', '画面 (2).pdb'],
    ['.. .PDB', '.. .PDB'],
    ['CONSOLE.PDB', 'CONSOLE.PDB'],
    ['COM10.pdb', 'COM10.pdb'],
    ['CON.PDB', 'CON_.PDB'],
    ['con.tar.pdb', 'con_.tar.pdb'],
    ['Aux.bsv', 'Aux_.bsv'],
    ['NUL', 'NUL_'],
    ['prn .pdb', 'prn_ .pdb'],
    ['COM1.pdb', 'COM1_.pdb'],
    ['lpt9.PDB', 'lpt9_.PDB'],
    ['COM¹.pdb', 'COM¹_.pdb'],
    ['new\nline.PDB', 'new_line.PDB'],
    ['tab\there\u007f\u0001.pdb', 'tab_here__.pdb'],
    ['..\\..\\evil.PDB', '.._.._evil.PDB'],
    ['q?*:<>|".PDB', 'q_______.PDB'],
    ['a/b.pdb', 'a_b.pdb'],
    ['..', '__'],
    ['.', '_'],
    ['sub.', 'sub_'],
    ['dir  ', 'dir__'],
    ['CON.', 'CON_'],
  ];
  for (const [part, safe] of cases) assert.equal(safeEntryName(part), safe, JSON.stringify(part));
  assert.equal(safeEntryFolder('top/CON/sub./../a b'), 'top/CON_/sub_/__/a b');
  assert.equal(safeEntryFolder(''), '');
});
