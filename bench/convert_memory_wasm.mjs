// The WebAssembly side of bench/web_vs_native.sh: the site's module in
// Node.js converts every capture named on the command line to BMP bytes,
// as the page's worker calls it (bytes copied in, the BMP copied out).
//   node bench/convert_memory_wasm.mjs SITE_FOLDER FILE...
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [site, ...files] = process.argv.slice(2);
// The module's glue was made for the page and the worker; in Node.js it
// still looks for require() and __dirname.
globalThis.require = createRequire(import.meta.url);
globalThis.__dirname = site;
const { default: loadVelkaron } = await import(pathToFileURL(join(site, 'velkaron.js')).href);
const m = await loadVelkaron({ wasmBinary: readFileSync(join(site, 'velkaron.wasm')) });

const inputs = files.map((path) => ({ name: path, bytes: readFileSync(path) }));
let bytes = 0;
let inCore = 0n;
const start = process.hrtime.bigint();
for (const { name, bytes: data } of inputs) {
  const pointer = m._malloc(data.length);
  m.HEAPU8.set(data, pointer);
  const size = m.lengthBytesUTF8(name) + 1;
  const cname = m._malloc(size);
  m.stringToUTF8(name, cname, size);
  const before = process.hrtime.bigint();
  const code = m._velkaron_convert(pointer, data.length, cname, 0, 0, 0);
  inCore += process.hrtime.bigint() - before;
  if (code !== 0) {
    console.error(`${name}: ${m.UTF8ToString(m._velkaron_reason())}`);
    process.exit(1);
  }
  const output = m._velkaron_output();
  bytes += m.HEAPU8.slice(output, output + m._velkaron_output_size()).length;
  m._free(pointer);
  m._free(cname);
}
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
// Count, BMP bytes, seconds in all, seconds inside the conversion call.
console.log(`${inputs.length} ${bytes} ${seconds.toFixed(6)} ${(Number(inCore) / 1e9).toFixed(6)}`);
