// Reads the files it is given in groups, as the converter's worker does,
// and reports how many and how many bytes.
const kGroupFiles = 32;
const kGroupBytes = 16 * 1024 * 1024;

onmessage = async ({ data: files }) => {
  let bytes = 0;
  for (let at = 0; at < files.length;) {
    const group = [];
    let size = 0;
    for (; at < files.length && group.length < kGroupFiles; at += 1) {
      if (group.length > 0 && size + files[at].size > kGroupBytes) break;
      group.push(files[at]);
      size += files[at].size;
    }
    const buffer = await new Blob(group).arrayBuffer();
    bytes += buffer.byteLength;
  }
  postMessage({ files: files.length, bytes });
};
