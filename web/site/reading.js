// How a converting worker reads its files: in groups, as one read of many
// small files costs the browser far less than as many reads. A group is
// read into a buffer of the worker's, used again once the group's files
// are converted: a new buffer for each group costs more than the reading
// itself.
import { limits } from './protocol.js';

const kGroupFiles = 32;
const kGroupBytes = 16 * 1024 * 1024;
const kGroupsAhead = 2;
const kBufferBytes = kGroupBytes + 64 * 1024;
const spareBuffers = [];

// The files (size bytes in all) read one after the other into a buffer;
// resolves with the buffer, the files' bytes at its start. Groups are read
// one at a time (the browser may hold up a read among several at once),
// and a read that stops for kStalledMs fails, so that its files are read
// one by one instead.
const kStalledMs = 3000;
let lastRead = Promise.resolve();

function readGroup(files, size) {
  const reading = lastRead.then(() => readInto(files, size));
  lastRead = reading.catch(() => {});
  return reading;
}

async function readInto(files, size) {
  const whole = new Blob(files);
  let reader;
  try {
    reader = whole.stream().getReader({ mode: 'byob' });
  } catch {
    // A browser whose file streams take no buffer reads a new one.
    return whole.arrayBuffer();
  }
  let buffer = spareBuffers.pop() || new ArrayBuffer(kBufferBytes);
  let at = 0;
  for (;;) {
    // Each read hands the buffer over and back.
    let timer;
    const stalled = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error('the read stopped')), kStalledMs);
    });
    try {
      const { value, done } = await Promise.race([reader.read(new Uint8Array(buffer, at, buffer.byteLength - at)),
        stalled]);
      buffer = value.buffer;
      if (done) break;
      at += value.byteLength;
    } catch (error) {
      reader.cancel().catch(() => {});
      throw error;
    } finally {
      clearTimeout(timer);
    }
    if (at > size) throw new Error('the files grew while read');
  }
  if (at !== size) throw new Error('the files shrank while read');
  return buffer;
}

// Starts the reads of the next groups of the queue's files of round
// ({ job: { file }, round } each), a few groups ahead of the conversion:
// an entry's reading then gives its file's bytes; when a group's read
// fails, its files are read one by one, so only the file at fault fails.
// A group's buffer is spare again once each of its entries is done
// (done()).
export function readAhead(queue, round) {
  let ahead = 0;
  let index = 0;
  for (; index < queue.length && queue[index].reading; index += 1) ahead += 1;
  while (index < queue.length && ahead < kGroupFiles * kGroupsAhead) {
    const group = [];
    let bytes = 0;
    for (; index < queue.length && group.length < kGroupFiles; index += 1) {
      const entry = queue[index];
      if (entry.reading || entry.round !== round || entry.job.file.size > limits.maxFileBytes) continue;
      if (group.length > 0 && bytes + entry.job.file.size > kGroupBytes) break;
      group.push(entry);
      bytes += entry.job.file.size;
    }
    if (group.length === 0) break;
    ahead += group.length;
    const one = (file) => file.arrayBuffer().then((buffer) => new Uint8Array(buffer));
    if (group.length === 1) {
      const [entry] = group;
      entry.reading = one(entry.job.file);
      entry.reading.catch(() => {});
      continue;
    }
    const whole = readGroup(group.map((entry) => entry.job.file), bytes);
    let left = group.length;
    const done = () => {
      left -= 1;
      if (left > 0) return;
      whole.then((buffer) => {
        if (buffer.byteLength === kBufferBytes && spareBuffers.length < kGroupsAhead + 1) spareBuffers.push(buffer);
      }, () => {});
    };
    let at = 0;
    for (const entry of group) {
      const start = at;
      const { file } = entry.job;
      at += file.size;
      entry.reading = whole.then((buffer) => new Uint8Array(buffer, start, file.size), () => one(file));
      entry.reading.catch(() => {});
      entry.done = done;
    }
  }
}

// An idle worker holds no buffer.
export function letBuffersGo() {
  spareBuffers.length = 0;
}
