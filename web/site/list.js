// The list of captures: a row per file with its thumbnail, facts, state and
// actions, and the file of each ready row.
import { currentLanguage, failureDetail, failureText, infoText, t } from './i18n.js';

const list = document.getElementById('list');
export const rows = new Map();
let nextId = 1;
let events = { select() {}, remove() {}, wantThumbs() {} };

// events: select(id) when a row's name is chosen, remove(id) when its
// Remove is, wantThumbs(rows) when ready rows come into view without a
// thumbnail of the options in force.
export function startList(rowEvents) {
  events = rowEvents;
}

// What the thumbnails in force are made with (whether cut to the screen):
// a row whose thumbnail was made otherwise gets a new one when in view.
let thumbKey = '';
export function setThumbKey(key) {
  thumbKey = key;
}

// A row as it starts, parsed once and copied for each capture (a thousand
// parses would cost the page a noticeable part of a large drop). The
// thumbnail's place holds a canvas only once there is something to draw.
const kRow = (() => {
  const li = document.createElement('li');
  li.className = 'capture';
  li.innerHTML = `<span class="thumb" aria-hidden="true"></span>
    <div class="meta"><button type="button" class="name"></button>
    <p class="facts"></p><p class="state"></p></div>
    <div class="row-actions"><button type="button" class="remove"></button></div>`;
  return li;
})();

// One listener serves every row's buttons.
list.addEventListener('click', (event) => {
  const button = event.target.closest('button');
  const row = button && rows.get(Number(button.closest('.capture')?.dataset.id));
  if (!row) return;
  if (button.classList.contains('name')) events.select(row.id);
  else if (button.classList.contains('remove')) events.remove(row.id);
  else if (button.classList.contains('download') && row.state === 'ready') save(row);
});

// Rows are kept in groups of kGroupRows, each an item of the list holding
// a list of its rows, and each rendered only near the view (its
// content-visibility is auto): the browser then keeps track of a few
// hundred groups each frame rather than of ten thousand rows, and what is
// written and laid out again at once (a new language) is the few groups
// near the view. Each group says the language its rows are written in.
const kGroupRows = 25;

function groupForNewRow() {
  const last = list.lastElementChild;
  if (last && last.firstElementChild.childElementCount < kGroupRows) return last;
  const group = document.createElement('li');
  group.className = 'group';
  group.language = language;
  group.lang = currentLanguage();
  group.append(document.createElement('ul'));
  list.append(group);
  return group;
}

const groupOf = (li) => li.parentElement.parentElement;

// Thumbnails are made only for rows that are in view, or will be when
// their file is converted: the rows of a group the browser renders, and
// those of the first group, which a new list shows.
const inView = (group) => group.rendered === true || group === list.firstElementChild;
export const thumbWanted = (row) => inView(groupOf(row.li)) && row.thumbKey !== thumbKey;

// Rows gathered in one task, asked for together.
let wanted = [];
function want(row) {
  if (row.state !== 'ready' || row.thumb || row.thumbKey === thumbKey) return;
  if (wanted.length === 0) {
    queueMicrotask(() => {
      const rowsWanted = wanted;
      wanted = [];
      events.wantThumbs(rowsWanted);
    });
  }
  wanted.push(row);
}

export function addRow({ file, folder }) {
  const row = { id: nextId++, file, folder, name: file.name, state: 'pending', selected: false };
  rows.set(row.id, row);
  const li = kRow.cloneNode(true);
  li.dataset.name = row.name;
  li.dataset.id = String(row.id);
  const name = li.querySelector('.name');
  // Captures of the same name in two folders are told apart by their folder.
  if (row.folder) {
    const where = document.createElement('span');
    where.className = 'folder';
    where.textContent = `${row.folder}/`;
    name.append(where);
  }
  name.append(row.name);
  row.li = li;
  row.parts = {
    name,
    facts: li.querySelector('.facts'),
    state: li.querySelector('.state'),
    actions: li.querySelector('.row-actions'),
    remove: li.querySelector('.remove'),
    download: null,
  };
  groupForNewRow().firstElementChild.append(li);
  renderRow(row);
  return row;
}

// A row in the page's language: its labels, then its state.
export function renderRow(row) {
  const { name, remove } = row.parts;
  name.setAttribute('aria-label', t('show', row.folder ? `${row.folder}/${row.name}` : row.name));
  remove.textContent = t('remove');
  remove.setAttribute('aria-label', t('removeLabel', row.name));
  renderRowState(row);
}

// What changes with a row's state and selection: a batch changes each
// row's state, and only those parts are written then.
export function renderRowState(row) {
  const { li, parts } = row;
  li.dataset.state = row.state;
  li.classList.toggle('selected', row.selected);
  li.setAttribute('aria-busy', row.state === 'pending' ? 'true' : 'false');
  parts.name.setAttribute('aria-pressed', row.selected ? 'true' : 'false');
  parts.facts.textContent = row.facts ? t('facts', row.facts) : '';
  parts.facts.title = row.facts ? infoText(row.facts, row.info) : '';
  const { state } = parts;
  if (row.state === 'failed') {
    state.textContent = failureText(row.failure);
    const detail = failureDetail(row.failure);
    if (detail) {
      const span = document.createElement('span');
      span.className = 'detail';
      span.textContent = ' ' + t('detail', detail);
      state.append(span);
    }
  } else {
    state.textContent = row.state === 'ready' ? t('ready') : t('pending');
  }
  if (row.state === 'ready') {
    if (!parts.download) {
      parts.download = document.createElement('button');
      parts.download.type = 'button';
      parts.download.className = 'download';
      parts.actions.prepend(parts.download);
    }
    parts.download.textContent = t('download');
    parts.download.setAttribute('aria-label', t('downloadLabel', row.outName));
  } else if (parts.download) {
    parts.download.remove();
    parts.download = null;
  }
}

