// How far a batch of conversions is, and the status line under the list.
import { t } from './i18n.js';
import { counts } from './list.js';

const $ = (id) => document.getElementById(id);
let batch = { total: 0, done: 0 };

export function batchRunning() {
  return batch.done < batch.total;
}

// Files added while a batch runs extend it.
export function startBatch(count, replace) {
  if (replace || batch.done >= batch.total) batch = { total: count, done: 0 };
  else batch.total += count;
  if (batch.total === 0) return;
  $('progress-box').hidden = false;
  $('progress').max = batch.total;
  // The batch is announced once; the bar and the text under it follow it.
  $('status').textContent = t('converting', batch.total);
  $('status').classList.add('visually-hidden');
  showCount();
}

function showCount() {
  $('progress').value = batch.done;
  const text = t('working', batch.done, batch.total);
  $('progress').setAttribute('aria-valuetext', text);
  $('progress-text').textContent = text;
}

// count more files are done; true when that ends the batch.
export function progress(count) {
  batch.done += count;
  showCount();
  if (batch.done < batch.total) return false;
  $('progress-box').hidden = true;
  $('status').classList.remove('visually-hidden');
  summarise();
  return true;
}

// Files of the batch not yet done.
export function batchLeft() {
  return batch.total - batch.done;
}

export function endBatch() {
  batch = { total: 0, done: 0 };
  $('progress-box').hidden = true;
  $('status').textContent = '';
  $('status').classList.remove('visually-hidden');
}

export function summarise() {
  const { ready, failed, total } = counts();
  $('status').textContent = total ? t('summary', ready, failed) : '';
}

export function sayStatus(text) {
  $('status').textContent = text;
}
