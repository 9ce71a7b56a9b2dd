// Reading back the 24-bit BMP files the core writes: rows bottom-up, blue,
// green, red, each row padded to four bytes.

export function bmpSize(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  return { width: view.getInt32(18, true), height: Math.abs(view.getInt32(22, true)) };
}

// The RGBA pixels of a BMP, top row first, sampled to the given size (the
// picture's own when none is given).
export function bmpPixels(bytes, size = null) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const offset = view.getUint32(10, true);
  const { width, height } = bmpSize(bytes);
  const stride = (width * 3 + 3) & ~3;
  const w = size ? size.width : width;
  const h = size ? size.height : height;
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
