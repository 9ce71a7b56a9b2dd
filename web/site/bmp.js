// Reading back the 24-bit BMP files the core writes: rows bottom-up, blue,
// green, red, each row padded to four bytes.

export function bmpSize(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  return { width: view.getInt32(18, true), height: Math.abs(view.getInt32(22, true)) };
}

// The RGBA pixels of a BMP, top row first, or of a box of at most
// maxSide x maxSide pixels sampled from it (aspect kept) for a thumbnail.
export function bmpPixels(bytes, maxSide = 0) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const offset = view.getUint32(10, true);
  const { width, height } = bmpSize(bytes);
  const stride = (width * 3 + 3) & ~3;
  let w = width;
  let h = height;
  if (maxSide > 0 && (w > maxSide || h > maxSide)) {
    const scale = maxSide / Math.max(w, h);
    w = Math.max(1, Math.floor(w * scale));
    h = Math.max(1, Math.floor(h * scale));
  }
  const out = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; ++y) {
    const sy = Math.floor((y * height) / h);
    const row = offset + (height - 1 - sy) * stride;
    for (let x = 0; x < w; ++x) {
      const p = row + Math.floor((x * width) / w) * 3;
      const o = (y * w + x) * 4;
      out[o] = bytes[p + 2];
      out[o + 1] = bytes[p + 1];
      out[o + 2] = bytes[p];
      out[o + 3] = 255;
    }
  }
  return { width: w, height: h, data: out };
}
