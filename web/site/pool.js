// The workers that convert: one per processor up to four. The first starts
// with the page, the others once it is ready (or when files come before
// that), so that a large batch finds them all waiting. Files go to them a
// share at a time, in turn.
import { ConvertMessage, kMessage, kShare, SetLimits, ZipMessage } from './protocol.js';

const kMaxWorkers = Math.max(1, Math.min(4, navigator.hardwareConcurrency || 1));
const workers = [];
let nextWorker = 0;
let handlers = {};

function StartWorker() {
  const worker = new Worker('worker.js', { type: 'module' });
  worker.onmessage = (event) => {
    const message = event.data;
    if (message.type === kMessage.ready) {
      SetLimits(message.limits);
      if (workers.length < kMaxWorkers) StartWorker();
    }
    handlers[message.type]?.(message);
  };
  workers.push(worker);
}

// handlers: a function per message type the workers send.
export function StartPool(messageHandlers) {
  handlers = messageHandlers;
  StartWorker();
}

// Hands jobs ({ id, file, name }) of a round to the workers. Replacing
// drops every job the workers still hold.
export function ConvertJobs(round, jobs, options, replace) {
  while (workers.length < Math.min(kMaxWorkers, Math.ceil(jobs.length / kShare))) StartWorker();
  if (replace) {
    for (const worker of workers) worker.postMessage(ConvertMessage(round, [], options, true));
  }
  for (let at = 0; at < jobs.length; at += kShare) {
    nextWorker %= workers.length;
    workers[nextWorker].postMessage(ConvertMessage(round, jobs.slice(at, at + kShare), options, false));
    nextWorker += 1;
  }
}

// Asks for the ZIP of entries ({ name, packed }); the answer comes as a
// zipped message.
export function RequestZip(entries, format) {
  workers[0].postMessage(ZipMessage(entries, format));
}
