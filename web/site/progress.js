// How far a batch of conversions is, and the status line under the list.
import { T } from './i18n.js';
import { Counts } from './list.js';

const $ = (id) => document.getElementById(id);
let batch = { total: 0, done: 0 };

export function BatchRunning() {
  return batch.done < batch.total;
}

// Files added while a batch runs extend it.
export function StartBatch(count, replace) {
  if (replace || batch.done >= batch.total) batch = { total: count, done: 0 };
  else batch.total += count;
  if (batch.total === 0) return;
  $('progress-box').hidden = false;
  $('progress').max = batch.total;
  // The batch is announced once; the bar and the text under it follow it.
  $('status').textContent = T('converting', batch.total);
  $('status').classList.add('visually-hidden');
  ShowCount();
}

function ShowCount() {
  $('progress').value = batch.done;
  const text = T('working', batch.done, batch.total);
  $('progress').setAttribute('aria-valuetext', text);
  $('progress-text').textContent = text;
}

// count more files are done; true when that ends the batch.
export function Progress(count) {
  batch.done += count;
  ShowCount();
  if (batch.done < batch.total) return false;
  $('progress-box').hidden = true;
  $('status').classList.remove('visually-hidden');
  Summarise();
  return true;
}

export function EndBatch() {
  batch = { total: 0, done: 0 };
  $('progress-box').hidden = true;
  $('status').textContent = '';
  $('status').classList.remove('visually-hidden');
}

export function Summarise() {
  const { ready, failed, total } = Counts();
  $('status').textContent = total ? T('summary', ready, failed) : '';
}

export function SayStatus(text) {
  $('status').textContent = text;
}
