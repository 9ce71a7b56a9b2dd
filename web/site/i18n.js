// The page's texts in English and Japanese. Elements name their text with
// data-i18n (their content) or data-i18n-label (their aria-label).

const texts = {
  en: {
    title: 'Velkaron – handheld screen captures to BMP',
    tagline: 'Turn handheld screen captures (.pdb and .bsv) into BMP or PNG pictures.',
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
    formatBmp: 'BMP (same bytes as velkaron-convert)',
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
      StripEn(f),
      `screen area ${f.screenWidth} × ${f.screenHeight}`,
    ].join(' · '),
    reasons: {
      1: 'Not a capture: only files ending in .pdb or .bsv can be converted.',
      2: 'This file is not a handheld screen capture.',
      3: 'This capture is damaged and cannot be read.',
      4: 'The picture could not be cut to the screen area.',
      5: 'The frame could not be drawn.',
      6: (mb) => `Too large to be a capture (${mb} MB; captures are far smaller than 64 MB).`,
      7: 'The file could not be read. It may have been moved or deleted.',
      8: 'The converter ran out of memory on this file.',
      9: 'The PNG picture could not be made.',
    },
    detail: (text) => `Details: ${text}`,
    fatal: 'The converter could not start in this browser.',
  },
  ja: {
    title: 'Velkaron – 携帯端末の画面キャプチャを BMP に',
    tagline: '携帯端末の画面キャプチャ（.pdb と .bsv）を BMP や PNG の画像に変換します。',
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
    formatBmp: 'BMP（velkaron-convert と同じ内容）',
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
      StripJa(f),
      `画面部分 ${f.screenWidth} × ${f.screenHeight}`,
    ].join(' · '),
    reasons: {
      1: 'キャプチャではありません。変換できるのは名前が .pdb か .bsv で終わるファイルだけです。',
      2: 'このファイルは携帯端末の画面キャプチャではありません。',
      3: 'このキャプチャは壊れていて読み込めません。',
      4: '画像を画面の部分に切り出せませんでした。',
      5: '枠を描けませんでした。',
      6: (mb) => `キャプチャにしては大きすぎます（${mb} MB。キャプチャは 64 MB よりずっと小さいものです）。`,
      7: 'ファイルを読めませんでした。移動または削除された可能性があります。',
      8: 'このファイルの変換中にメモリーが足りなくなりました。',
      9: 'PNG 画像を作れませんでした。',
    },
    detail: (text) => `詳細: ${text}`,
    fatal: 'このブラウザーでは変換の仕組みを起動できませんでした。',
  },
};

function StripEn(f) {
  if (f.strip === 0) return 'no writing strip';
  if (!(f.layout & 1)) return `writing strip of ${f.strip} rows below`;
  return f.layout & 2 ? `writing strip of ${f.strip} columns, moved to the left`
                      : `writing strip of ${f.strip} columns on the right`;
}

function StripJa(f) {
  if (f.strip === 0) return '手書き入力エリアなし';
  if (!(f.layout & 1)) return `手書き入力エリア: 下に ${f.strip} 行`;
  return f.layout & 2 ? `手書き入力エリア: 左に移した ${f.strip} 列` : `手書き入力エリア: 右に ${f.strip} 列`;
}

let language = 'en';

export function ChooseLanguage(stored, browserLanguages) {
  if (stored === 'en' || stored === 'ja') return stored;
  const first = (browserLanguages && browserLanguages[0]) || 'en';
  return first.toLowerCase().startsWith('ja') ? 'ja' : 'en';
}

export function SetLanguage(lang) {
  language = lang;
  document.documentElement.lang = lang;
  document.title = texts[lang].title;
  for (const el of document.querySelectorAll('[data-i18n]')) el.textContent = texts[lang][el.dataset.i18n];
  for (const el of document.querySelectorAll('[data-i18n-label]')) {
    el.setAttribute('aria-label', texts[lang][el.dataset.i18nLabel]);
  }
}

export function Language() {
  return language;
}

// The text of key in the page's language; functions take their values.
export function T(key, ...values) {
  const text = texts[language][key];
  return typeof text === 'function' ? text(...values) : text;
}

export function Reason(code, ...values) {
  const text = texts[language].reasons[code] ?? texts[language].reasons[3];
  return typeof text === 'function' ? text(...values) : text;
}
