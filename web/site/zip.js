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

// Writes little-endian fields ([bytes, value] pairs), then bytes, at the
// writer's place in the ZIP.
class Writer {
  constructor(size) {
    this.bytes = new Uint8Array(size);
    this.view = new DataView(this.bytes.buffer);
    this.at = 0;
  }

  putFields(fields) {
    for (const [bytes, value] of fields) {
      if (bytes === 2) this.view.setUint16(this.at, value, true);
      else if (bytes === 4) this.view.setUint32(this.at, value, true);
      else this.view.setBigUint64(this.at, BigInt(value), true);
      this.at += bytes;
    }
  }

  putBytes(bytes) {
    this.bytes.set(bytes, this.at);
    this.at += bytes.length;
  }
}

// Now as the ZIP keeps times: local time in two-second steps.
function dosTime(date) {
  const year = Math.min(Math.max(date.getFullYear(), 1980), 2107) - 1980;
  return {
    time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
    day: (year << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
  };
}

const kLocalHeader = 30;
const kCentralHeader = 46;
const kEnd = 22;
const kZip64End = 56 + 20;

// The ZIP is written a slice at a time, each slice a buffer of its own
// holding a megabyte or a few hundred records, with a pause between
// slices so that a large ZIP never holds the page for long. The Blob grows
// by each slice as it is written: its bytes are copied then, a slice at a
// time, and it stays a Blob of few parts, which costs the browser far less
// than one of thousands.
const kSliceBytes = 1024 * 1024;
const kSliceRecords = 250;

// Lets the page's other tasks run (input, drawing) before going on.
const pauseForPage = () => (globalThis.scheduler?.yield ? globalThis.scheduler.yield()
  : new Promise((resolve) => setTimeout(resolve)));

// The records of files[from, to) written by put(writer, file), each of
// sizeOf(file) bytes, as slices added to parts.
async function writeSlices(files, sizeOf, put, addPart, pause) {
  for (let from = 0; from < files.length;) {
    let to = from;
    let bytes = 0;
    while (to < files.length && to - from < kSliceRecords && (to === from || bytes + sizeOf(files[to]) <= kSliceBytes)) {
      bytes += sizeOf(files[to]);
      to += 1;
    }
    const writer = new Writer(bytes);
    for (let i = from; i < to; i += 1) put(writer, files[i]);
    addPart(writer.bytes);
    from = to;
    if (from < files.length) await pause();
  }
}

// entries: { name, packed } in order, each name as the ZIP holds it;
// packed is { bytes, crc } for a file kept as it is, { deflated, crc, size }
// for one deflated. pause() between slices resolves when the page may go
// on.
export async function zipBlob(entries, { now = new Date(), pause = pauseForPage } = {}) {
  const { time, day } = dosTime(now);
  const files = [];
  for (const { name, packed } of entries) {
    const stored = Boolean(packed.bytes);
    files.push({
      name: encoder.encode(name),
      data: stored ? packed.bytes : packed.deflated,
      method: stored ? kStored : kDeflated,
      crc: packed.crc,
      size: stored ? packed.bytes.length : packed.size,
    });
    if (files.length % kSliceRecords === 0) await pause();
  }
  const count = files.length;
  let directoryOffset = 0;
  let directorySize = 0;
  for (const file of files) {
    file.offset = directoryOffset;
    directoryOffset += kLocalHeader + file.name.length + file.data.length;
    directorySize += kCentralHeader + file.name.length;
    if (file.size > kMaxOffset) throw new Error('file larger than 4 GiB');
  }
  if (directoryOffset > kMaxOffset) throw new Error('ZIP larger than 4 GiB');
  let blob = new Blob([]);
  const addPart = (bytes) => {
    blob = new Blob([blob, bytes]);
  };
  const common = (file) => [[2, kVersion], [2, kUtf8Names], [2, file.method], [2, time], [2, day], [4, file.crc],
    [4, file.data.length], [4, file.size], [2, file.name.length], [2, 0]];
  await writeSlices(files, (file) => kLocalHeader + file.name.length + file.data.length, (zip, file) => {
    zip.putFields([[4, 0x04034b50], ...common(file)]);
    zip.putBytes(file.name);
    zip.putBytes(file.data);
  }, addPart, pause);
  await pause();
  await writeSlices(files, (file) => kCentralHeader + file.name.length, (zip, file) => {
    zip.putFields([[4, 0x02014b50], [2, kMadeOnUnix], ...common(file), [2, 0], [2, 0], [2, 0], [4, kPlainFile],
      [4, file.offset]]);
    zip.putBytes(file.name);
  }, addPart, pause);
  const zip64 = count > kMaxCount;
  const end = new Writer((zip64 ? kZip64End : 0) + kEnd);
  if (zip64) {
    const zip64End = directoryOffset + directorySize;
    end.putFields([[4, 0x06064b50], [8, 44], [2, kVersionZip64], [2, kVersionZip64], [4, 0], [4, 0], [8, count],
      [8, count], [8, directorySize], [8, directoryOffset]]);
    end.putFields([[4, 0x07064b50], [4, 0], [8, zip64End], [4, 1]]);
  }
  const shown = Math.min(count, kMaxCount);
  end.putFields([[4, 0x06054b50], [2, 0], [2, 0], [2, shown], [2, shown], [4, directorySize], [4, directoryOffset],
    [2, 0]]);
  return new Blob([blob, end.bytes], { type: 'application/zip' });
}
