#pragma once

#include <QColor>
#include <QTranslator>
#include <QWidget>
#include <memory>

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
// over the application's active window, else over the main window.
class QtUiServices : public UiServices {
 public:
  QtUiServices();
  ~QtUiServices() override;

  // The window dialogs open over when no window of the program is active.
  void SetMainWindow(QWidget* window);

  // Loads Qt's own translations of its dialogs for Japanese, and none for
  // English, whatever the system's language.
  void SetInterfaceLanguage(bool japanese) override;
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

 private:
  bool japanese_ = true;
  std::unique_ptr<QTranslator> translator_;
};

}  // namespace velkaron
