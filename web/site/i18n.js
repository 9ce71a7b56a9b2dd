// The page's texts in English and Japanese. Elements name their text with
// data-i18n (their content) or data-i18n-label (their aria-label).

const texts = {
  en: {
    title: 'Velkaron – Palm OS screen captures to BMP',
    tagline: 'Turn Palm OS handheld screen captures (.pdb and .bsv) into BMP or PNG pictures.',
    privacy: 'Everything happens in this browser: your files are never uploaded, and the page makes no request to any other site. After the first visit it also works offline.',
    skip: 'Skip to the list of captures',
    switchLanguage: '日本語',
    switchLanguageLabel: 'この画面を日本語で表示',
    addTitle: 'Add captures',
    dropHint: 'Drop .pdb or .bsv files, or whole folders, anywhere on this page.',
    chooseFiles: 'Choose files…',
    chooseFolder: 'Choose a folder…',
    folderHint: 'Folders are searched through, subfolders included; only .pdb and .bsv files are taken.',
    dropHere: 'Drop to add the captures',
    optionsTitle: 'Options',
    screenOnly: 'Cut to the screen area (leave out the writing strip)',
    frame: 'Frame',
    frameNone: 'No frame',
    frameInside: 'Inside the picture’s edge',
    frameAround: 'Around the picture',
    frameColor: 'Frame colour',
    format: 'Format',
    formatBmp: 'BMP, 24-bit',
    zoom: 'Preview size',
    zoomFit: 'Fit',
    close: 'Close',
    formatPng: 'PNG',
    listTitle: 'Captures',
    downloadAll: 'Download all as ZIP',
    removeAll: 'Remove all',
    empty: 'No captures yet. Add some with the buttons above or by dropping them here.',
    previewTitle: 'Preview',
    previewEmpty: 'Choose a capture in the list to see it here.',
    previewOf: (name, w, h) => `${name}, ${w} × ${h} pixels`,
    progress: 'Conversion progress',
    working: (done, total) => `Converting… ${done} of ${total}`,
    converting: (total) => (total === 1 ? 'Converting 1 file…' : `Converting ${total} files…`),
    summary: (ready, failed) => `${ready} ready` + (failed ? `, ${failed} failed` : ''),
    zipping: (total) => `Making the ZIP of ${total} files…`,
    zipReady: (name) => `${name} is ready.`,
    zipFailed: 'The ZIP could not be made.',
    unread: (paths) => {
      const { several, shown, more } = listed(paths, '“', '”', ', ', 'a name the browser cannot show');
      const files = paths.length === 1 ? '1 file' : `${paths.length} files`;
      return `${files} in ${several ? 'these folders' : 'this folder'} could not be read by the browser: ${shown}`
        + (more ? `, and ${more} more.` : '.');
    },
    noCaptures: (name) => `${name ? `The folder “${shownName(name)}”` : 'The chosen folder'} holds no .pdb or .bsv `
      + 'files, subfolders included.',
    pending: 'Waiting…',
    ready: 'Ready',
    show: (name) => `Show ${name}`,
    download: 'Download',
    downloadLabel: (name) => `Download ${name}`,
    remove: 'Remove',
    removeLabel: (name) => `Remove ${name} from the list`,
    facts: (f) => [
      `${f.width} × ${f.height}`,
      f.bits === 1 ? '1 bit per pixel' : `${f.bits} bits per pixel`,
      stripEn(f),
      `screen area ${f.screenWidth} × ${f.screenHeight}`,
    ].join(' · '),
    kinds: {
      not_capture_name: 'Not a capture: only files ending in .pdb or .bsv can be converted.',
      not_capture: 'This file is not a handheld screen capture.',
      empty: 'This file is empty.',
      unreadable: 'The file could not be read. It may have been moved or deleted.',
      too_large: (f) => `Too large to be a capture (${mb(f.first)} MB; captures are far smaller than ${mb(f.limit)} MB).`,
      damaged: 'This capture is damaged and cannot be read.',
      out_of_memory: 'The converter ran out of memory on this file.',
      cut: 'The picture could not be cut to the screen area.',
      frame: 'The frame could not be drawn.',
      write: 'The picture file could not be made.',
      usage: 'The converter could not use this setting.',
      cannot_load: (f) => (f.file === 'velkaron-png.js'
        ? 'PNG needs one visit to this page while online first, to download the part that writes PNG. BMP works '
          + 'offline now.'
        : 'The converter could not be loaded, so this file was not converted.'),
    },
    // The browser's words for what the page meets outside the core.
    problems: {
      module_crashed: (v) => v.name,
      module_not_loaded: (v) => `${v.file} could not be loaded: ${v.name}`,
    },
    detail: (text) => `Details: ${text}`,
    fatal: (why) => `The converter could not be loaded in this browser. Details: ${why}`,
  },
  ja: {
    title: 'Velkaron – Palm OS の画面キャプチャを BMP に',
    tagline: 'Palm OS 携帯端末の画面キャプチャ（.pdb と .bsv）を BMP や PNG の画像に変換します。',
    privacy: '処理はすべてこのブラウザーの中で行われます。ファイルがアップロードされることはなく、このページがほかのサイトに接続することもありません。一度開いたあとはオフラインでも使えます。',
    skip: 'キャプチャの一覧へ移動',
    switchLanguage: 'English',
    switchLanguageLabel: 'Show this page in English',
    addTitle: 'キャプチャを追加',
    dropHint: '.pdb や .bsv のファイル、またはフォルダーごと、このページのどこにでもドロップできます。',
    chooseFiles: 'ファイルを選ぶ…',
    chooseFolder: 'フォルダーを選ぶ…',
    folderHint: 'フォルダーはサブフォルダーまで探し、.pdb と .bsv のファイルだけを取り込みます。',
    dropHere: 'ドロップして追加',
    optionsTitle: 'オプション',
    screenOnly: '画面の部分だけを切り出す（手書き入力エリアを除く）',
    frame: '枠',
    frameNone: '枠なし',
    frameInside: '画像の内側に描く',
    frameAround: '画像の外側を囲む',
    frameColor: '枠の色',
    format: '形式',
    formatBmp: 'BMP（24 ビット）',
    zoom: 'プレビューの大きさ',
    zoomFit: '合わせる',
    close: '閉じる',
    formatPng: 'PNG',
    listTitle: 'キャプチャ',
    downloadAll: 'すべて ZIP でダウンロード',
    removeAll: 'すべて削除',
    empty: 'キャプチャはまだありません。上のボタンで選ぶか、ここにドロップしてください。',
    previewTitle: 'プレビュー',
    previewEmpty: '一覧のキャプチャを選ぶと、ここに表示されます。',
    previewOf: (name, w, h) => `${name}（${w} × ${h} ピクセル）`,
    progress: '変換の進み具合',
    working: (done, total) => `変換中… ${total} 件中 ${done} 件`,
    converting: (total) => `${total} 件のファイルを変換中…`,
    summary: (ready, failed) => `${ready} 件準備完了` + (failed ? `、${failed} 件失敗` : ''),
    zipping: (total) => `${total} 件のファイルの ZIP を作成中…`,
    zipReady: (name) => `${name} の準備ができました。`,
    zipFailed: 'ZIP を作成できませんでした。',
    unread: (paths) => {
      const { several, shown, more } = listed(paths, '「', '」', '、', 'ブラウザーが表示できない名前');
      return `${several ? 'これらのフォルダー' : 'このフォルダー'}の ${paths.length} 件のファイルは、ブラウザーが`
        + `読み込めませんでした: ${shown}` + (more ? ` ほか ${more} 件。` : '。');
    },
    noCaptures: (name) => `${name ? `フォルダー「${shownName(name)}」` : '選んだフォルダー'}には、サブフォルダーを`
      + '含めて .pdb や .bsv のファイルがありません。',
    pending: '待機中…',
    ready: '準備完了',
    show: (name) => `${name} を表示`,
    download: 'ダウンロード',
    downloadLabel: (name) => `${name} をダウンロード`,
    remove: '削除',
    removeLabel: (name) => `${name} を一覧から削除`,
    facts: (f) => [
      `${f.width} × ${f.height}`,
      `${f.bits} ビット/ピクセル`,
      stripJa(f),
      `画面部分 ${f.screenWidth} × ${f.screenHeight}`,
    ].join(' · '),
    kinds: {
      not_capture_name: 'キャプチャではありません。変換できるのは名前が .pdb か .bsv で終わるファイルだけです。',
      not_capture: 'このファイルは携帯端末の画面キャプチャではありません。',
      empty: 'このファイルは空です。',
      unreadable: 'ファイルを読めませんでした。移動または削除された可能性があります。',
      too_large: (f) => `キャプチャにしては大きすぎます（${mb(f.first)} MB。キャプチャは ${mb(f.limit)} MB よりずっと小さいものです）。`,
      damaged: 'このキャプチャは壊れていて読み込めません。',
      out_of_memory: 'このファイルの変換中にメモリーが足りなくなりました。',
      cut: '画像を画面の部分に切り出せませんでした。',
      frame: '枠を描けませんでした。',
      write: '画像ファイルを作れませんでした。',
      usage: 'この設定では変換できませんでした。',
      cannot_load: (f) => (f.file === 'velkaron-png.js'
        ? 'PNG にするには、先に一度オンラインでこのページを開いて、PNG を書き出す部分をダウンロードしておく必要が'
          + 'あります。BMP はオフラインのままで使えます。'
        : '変換の仕組みを読み込めなかったため、このファイルは変換されていません。'),
    },
    // The core's problems in Japanese; the English words are the core's own.
    problems: {
      not_capture_name: '.pdb でも .bsv でもないファイル',
      not_capture_database: 'キャプチャのデータベースではない',
      not_capture_stream: 'キャプチャのストリームではない',
      name_holds_nul: 'ファイル名に NUL バイトがある',
      no_such_file: 'ファイルがない',
      is_folder: 'フォルダーである',
      not_regular_file: '通常のファイルではない',
      cannot_open: 'ファイルを開けない',
      cannot_read: 'ファイルを読めない',
      empty_file: '空のファイル',
      file_too_large: (v) => `キャプチャにしては大きすぎるファイル: ${v.first} バイト（最大 ${v.limit}）`,
      database_short: 'データベースがヘッダーより短い',
      database_too_small: 'データベースがレコードの数に対して小さすぎる',
      no_data_block: (v) => `レコード ${v.record} に DBLK ブロックがない`,
      record_missing: (v) => `レコード ${v.record} がレコード一覧にない`,
      record_too_large: (v) => `レコード ${v.record} がストリームに収まらない`,
      record_cut_short: (v) => `レコード ${v.record} が途中で切れている`,
      stream_short: 'ストリームが画像ヘッダーより短い',
      no_picture_magic: 'BD ヘッダーがない',
      negative_field: (v) => `${kFieldsJa[v.name] || v.name}が負の値 ${v.first}`,
      negative_picture_size: (v) => `画像の大きさが負: ${v.first} × ${v.second} ピクセル`,
      picture_too_wide: (v) => `画像が大きすぎる: ${v.first} × ${v.second} ピクセル（一辺は最大 ${v.limit}）`,
      picture_too_many_pixels: (v) => `画像が大きすぎる: ${v.first} × ${v.second} ピクセル（全体で最大 ${v.limit}）`,
      stream_short_for_tiles: (v) => `ストリームが ${v.first} 個のタイルには短すぎる`,
      tile_beyond_stream: (v) => `タイル ${v.tile} がストリームの外にある`,
      no_tile_magic: (v) => `タイル ${v.tile} に BH ヘッダーがない`,
      row_beyond_picture: (v) => `タイル ${v.tile}: 行が画像の外にある`,
      row_data_beyond_stream: (v) => `タイル ${v.tile}: 行のデータがストリームの外にある`,
      palette_entry_beyond_stream: (v) => `タイル ${v.tile}: パレットの項目がストリームの外にある`,
      out_of_memory: (v) => `${kWhatJa[v.name] || v.name}のメモリーが足りない`,
      no_png_support: 'PNG を書けない',
      png_empty_picture: 'ピクセルのない画像は PNG にできない',
      png_encoder: (v) => `PNG: ${v.name}`,
      module_crashed: (v) => v.name,
      module_not_loaded: (v) => `${v.file} を読み込めない: ${v.name}`,
    },
    detail: (text) => `詳細: ${text}`,
    fatal: (why) => `このブラウザーでは変換の仕組みを読み込めませんでした。詳細: ${why}`,
  },
};

