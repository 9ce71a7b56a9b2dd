#pragma once

#include <QColor>

#include "window/ui_services.h"

namespace velkaron {

// Colours between Qt and the core.
inline QColor QColorOf(Rgb colour) {
  return QColor(colour.red, colour.green, colour.blue);
}
inline Rgb RgbOf(const QColor& colour) {
  return Rgb{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
             static_cast<std::uint8_t>(colour.blue())};
}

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
