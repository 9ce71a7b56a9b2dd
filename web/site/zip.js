// The ZIP of the ready captures, put together on the page from what it
// keeps of each (a BMP's deflate data and checksum, a PNG file as it is),
// so that no picture crosses to a worker again. Entries can be added while
// captures are still being converted, so that little is left to do when
// the ZIP is asked for. Names are UTF-8, flagged as such; more than 65,535
// entries take the Zip64 end records.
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

// Each entry's record (its local header, then its data) goes to the
// browser's Blob storage with those before it, a quarter of a megabyte or
// so at a time: a Blob of few parts costs the browser far less than one of
// thousands, and one part at a time keeps each task short. Every
// kChunksInGroup chunks become one Blob too, so that the whole ZIP is made
// of few parts however many entries it holds (a Blob of ten thousand parts
// costs the browser seconds). The central directory is written when the
// ZIP is asked for, a slice of records at a time with a pause between.
const kChunkBytes = 256 * 1024;
const kChunksInGroup = 32;
const kSliceRecords = 250;

// Lets the page's other tasks run (input, drawing) before going on.
const pauseForPage = () => (globalThis.scheduler?.yield ? globalThis.scheduler.yield()
  : new Promise((resolve) => setTimeout(resolve)));

export class ZipWriter {
  // now: the time every entry is given; by default each is given the time
  // it is added, when its file was made.
  constructor({ now = null } = {}) {
    this.now = now;
    this.files = [];
    this.groups = [];
    this.chunks = [];
    this.parts = [];
    this.partBytes = 0;
    this.offset = 0;
  }

  #common(file) {
    return [[2, kVersion], [2, kUtf8Names], [2, file.method], [2, file.time], [2, file.day], [4, file.crc],
      [4, file.packedSize], [4, file.size], [2, file.name.length], [2, 0]];
  }

  // entries: { name, packed } in order, after those added before, each
  // name as the ZIP holds it; packed is { bytes, crc } for a file kept as
  // it is, { deflated, crc, size } for one deflated.
  add(entries) {
    const { time, day } = dosTime(this.now || new Date());
    for (const { name, packed } of entries) {
      const stored = Boolean(packed.bytes);
      const data = stored ? packed.bytes : packed.deflated;
      const file = {
        name: encoder.encode(name),
        method: stored ? kStored : kDeflated,
        crc: packed.crc,
        packedSize: data.length,
        size: stored ? data.length : packed.size,
        offset: this.offset,
        time,
        day,
      };
      if (file.size > kMaxOffset) throw new Error('file larger than 4 GiB');
      const header = new Writer(kLocalHeader + file.name.length);
      header.putFields([[4, 0x04034b50], ...this.#common(file)]);
      header.putBytes(file.name);
      this.offset += header.bytes.length + data.length;
      if (this.offset > kMaxOffset) throw new Error('ZIP larger than 4 GiB');
      this.files.push(file);
      this.parts.push(header.bytes, data);
      this.partBytes += header.bytes.length + data.length;
      if (this.partBytes >= kChunkBytes) this.#flush();
    }
  }

  #flush() {
    if (this.parts.length === 0) return;
    this.chunks.push(new Blob(this.parts));
    this.parts = [];
    this.partBytes = 0;
    if (this.chunks.length >= kChunksInGroup) {
      this.groups.push(new Blob(this.chunks));
      this.chunks = [];
    }
  }

  // The ZIP of the entries added so far (more may be added after); pause()
  // between slices of the directory resolves when the page may go on.
  async blob(pause = pauseForPage) {
    this.#flush();
    const { files } = this;
    const directory = [];
    let directorySize = 0;
    for (let from = 0; from < files.length; from += kSliceRecords) {
      if (from > 0) await pause();
      const slice = files.slice(from, from + kSliceRecords);
      const writer = new Writer(slice.reduce((sum, file) => sum + kCentralHeader + file.name.length, 0));
      for (const file of slice) {
        writer.putFields([[4, 0x02014b50], [2, kMadeOnUnix], ...this.#common(file), [2, 0], [2, 0], [2, 0],
          [4, kPlainFile], [4, file.offset]]);
        writer.putBytes(file.name);
      }
      directory.push(writer.bytes);
      directorySize += writer.bytes.length;
    }
    const count = files.length;
    const directoryOffset = this.offset;
    const zip64 = count > kMaxCount;
    const end = new Writer((zip64 ? kZip64End : 0) + kEnd);
    if (zip64) {
      end.putFields([[4, 0x06064b50], [8, 44], [2, kVersionZip64], [2, kVersionZip64], [4, 0], [4, 0], [8, count],
        [8, count], [8, directorySize], [8, directoryOffset]]);
      end.putFields([[4, 0x07064b50], [4, 0], [8, directoryOffset + directorySize], [4, 1]]);
    }
    const shown = Math.min(count, kMaxCount);
    end.putFields([[4, 0x06054b50], [2, 0], [2, 0], [2, shown], [2, shown], [4, directorySize], [4, directoryOffset],
      [2, 0]]);
    return new Blob([...this.groups, ...this.chunks, ...directory, end.bytes], { type: 'application/zip' });
  }
}