// The field and buffer names the core's values use, in Japanese.
const kFieldsJa = {
  'tile width': 'タイルの幅', 'tile height': 'タイルの高さ', 'tiles across': '横のタイル数',
  'tiles down': '縦のタイル数', 'palette count': 'パレットの項目数',
};
const kWhatJa = { picture: '画像', stream: 'ストリーム', PNG: 'PNG' };

// A name as it can be read: control characters (a line break, say) as
// their visible symbols.
// eslint-disable-next-line no-control-regex
const shownName = (name) => name.replace(/[\u0000-\u001f\u007f]/g,
  (c) => String.fromCharCode(c === '\u007f' ? 0x2421 : 0x2400 + c.charCodeAt(0)));

// Paths of files in chosen or dropped folders, quoted, the first few of
// them: within their folder when they share one. A name the browser could
// not read at all comes as U+FFFD, and is said to be one (nameless).
const kListedPaths = 10;
function listed(paths, open, close, between, nameless) {
  const several = new Set(paths.map((path) => path.split('/')[0])).size > 1;
  const quoted = (path) => {
    const within = several ? path : path.slice(path.indexOf('/') + 1);
    const name = within.slice(within.lastIndexOf('/') + 1);
    return name === '\ufffd' ? `${within.slice(0, -1)}(${nameless})` : open + shownName(within) + close;
  };
  const shown = paths.slice(0, kListedPaths).map(quoted).join(between);
  return { several, shown, more: Math.max(0, paths.length - kListedPaths) };
}

