// The conversion options: read from their controls, remembered by the
// browser between visits.
import { checkedOptions } from './protocol.js';

const kOptionsKey = 'velkaron.options';
const $ = (id) => document.getElementById(id);

export function readOptions() {
  return checkedOptions({
    screenOnly: $('screen-only').checked,
    frame: $('frame').value,
    frameColor: $('frame-color').value,
    format: $('format').value,
  });
}

export function restoreOptions() {
  let saved;
  try {
    saved = JSON.parse(localStorage.getItem(kOptionsKey) || '{}');
  } catch {
    saved = {};
  }
  const options = checkedOptions(saved);
  $('screen-only').checked = options.screenOnly;
  $('frame').value = options.frame;
  $('frame-color').value = options.frameColor;
  $('format').value = options.format;
}

export function rememberOptions(options) {
  localStorage.setItem(kOptionsKey, JSON.stringify(options));
}
