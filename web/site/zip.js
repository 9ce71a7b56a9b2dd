// The ZIP of the ready captures, put together on the page from what it
// keeps of each (a BMP's deflate data and checksum, a PNG file as it is),
// so that no picture crosses to a worker again. Names are UTF-8, flagged
// as such; more than 65,535 entries take the Zip64 end records.
const kUtf8Names = 0x0800;
const kDeflated = 8;
const kStored = 0;
const kVersion = 20;
// Made on Unix, as plain files (rw-r--r--): unzip on Linux then keeps the
// UTF-8 names as they are, where it would read a DOS-made name as CP437.
const kMadeOnUnix = (3 << 8) | kVersion;
const kPlainFile = 0o100644 * 0x10000;
const kVersionZip64 = 45;
const kMaxCount = 0xffff;
const kMaxOffset = 0xffffffff;

const encoder = new TextEncoder();

let crcTable = null;
// The CRC-32 of a file kept as it is (a PNG: a few kilobytes).
function Crc32(bytes) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; n += 1) {
      let c = n;
      for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  let crc = 0xffffffff;
  for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// A record of little-endian fields: [bytes, value] pairs, then the name.
function Record(fields, name = new Uint8Array(0)) {
  const size = fields.reduce((sum, [bytes]) => sum + bytes, 0);
  const record = new Uint8Array(size + name.length);
  const view = new DataView(record.buffer);
  let at = 0;
  for (const [bytes, value] of fields) {
    if (bytes === 2) view.setUint16(at, value, true);
    else if (bytes === 4) view.setUint32(at, value, true);
    else view.setBigUint64(at, BigInt(value), true);
    at += bytes;
  }
  record.set(name, at);
  return record;
}

// Now as the ZIP keeps times: local time in two-second steps.
function DosTime(date) {
  const year = Math.min(Math.max(date.getFullYear(), 1980), 2107) - 1980;
  return {
    time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
    day: (year << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
  };
}

// entries: { name, packed } in order, each name as the ZIP holds it.
export function ZipBlob(entries, now = new Date()) {
  const { time, day } = DosTime(now);
  const parts = [];
  const central = [];
  let offset = 0;
  for (const { name, packed } of entries) {
    const nameBytes = encoder.encode(name);
    const data = packed.bytes || packed.deflated;
    const method = packed.bytes ? kStored : kDeflated;
    const crc = packed.bytes ? Crc32(packed.bytes) : packed.crc;
    const size = packed.bytes ? packed.bytes.length : packed.size;
    if (offset > kMaxOffset || size > kMaxOffset) throw new Error('ZIP larger than 4 GiB');
    const common = [[2, kVersion], [2, kUtf8Names], [2, method], [2, time], [2, day], [4, crc],
      [4, data.length], [4, size], [2, nameBytes.length], [2, 0]];
    parts.push(Record([[4, 0x04034b50], ...common], nameBytes), data);
    central.push(Record([[4, 0x02014b50], [2, kMadeOnUnix], ...common, [2, 0], [2, 0], [2, 0], [4, kPlainFile],
      [4, offset]], nameBytes));
    offset += 30 + nameBytes.length + data.length;
  }
  const directorySize = central.reduce((sum, record) => sum + record.length, 0);
  const count = entries.length;
  if (offset > kMaxOffset) throw new Error('ZIP larger than 4 GiB');
  parts.push(...central);
  if (count > kMaxCount) {
    const zip64End = offset + directorySize;
    parts.push(Record([[4, 0x06064b50], [8, 44], [2, kVersionZip64], [2, kVersionZip64], [4, 0], [4, 0],
      [8, count], [8, count], [8, directorySize], [8, offset]]));
    parts.push(Record([[4, 0x07064b50], [4, 0], [8, zip64End], [4, 1]]));
  }
  const shown = Math.min(count, kMaxCount);
  parts.push(Record([[4, 0x06054b50], [2, 0], [2, 0], [2, shown], [2, shown], [4, directorySize], [4, offset],
    [2, 0]]));
  return new Blob(parts, { type: 'application/zip' });
}
