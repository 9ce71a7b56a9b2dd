#pragma once

#include "platform/ui_services.h"

namespace velkaron {

// The real beeps and dialogs, made with Qt. Each dialog is modal and opens
// over the application's active window.
class QtUiServices : public UiServices {
 public:
  void Beep(BeepKind kind) override;
  DialogAnswer WarningOkCancel(const std::string& text) override;
  DialogAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                              MessageButtons buttons) override;
  std::optional<std::string> SelectDirectory(const std::string& start,
                                             const FolderChooserOptions& options) override;
  std::optional<std::string> SavePicture(const SavePictureRequest& request) override;
  std::optional<Rgb> ChooseColor(Rgb initial) override;
  void ShowError(const std::string& caption, const std::string& text) override;
};

}  // namespace velkaron
