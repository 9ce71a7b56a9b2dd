// What the page and its workers say to each other, in one place: the
// message types and their makers, the options and their defaults, and the
// failures the page meets outside the core. The core's own failure kinds
// and problems come from the module by name; its limits are set here by
// the worker from the module (setLimits) and never written down twice.

export const kMessage = Object.freeze({
  convert: 'convert', // page → worker: jobs to convert in a round
  thumbs: 'thumbs', //   page → worker: thumbnails of converted captures that came into view
  results: 'results', // worker → page: outcomes of jobs, in the order done
  names: 'names', //     page → worker: the ZIP's next entries, to be named
  named: 'named', //     worker → page: their names in the ZIP, or why not
  ready: 'ready', //     worker → page: the module is loaded
  fatal: 'fatal', //     worker → page: the module cannot load
});

// Page → service worker: keep the PNG module for offline use as well.
export const kKeepPngModule = 'keep-png-module';

// A round is one set of options: results of an older round are dropped.
export const convertMessage = (round, jobs, options, replace) =>
  ({ type: kMessage.convert, round, jobs, options, replace });
export const thumbsMessage = (round, jobs, options) => ({ type: kMessage.thumbs, round, jobs, options });
export const resultsMessage = (round, results) => ({ type: kMessage.results, round, results });
export const resultEntry = (id, outcome) => ({ id, ...outcome });
export const namesMessage = (entries, format, fresh) => ({ type: kMessage.names, entries, format, fresh });
export const namedMessage = (names, error) => ({ type: kMessage.named, names, error });
export const readyMessage = (stated) => ({ type: kMessage.ready, limits: stated });
export const fatalMessage = (error) => ({ type: kMessage.fatal, error });

export const kFrames = Object.freeze(['none', 'inside', 'around']);
export const kFormats = Object.freeze(['bmp', 'png']);
export const kDefaultOptions = Object.freeze({ screenOnly: false, frame: 'none', frameColor: '#000000', format: 'bmp' });

// Options as stored or sent, each field checked, the rest the defaults.
export function checkedOptions(options) {
  const o = options || {};
  return {
    screenOnly: o.screenOnly === true,
    frame: kFrames.includes(o.frame) ? o.frame : kDefaultOptions.frame,
    frameColor: /^#[0-9a-f]{6}$/i.test(o.frameColor || '') ? o.frameColor : kDefaultOptions.frameColor,
    format: kFormats.includes(o.format) ? o.format : kDefaultOptions.format,
  };
}

// Failures that happen in the browser rather than in the core: the same
// shape as the core's ({ kind, problem, ...values }), with kinds of the
// core's names where one fits.
export const kReadFailed = Object.freeze({ kind: 'unreadable', problem: 'browser_read_failed' });
export const crashedFailure = (error) => ({ kind: 'out_of_memory', problem: 'module_crashed', name: String(error) });
// A module that could not be loaded (offline before it was kept, say):
// file is the module's, name the browser's words.
export const notLoadedFailure = (file, error) =>
  ({ kind: 'cannot_load', problem: 'module_not_loaded', file, name: String(error?.message || error) });

// Files that are taken from a folder: captures by their names.
export const kCaptureName = /\.(pdb|bsv)$/i;
// Names and paths in the order a file manager lists them (numbers by value).
export const byName = new Intl.Collator(undefined, { numeric: true });

// Where a file found in a chosen or dropped folder lies: "top/a/b/x.pdb"
// gives the folder "top" and, within it, "a/b"; a file at the top gives "".
// The file's own name may hold a backslash, which the folder input gives
// as a slash in the path (Chromium): the name is taken off the path whole.
export function foundAt(file, path) {
  const tail = [file.name, file.name.replaceAll('\\', '/')].find((name) => path.endsWith(`/${name}`));
  const within = tail ? path.slice(0, -tail.length - 1) : path.slice(0, path.lastIndexOf('/'));
  const parts = within.split('/').filter(Boolean);
  return { file, path, top: parts[0] || '', folder: parts.slice(1).join('/') };
}

// The thumbnails' longer side, and how many files a worker gets at a time.
export const kThumbSide = 64;
export const kShare = 32;

// The core's limits, as the module states them.
export const limits = { maxFileBytes: Infinity };
export function setLimits(stated) {
  Object.assign(limits, stated);
}
