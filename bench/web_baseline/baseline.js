// The least any page must do with a dropped folder of captures: list it,
// read every file in a worker (grouped Blob reads, four workers, as the
// converter page reads them), then offer a small archive. The benchmark
// holds the converter page's time against this one's.
const kWorkers = Math.max(1, Math.min(4, navigator.hardwareConcurrency || 1));
const kShare = 32;
const workers = Array.from({ length: kWorkers }, () => new Worker('read_worker.js', { type: 'module' }));
let expected = 0;
let read = 0;
let bytes = 0;

for (const worker of workers) {
  worker.onmessage = ({ data }) => {
    read += data.files;
    bytes += data.bytes;
    if (read === expected) offer();
  };
}

function offer() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([`${read} files, ${bytes} bytes\n`], { type: 'text/plain' }));
  link.download = 'read.txt';
  document.body.append(link);
  link.click();
  document.getElementById('done').textContent = `${read} files read`;
}

async function listEntries(directory) {
  const reader = directory.createReader();
  const entries = [];
  for (;;) {
    const more = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (more.length === 0) break;
    entries.push(...more);
  }
  const found = [];
  for (const entry of entries) {
    if (entry.isDirectory) found.push(...(await listEntries(entry)));
    else found.push(entry);
  }
  return found;
}

let next = 0;
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', async (event) => {
  event.preventDefault();
  const folders = [...event.dataTransfer.items].map((item) => item.webkitGetAsEntry());
  for (const folder of folders) {
    const entries = await listEntries(folder);
    expected += entries.length;
    for (let at = 0; at < entries.length; at += 100) {
      const files = await Promise.all(entries.slice(at, at + 100)
        .map((entry) => new Promise((resolve, reject) => entry.file(resolve, reject))));
      for (let share = 0; share < files.length; share += kShare) {
        workers[next % kWorkers].postMessage(files.slice(share, share + kShare));
        next += 1;
      }
    }
  }
});