const mb = (bytes) => (bytes / (1024 * 1024)).toFixed(0);

function stripEn(f) {
  if (f.strip === 0) return 'no writing strip';
  if (!(f.layout & 1)) return `writing strip of ${f.strip} rows below`;
  return f.layout & 2 ? `writing strip of ${f.strip} columns, moved to the left`
                      : `writing strip of ${f.strip} columns on the right`;
}

function stripJa(f) {
  if (f.strip === 0) return '手書き入力エリアなし';
  if (!(f.layout & 1)) return `手書き入力エリア: 下に ${f.strip} 行`;
  return f.layout & 2 ? `手書き入力エリア: 左に移した ${f.strip} 列` : `手書き入力エリア: 右に ${f.strip} 列`;
}

let language = 'en';

export function chooseLanguage(stored, browserLanguages) {
  if (stored === 'en' || stored === 'ja') return stored;
  const first = (browserLanguages && browserLanguages[0]) || 'en';
  return first.toLowerCase().startsWith('ja') ? 'ja' : 'en';
}

// The page's language is said by the page at its start, and after that
// by everything beside the list's ancestors (and by each group of rows,
// list.js): a new lang on an ancestor of ten thousand rows would have the
// browser restyle every one of them in one task.
let languageSaid = false;

function sayLanguage(lang) {
  if (!languageSaid) document.documentElement.lang = lang;
  languageSaid = true;
  for (let el = document.getElementById('list'); el && el !== document.body; el = el.parentElement) {
    for (const beside of el.parentElement.children) if (beside !== el) beside.lang = lang;
  }
}

