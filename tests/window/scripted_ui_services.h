#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "window/ui_services.h"

namespace velkaron {

// Beeps and dialogs for tests: everything shown is recorded, and each
// dialog takes the next answer queued for its kind. A dialog without a
// queued answer fails the test and is cancelled.
class ScriptedUiServices : public UiServices {
 public:
  struct Shown {
    std::string kind;  // "warning", "message", "error", "folder", "save", "colour"
    std::string text;
    std::string caption;
  };

  std::vector<BeepKind> beeps;
  std::vector<Shown> shown;
  std::deque<DialogAnswer> answers;
  std::deque<std::optional<std::string>> folder_answers;
  std::deque<std::optional<std::string>> save_answers;
  std::vector<SavePictureRequest> save_requests;
  std::deque<std::vector<std::string>> open_answers;
  std::vector<OpenFilesRequest> open_requests;
  std::deque<std::optional<Rgb>> colour_answers;
  std::vector<Rgb> colour_requests;

  void Beep(BeepKind kind) override;
  DialogAnswer WarningOkCancel(const std::string& text) override;
  DialogAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                              MessageButtons buttons) override;
  std::optional<std::string> SelectDirectory(const std::string& start,
                                             const FolderChooserOptions& options) override;
  std::optional<std::string> SavePicture(const SavePictureRequest& request) override;
  std::vector<std::string> OpenFiles(const OpenFilesRequest& request) override;
  std::optional<Rgb> ChooseColour(Rgb initial) override;
  void ShowError(const std::string& caption, const std::string& text) override;

  // The dialogs shown of one kind.
  std::vector<Shown> ShownOf(const std::string& kind) const;
};

}  // namespace velkaron
