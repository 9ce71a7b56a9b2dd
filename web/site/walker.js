// Walks a chosen or dropped folder off the page's thread, through the
// handle the browser gave for it: lists its captures, subfolders included,
// in the order of their paths, and hands the page their files a share at
// a time. The browser's work for each file (a call to its own process)
// then holds up this thread, never the page's.
import { byName, foundAt, kCaptureName } from './protocol.js';

// Files asked of the browser at once, and so sent to the page together
// (the page takes each message's files in one task, and receiving a File
// costs it up to several milliseconds on a busy machine).
const kShare = 8;

// The captures under a folder as { handle, path }. A folder that cannot be
// read to its end gives what was read, and its path, ending in "/", goes
// to unread.
async function captures(folder, path, found, unread) {
  try {
    for await (const [name, handle] of folder.entries()) {
      const at = `${path}/${name}`;
      if (handle.kind === 'directory') await captures(handle, at, found, unread);
      else if (kCaptureName.test(name)) found.push({ handle, path: at });
    }
  } catch {
    unread.push(`${path}/`);
  }
  return found;
}

// folders: directory handles, walked one after the other. The page gets
// { items, more } for each share (more: a later share of the same
// folder), { walked: the folder's index, unread: paths of the files and
// folders that could not be read } at the end of each folder, then
// { done: true }.
onmessage = async ({ data: folders }) => {
  for (const [index, folder] of folders.entries()) {
    const unread = [];
    const found = await captures(folder, folder.name, [], unread);
    found.sort((a, b) => byName.compare(a.path, b.path));
    const share = (at) => Promise.all(found.slice(at, at + kShare)
      .map(({ handle, path }) => handle.getFile().then((file) => foundAt(file, path), () => {
        unread.push(path);
        return null;
      })));
    let next = share(0);
    for (let at = 0; at < found.length; at += kShare) {
      const items = (await next).filter(Boolean);
      if (at + kShare < found.length) next = share(at + kShare);
      postMessage({ items, more: at > 0 });
    }
    postMessage({ walked: index, unread });
  }
  postMessage({ done: true });
};
