#pragma once

// The window's captions as its design gives them, shared by the tests that
// check them.

namespace velkaron {

// A control's caption in each interface language; the control is found by
// its objectName.
struct CaptionPair {
  const char* control;
  const char* japanese;
  const char* english;
};

inline constexpr CaptionPair kLanguageCaptions[] = {
    {"LcPreviewLabel", "プレビュー", "Preview"},
    {"LcFilelistLabel", "ファイルリスト", "File list"},
    {"LcOneTouchCollLabel", "ワンタッチ収集フォルダー：", "One-touch collect:"},
    {"LcCurSaveFolderLabel", "カレントセーブフォルダー：", "Current Save Folder:"},
    {"LcOptionLabel", "オプション：", "Option:"},
    {"ListClearBtn", "全クリアー...", "All Clear..."},
    {"OneClearBtn", "クリアー", "Clear"},
    {"AddCollectListBtn", "[フォルダー追加...]", "[Add Folder...]"},
    {"DeleteCollectListBtn", "[表示中項目削除...]", "[Delete display Folder...]"},
    {"CollectBtn", "上のフォルダーから収集", "Collect Folder Contents !"},
    {"SaveOnFrameCB", "保存時に枠付け", "Frame attach."},
    {"FrameWithinCB", "内側", "Inside"},
    {"SaveOnScrOnlyCB", "スクリーン領域のみ保存", "Confine to screen area"},
    {"SaveOneBtn", "BMPで保存...", "It saves by BMP..."},
    {"SaveAllBtn", "BMPで全保存", "All are saved by BMP"},
    {"SaveAfterClearCB", "保存したらクリアー", "Clear, when saving."},
    {"SaveAfterDeleteCB", "保存後にPDBを削除", "Delete 'PDB', whe saving."},
    {"ExitBtn", "終了", "Exit"},
};

// The save dialog's filter, the same in both languages.
inline constexpr const char* kBitmapFilter = "ビットマップ (*.bmp)|*.bmp|PNG (*.png)|*.png";

}  // namespace velkaron
