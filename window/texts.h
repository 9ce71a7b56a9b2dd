#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace velkaron {

// Every text the window shows, in Japanese and in English, in one place.
// The core answers with kinds and reasons; what a person reads is chosen
// here by the interface language.

struct UiText {
  std::string_view japanese;
  std::string_view english;
  std::string_view In(bool japanese_ui) const { return japanese_ui ? japanese : english; }
};

// A text of the table as Qt wants it.
inline QString QText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

namespace texts {

inline constexpr std::string_view kApplicationTitle = "Velkaron";

// Captions set by the interface language.
inline constexpr UiText kPreviewLabel{"プレビュー", "Preview"};
inline constexpr UiText kFileListLabel{"ファイルリスト", "File list"};
inline constexpr UiText kOneTouchCollectLabel{"ワンタッチ収集フォルダー：", "One-touch collect:"};
inline constexpr UiText kSaveFolderLabel{"カレントセーブフォルダー：", "Current Save Folder:"};
inline constexpr UiText kOptionLabel{"オプション：", "Option:"};
inline constexpr UiText kClearListButton{"全クリアー...", "All Clear..."};
inline constexpr UiText kClearOneButton{"クリアー", "Clear"};
inline constexpr UiText kAddFolderButton{"[フォルダー追加...]", "[Add Folder...]"};
inline constexpr UiText kDeleteFolderButton{"[表示中項目削除...]", "[Delete display Folder...]"};
inline constexpr UiText kCollectButton{"上のフォルダーから収集", "Collect Folder Contents !"};
inline constexpr UiText kFrameCheck{"保存時に枠付け", "Frame attach."};
inline constexpr UiText kFrameInsideCheck{"内側", "Inside"};
inline constexpr UiText kScreenOnlyCheck{"スクリーン領域のみ保存", "Confine to screen area"};
inline constexpr UiText kSaveOneButton{"BMPで保存...", "It saves by BMP..."};
inline constexpr UiText kSaveAllButton{"BMPで全保存", "All are saved by BMP"};
inline constexpr UiText kClearAfterSaveCheck{"保存したらクリアー", "Clear, when saving."};
inline constexpr UiText kDeleteAfterSaveCheck{"保存後にPDBを削除", "Delete 'PDB', whe saving."};
inline constexpr UiText kExitButton{"終了", "Exit"};

// Names screen readers give the controls that show no caption of their own.
inline constexpr UiText kFileListName{"ファイルリスト", "File list"};
inline constexpr UiText kPreviewName{"プレビュー", "Preview"};
inline constexpr UiText kSaveFolderName{"カレントセーブフォルダー", "Current save folder"};
inline constexpr UiText kChooseSaveFolderName{"保存フォルダーを選択", "Choose save folder"};
inline constexpr UiText kCollectFolderName{"ワンタッチ収集フォルダー", "One-touch collect folder"};
inline constexpr UiText kOptionsName{"オプション", "Options"};
inline constexpr UiText kFrameColourName{"枠の色", "Frame colour"};
// A name followed by what it holds: "Frame colour, #FF8000", "shot.pdb,
// 160 × 160".
inline constexpr UiText kNameAndValue{"%1、%2", "%1, %2"};

// Adding files through a file dialog (Ctrl+O, and the file list's menu).
inline constexpr UiText kAddFilesCommand{"ファイルを追加…", "Add files…"};
inline constexpr UiText kAddFilesTitle{"ファイルを追加", "Add files"};
inline constexpr UiText kAddFilesFilter{"Palm OS のキャプチャ (*.pdb *.bsv)|*.pdb;*.bsv",
                                        "Palm OS captures (*.pdb *.bsv)|*.pdb;*.bsv"};

// The drop hint: each language has a label of its own, shown by language.
inline constexpr UiText kDropHint{
    "画像を確認/変換保存したい「.PDB」ファイルをウインドウ上にドラッグ＆ドロップしてください。"
    "リストに追加されます。",
    "'Please drag and drop \".PDB\" file which wants to carry out check/conversion preservation "
    "of the picture on a window. It is added to a list."};

// The progress of a long save-all run; %1 is the count saved or tried, %2
// the number of entries.
inline constexpr UiText kSaveAllProgress{"変換保存しています… %1 / %2", "Saving %1 of %2…"};

// Below the save-all report, a file the system would not let be read or
// written: its name, one of these, and the system's own words.
inline constexpr UiText kSaveFailedRead{"読めません", "cannot be read"};
inline constexpr UiText kSaveFailedWrite{"書き込めません", "cannot be written"};

// Texts that are the same in both interface languages.
inline constexpr std::string_view kAboutButton = "About...";
inline constexpr std::string_view kAboutTitle = "About";
inline constexpr std::string_view kSaveDialogFilter =
    "ビットマップ (*.bmp)|*.bmp|PNG (*.png)|*.png";
inline constexpr std::string_view kReportCaption = "報告";

// Files named on the command line that could not be taken, one per line
// with the reason.
inline constexpr UiText kNamedFilesRefused{"次のファイルは開けませんでした。",
                                           "These files could not be opened:"};
inline constexpr UiText kRefusedNotCapture{"キャプチャではありません", "not a capture"};
inline constexpr UiText kRefusedUnreadable{
    "読めません（ないか、フォルダーか、読む権限がありません）",
    "cannot be read (missing, a folder, or not allowed)"};
// A start that found the window of its settings file frozen.
inline constexpr UiText kOtherWindowUnanswered{
    "同じ設定ファイルの別のウインドウが応答しないため、ファイルをそちらに渡さず、"
    "このウインドウを開きました。設定は後で閉じたウインドウのものが残ります。",
    "Another window of the same settings does not answer, so the files were not handed to it "
    "and this window opened instead. The settings kept are those of the window closed last."};
inline constexpr std::string_view kRightsNotice = "© The Velkaron developers";
inline constexpr UiText kCredit{"Velkaron ― Palm 画面キャプチャー変換",
                                "Velkaron — Palm capture converter"};

// The system's own warning box, in Japanese whatever the interface.
inline constexpr std::string_view kWarningCaption = "警告";
inline constexpr std::string_view kOkButton = "OK";
inline constexpr std::string_view kCancelButton = "キャンセル";
inline constexpr UiText kClearListWarning{
    "この操作を続けると、ファイルリストがクリアされます。",
    "A file list will be cleared if this operation is continued."};

// The folder chooser's question before it makes a typed folder, and what it
// says when the folder cannot be made (the system's reason follows).
inline constexpr UiText kCreateFolderCaption{"確認", "Confirm"};
inline constexpr UiText kCreateFolderQuestion{"指定されたフォルダーは存在しません。作成しますか？",
                                              "The folder does not exist. Create it?"};
inline constexpr UiText kCreateFolderFailed{"フォルダーを作成できませんでした：",
                                            "The folder could not be created:"};

// The error box's text for an error that carries no message.
inline constexpr std::string_view kUnknownError = "An error of unknown kind occurred";

}  // namespace texts

// The report that ends a save-all run: how many captures were saved and how
// many failed.
std::string SaveAllReport(int saved, int failed, bool japanese);

struct Confirmation {
  std::string text;
  std::string caption;
};

// The question asked before folder leaves the collection list: its last
// name between single quotes, then the rest of the sentence.
Confirmation DeleteFolderConfirmation(std::string_view folder, bool japanese);

}  // namespace velkaron
