/*
 * Builds the two texts that depend on numbers or a folder name: the report at the end of a
 * save-all run, and the question asked before a collection folder is removed, each in Japanese or
 * English.
 */
#include "window/texts.h"

#include "core/system/paths.h"

namespace velkaron {

std::string SaveAllReport(int saved, int failed, bool japanese) {
  const std::string s = std::to_string(saved);
  const std::string f = std::to_string(failed);
  // The cases are tried in order, so saved 0 gives the nothing-saved sentence whatever failed is
  // (3 failures are not counted in it). Saved 4 with failed 0 gives the all-saved sentence with 4.
  if (japanese) {
    if (saved == 0) return "ひとつも変換保存できませんでした。";
    if (failed == 0) return s + "個のファイルを変換保存しました。";
    return f + "個のファイルの変換保存に失敗しましたが、" + s + "個のファイルを変換保存しました。";
  }
  if (saved == 0) return "The conversion preservation of one was not able to be carried out.";
  if (failed == 0) return "Conversion preservation of the " + s + " files was carried out.";
  return "Although it failed in conversion preservation of " + f +
         " files, conversion preservation of the " + s + " files was carried out.";
}

Confirmation DeleteFolderConfirmation(std::string_view folder, bool japanese) {
  const std::string name = ExtractFileName(folder);
  if (japanese) {
    return {"'" + name + "'をワンタッチ収集リストから削除します。よろしいですか？", "確認"};
  }
  return {"'" + name + "' is deleted from an one-touch collection list. Is it all right?",
          "Confirmation"};
}

}  // namespace velkaron