// A new language is written at once into the groups in view, and into
// the others when they come into view, or a few at a time in the
// background meanwhile: ten thousand rows take the page a second.
let language = 0;
let toRewrite = null;

function renderGroup(group) {
  if (group.language === language) return;
  group.language = language;
  for (const li of group.firstElementChild.children) {
    const row = rows.get(Number(li.dataset.id));
    if (row) renderRow(row);
  }
  group.lang = currentLanguage();
}

function rewriteSome() {
  const until = performance.now() + 8;
  while (toRewrite && performance.now() < until) {
    if (!toRewrite.isConnected) {
      toRewrite = list.firstElementChild;
      continue;
    }
    renderGroup(toRewrite);
    toRewrite = toRewrite.nextElementSibling;
  }
  if (toRewrite) setTimeout(rewriteSome);
}

export function renderRows() {
  language += 1;
  for (const group of list.children) if (inView(group)) renderGroup(group);
  if (!toRewrite) setTimeout(rewriteSome);
  toRewrite = list.firstElementChild;
}

// A thumbnail is drawn when its row's group comes near the view, and
// asked for then if the row has none: drawing a thousand canvases would
// cost the page a second, and making a thousand thumbnails would cost the
// workers a good part of their conversions. The browser says when it
// starts and stops rendering a group; watching thousands of rows with an
// observer of our own would cost each frame as much again.
list.addEventListener('contentvisibilityautostatechange', (event) => {
  const group = event.target;
  if (!group.classList.contains('group')) return;
  group.rendered = !event.skipped;
  if (!group.rendered) return;
  renderGroup(group);
  for (const li of group.firstElementChild.children) {
    const row = rows.get(Number(li.dataset.id));
    if (!row) continue;
    drawWaitingThumb(row);
    want(row);
  }
}, { capture: true });

function drawWaitingThumb(row) {
  if (!row.thumb) return;
  drawThumb(row, row.thumb);
  row.thumb = null;
}

function drawThumb(row, thumb) {
  let canvas = row.li.querySelector('canvas.thumb');
  if (!canvas) {
    canvas = document.createElement('canvas');
    canvas.className = 'thumb';
    canvas.setAttribute('aria-hidden', 'true');
    row.li.querySelector('.thumb').replaceWith(canvas);
  }
  // The canvas shows its picture at the canvas's own size.
  canvas.width = thumb.width;
  canvas.height = thumb.height;
  canvas.getContext('bitmaprenderer').transferFromImageBitmap(thumb);
}

// The file of a ready capture, as an address: a PNG comes with its row; a
// BMP is inflated by the browser from what the ZIP keeps of it when it is
// first wanted. Null when the row's file changed meanwhile.
export async function outputUrl(row) {
  const { packed } = row;
  if (!row.url && !row.blob) {
    const inflated = new Blob([packed.deflated]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    const blob = await new Response(inflated, { headers: { 'Content-Type': 'image/bmp' } }).blob();
    if (row.packed !== packed) return null;
    row.blob ||= blob;
  }
  if (row.packed !== packed) return null;
  row.url ||= URL.createObjectURL(row.blob);
  return row.url;
}

// Saves a ready row's file. The picture is inflated only now, so a
// thousand pictures are not each held from the start.
async function save(row) {
  const url = await outputUrl(row);
  if (url) offerDownload(url, row.outName);
}

// Saves the file at url under name, as a link the user clicked would.
export function offerDownload(url, name) {
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
}

export function clearOutput(row) {
  if (row.url) URL.revokeObjectURL(row.url);
  row.url = null;
  row.blob = null;
  row.packed = null;
}

// A worker's answer for a row.
export function showOutcome(row, outcome) {
  row.facts = outcome.facts;
  row.info = outcome.info;
  if (outcome.failure) {
    row.state = 'failed';
    row.failure = outcome.failure;
  } else {
    row.state = 'ready';
    row.blob = outcome.blob || null;
    row.packed = outcome.packed;
    row.outName = outcome.outName;
    if (outcome.thumb) showThumb(row, outcome.thumb);
    else if (groupOf(row.li).rendered) want(row);
  }
  renderRowState(row);
}

// A ready row's thumbnail (an ImageBitmap), or null when none can be made.
export function showThumb(row, thumb) {
  row.thumb = thumb;
  row.thumbKey = thumbKey;
  if (groupOf(row.li).rendered) drawWaitingThumb(row);
}

export function markPending(row) {
  clearOutput(row);
  row.state = 'pending';
  renderRowState(row);
}

// Takes a row away; the keyboard's focus goes to the next row, else to the
// list, rather than to the page's top.
export function removeRow(id) {
  const row = rows.get(id);
  if (!row) return;
  const group = groupOf(row.li);
  const next = row.li.nextElementSibling || group.nextElementSibling?.querySelector('.capture')
    || row.li.previousElementSibling || group.previousElementSibling?.querySelector('.capture:last-child');
  clearOutput(row);
  row.li.remove();
  if (!group.firstElementChild.firstElementChild) group.remove();
  rows.delete(id);
  if (next) next.querySelector('.name').focus();
  else list.focus();
}

export function removeAllRows() {
  for (const row of rows.values()) clearOutput(row);
  rows.clear();
  list.replaceChildren();
  list.focus();
}

export function counts() {
  let ready = 0;
  let failed = 0;
  for (const row of rows.values()) {
    if (row.state === 'ready') ready += 1;
    else if (row.state === 'failed') failed += 1;
  }
  return { ready, failed, total: rows.size };
}
