// The ZIP of the ready captures, put together on the page from what it
// keeps of each (a BMP's deflate data and checksum, a PNG file as it is),
// so that no picture crosses to a worker again.
import { Zip, ZipPassThrough } from './vendor/fflate.js';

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

// entries: { name, packed } in order, each name as the ZIP holds it.
export function ZipBlob(entries) {
  const chunks = [];
  let failed = null;
  const zip = new Zip((error, chunk) => {
    if (error) failed = error;
    else chunks.push(chunk);
  });
  for (const { name, packed } of entries) {
    const entry = packed.bytes ? new ZipPassThrough(name) : new PackedEntry(name, packed);
    zip.add(entry);
    entry.push(packed.bytes, true);
  }
  zip.end();
  if (failed) throw failed;
  return new Blob(chunks, { type: 'application/zip' });
}
