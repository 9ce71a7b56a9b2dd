// The preview of the chosen capture, as it will be downloaded: whole
// pixels at the chosen zoom. On a narrow screen it opens over the page,
// where the user is (a failed capture's reason too), and closes with its
// button or Escape.
import { failureDetail, failureText, t } from './i18n.js';
import { outputUrl, renderRowState, rows } from './list.js';

const $ = (id) => document.getElementById(id);
const narrow = window.matchMedia('(max-width: 760px)');
let selected = null;
// A row was just picked: its picture is brought into view once sized.
let picked = false;

export function selectedId() {
  return selected;
}

export function startPreview() {
  for (const radio of document.querySelectorAll('input[name=zoom]')) radio.addEventListener('change', applyZoom);
  $('preview-image').addEventListener('load', applyZoom);
  window.addEventListener('resize', applyZoom);
  $('preview-close').addEventListener('click', () => $('preview-dialog').close());
  // The preview goes back to its place on the page once the dialog closes.
  $('preview-dialog').addEventListener('close', () => {
    $('preview-title').after($('preview-empty'), $('preview-figure'));
    rows.get(selected)?.li.querySelector('.name').focus();
  });
}

export function selectRow(id) {
  const previous = rows.get(selected);
  selected = id;
  if (previous) {
    previous.selected = false;
    renderRowState(previous);
  }
  const row = rows.get(id);
  row.selected = true;
  renderRowState(row);
  picked = row.state === 'ready';
  showPreview();
  if (narrow.matches && row.state !== 'pending' && !$('preview-dialog').open) {
    $('preview-dialog').append($('preview-empty'), $('preview-figure'));
    $('preview-dialog').showModal();
  }
}

// Shows the chosen row, or what stands in its place.
export function showPreview() {
  const row = rows.get(selected) || null;
  if (!row) selected = null;
  const figure = $('preview-figure');
  const image = $('preview-image');
  if (!row || row.state !== 'ready') {
    if ($('preview-dialog').open && row?.state !== 'failed') $('preview-dialog').close();
    figure.hidden = true;
    image.removeAttribute('src');
    $('preview-empty').hidden = false;
    const detail = row?.state === 'failed' ? failureDetail(row.failure) : '';
    $('preview-empty').textContent = row?.state === 'failed'
      ? failureText(row.failure) + (detail ? ` ${t('detail', detail)}` : '') : t('previewEmpty');
    return;
  }
  const describe = () => {
    const caption = t('previewOf', row.outName, image.naturalWidth, image.naturalHeight);
    image.alt = caption;
    $('preview-caption').textContent = caption;
  };
  image.onload = describe;
  outputUrl(row).then((url) => {
    if (!url || selected !== row.id) return;
    // The same picture again loads nothing: it is only described (in the
    // page's language) and sized.
    if (image.src === url && image.complete) {
      describe();
      applyZoom();
    } else {
      image.src = url;
    }
  });
  figure.hidden = false;
  $('preview-empty').hidden = true;
}

// Sizes the picture: 1:1 and 2× exactly; "fit" the largest whole multiple
// that fits the box's width and height, 1:1 at least (the box scrolls),
// or shrunk to its width when even 1:1 is too wide (hard-edged pixels
// still, as at every size). A picture shown for a row just picked is then
// brought whole into view with its panel.
function applyZoom() {
  const image = $('preview-image');
  const { naturalWidth: width, naturalHeight: height } = image;
  if (!width) return;
  const zoom = document.querySelector('input[name=zoom]:checked').value;
  // The figure's width: the box's own loses a scroll bar's width when the
  // picture is taller than the box.
  const room = $('preview-figure').clientWidth || width;
  const roomHeight = parseFloat(getComputedStyle(image.parentElement).maxHeight) || Infinity;
  let scale = Number(zoom);
  if (zoom === 'fit') {
    scale = width <= room ? Math.max(1, Math.min(Math.floor(room / width), Math.floor(roomHeight / height)))
      : room / width;
  }
  image.style.width = `${Math.floor(width * scale)}px`;
  // Once the caption under it is written too (the next listener of load).
  if (picked) requestAnimationFrame(bringIntoView);
}

// On a computer's screen the preview panel sits beside the list, below the
// options: a tall capture picked at the page's top would run below the
// window's edge. The page is scrolled as little as shows it whole (or its
// top, when it is taller than the window).
function bringIntoView() {
  if (!picked) return;
  picked = false;
  if (narrow.matches) return;
  const panel = $('preview-figure').closest('.preview');
  const box = panel.getBoundingClientRect();
  const margin = 8;
  const below = box.bottom + margin - window.innerHeight;
  if (below > 0) window.scrollBy({ top: Math.min(below, box.top - margin), behavior: 'instant' });
}