export function setLanguage(lang) {
  language = lang;
  sayLanguage(lang);
  document.title = texts[lang].title;
  for (const el of document.querySelectorAll('[data-i18n]')) el.textContent = texts[lang][el.dataset.i18n];
  for (const el of document.querySelectorAll('[data-i18n-label]')) {
    el.setAttribute('aria-label', texts[lang][el.dataset.i18nLabel]);
  }
}

export function currentLanguage() {
  return language;
}

// The text of key in the page's language; functions take their values.
export function t(key, ...values) {
  const text = texts[language][key];
  return typeof text === 'function' ? text(...values) : text;
}

// What a failure means to the user, by its kind.
export function failureText(failure) {
  const text = texts[language].kinds[failure.kind] ?? texts[language].kinds.damaged;
  return typeof text === 'function' ? text(failure) : text;
}

// Kinds whose first text says all there is to say.
const kPlainKinds = ['not_capture_name', 'not_capture', 'empty', 'unreadable', 'too_large'];

// The exact problem in the page's language, with the record problem that
// led to it; empty when the kind's text says it all. English takes the
// core's own words.
export function failureDetail(failure) {
  if (kPlainKinds.includes(failure.kind)) return '';
  const words = (problem, values) => {
    const text = texts[language].problems[problem];
    return typeof text === 'function' ? text(values) : text || '';
  };
  // The core's failures come with its English words; the page's own
  // (a module that crashed or could not be loaded) with the browser's.
  if (language === 'en' && failure.reason !== undefined) return failure.reason;
  const detail = words(failure.problem, failure);
  if (!failure.cause || failure.cause === 'none') return detail;
  return `${detail}（${words(failure.cause, { record: failure.causeRecord })}）`;
}

// The line velkaron-convert --info prints, in the page's language.
export function infoText(f, english) {
  if (language === 'en') return english || '';
  return `${f.width} × ${f.height}、${f.bits} ビット/ピクセル、${f.tileWidth} × ${f.tileHeight} のタイル `
    + `${f.tilesAcross} × ${f.tilesDown} 個、パレット ${f.paletteCount} 項目、${stripJa(f)}、`
    + `画面部分 ${f.screenWidth} × ${f.screenHeight}`;
}
