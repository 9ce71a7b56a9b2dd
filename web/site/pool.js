// The workers that convert: one per processor up to four. The first starts
// with the page, the others once it is ready (or when files come before
// that), so that a large batch finds them all waiting. Files go to them a
// share at a time, each share to the worker with the fewest files left, so
// that they all end together.
import { convertMessage, kKeepPngModule, kMessage, kShare, namesMessage, setLimits, thumbsMessage } from './protocol.js';

const kMaxWorkers = Math.max(1, Math.min(4, navigator.hardwareConcurrency || 1));
const workers = [];
const left = new Map();  // worker → files of this round sent and not yet answered
let currentRound = 0;
let handlers = {};
let readyWorkers = 0;

// Once every worker is ready, the service worker is asked to keep the PNG
// module too: fetched then, it takes nothing from the first load, and PNG
// works offline after one visit.
function keepPngModule() {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  navigator.serviceWorker.ready.then((registration) => registration.active?.postMessage(kKeepPngModule))
    .catch(() => {});
}

function startWorker() {
  const worker = new Worker('worker.js', { type: 'module' });
  worker.onmessage = (event) => {
    const message = event.data;
    if (message.type === kMessage.results && message.round === currentRound) {
      left.set(worker, Math.max(0, left.get(worker) - message.results.length));
    }
    if (message.type === kMessage.ready) {
      setLimits(message.limits);
      if (workers.length < kMaxWorkers) startWorker();
      readyWorkers += 1;
      if (readyWorkers === kMaxWorkers) keepPngModule();
    }
    if (message.type === kMessage.named) named(message);
    else handlers[message.type]?.(message);
  };
  workers.push(worker);
  left.set(worker, 0);
}

// handlers: a function per message type the workers send.
export function startPool(messageHandlers) {
  handlers = messageHandlers;
  startWorker();
}

// Hands jobs ({ id, file, name }) of a round to the workers. Replacing
// drops every job the workers still hold.
export function convertJobs(round, jobs, options, replace) {
  while (workers.length < Math.min(kMaxWorkers, Math.ceil(jobs.length / kShare))) startWorker();
  currentRound = round;
  if (replace) {
    for (const worker of workers) {
      worker.postMessage(convertMessage(round, [], options, true));
      left.set(worker, 0);
    }
  }
  sendShares(jobs, (share) => convertMessage(round, share, options, false));
}

// Each share of jobs goes, as message(share), to the worker with the
// fewest files left.
function sendShares(jobs, message) {
  for (let at = 0; at < jobs.length; at += kShare) {
    const share = jobs.slice(at, at + kShare);
    const worker = workers.reduce((least, next) => (left.get(next) < left.get(least) ? next : least));
    left.set(worker, left.get(worker) + share.length);
    worker.postMessage(message(share));
  }
}

// Asks for the thumbnails of converted captures' jobs ({ id, file, name });
// they come back as results with thumbOnly set, before the conversions the
// workers still hold.
export function requestThumbs(round, jobs, options) {
  sendShares(jobs, (share) => thumbsMessage(round, share, options));
}

// The names in a ZIP of its next entries ({ name, folder }), after those
// named before since the last fresh start. The first worker names them
// all, in the order asked.
const naming = [];
export function nameEntries(entries, format, fresh) {
  return new Promise((resolve, reject) => {
    naming.push({ resolve, reject });
    workers[0].postMessage(namesMessage(entries, format, fresh));
  });
}

function named(message) {
  const { resolve, reject } = naming.shift();
  if (message.error) reject(new Error(message.error));
  else resolve(message.names);
}
