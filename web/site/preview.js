// The preview of the chosen capture, as it will be downloaded.
import { FailureText, T } from './i18n.js';
import { OutputUrl, RenderRow, rows } from './list.js';

const $ = (id) => document.getElementById(id);
let selected = null;

export function Selected() {
  return selected;
}

export function Select(id) {
  const previous = rows.get(selected);
  selected = id;
  if (previous) {
    previous.selected = false;
    RenderRow(previous);
  }
  const row = rows.get(id);
  row.selected = true;
  RenderRow(row);
  ShowPreview();
}

// Shows the chosen row, or what stands in its place.
export function ShowPreview() {
  const row = rows.get(selected) || null;
  if (!row) selected = null;
  const figure = $('preview-figure');
  const image = $('preview-image');
  if (!row || row.state !== 'ready') {
    figure.hidden = true;
    image.removeAttribute('src');
    $('preview-empty').hidden = false;
    $('preview-empty').textContent = row && row.state === 'failed' ? FailureText(row.failure) : T('previewEmpty');
    return;
  }
  image.onload = () => {
    const caption = T('previewOf', row.outName, image.naturalWidth, image.naturalHeight);
    image.alt = caption;
    $('preview-caption').textContent = caption;
  };
  image.src = OutputUrl(row);
  figure.hidden = false;
  $('preview-empty').hidden = true;
}
