#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/types/bitmap.h"

namespace velkaron {

// The system's beeps and dialogs, behind one interface so that tests can
// answer them. Texts are UTF-8.

enum class BeepKind {
  kDefault,  // the plain system beep
  kWarning,  // the beep that goes with a warning
};

enum class DialogAnswer { kOk, kCancel };

enum class MessageButtons { kOk, kOkCancel };

// How the folder chooser treats a folder that does not exist yet.
struct FolderChooserOptions {
  bool allow_create = true;    // a new folder name may be typed
  bool prompt = true;          // a new folder is confirmed with a yes/no question
  bool perform_create = true;  // a confirmed folder is created with its parents
};

struct SavePictureRequest {
  std::string initial_folder;
  std::string file_name;
  std::string filter;             // "description|pattern" pairs joined by '|'
  std::string default_extension;  // without the dot; added to a name typed without one
};

struct OpenFilesRequest {
  std::string initial_folder;  // empty: the user's home folder
  std::string title;
  std::string filter;  // as for SavePictureRequest
};

class UiServices {
 public:
  virtual ~UiServices() = default;

  // The language of the interface, once it is chosen: the dialogs' own
  // texts and buttons follow it.
  virtual void SetInterfaceLanguage(bool /*japanese*/) {}

  virtual void Beep(BeepKind kind) = 0;

  // A modal warning with OK (the default) and Cancel (also Escape and the
  // close box). Caption and button labels are the system's own: "警告",
  // "OK" and "キャンセル", whatever the interface language.
  virtual DialogAnswer WarningOkCancel(const std::string& text) = 0;

  // The application's message box: no icon, modal over all its windows.
  virtual DialogAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                      MessageButtons buttons) = 0;

  // The chosen folder, or nothing when the user cancels.
  virtual std::optional<std::string> SelectDirectory(const std::string& start,
                                                     const FolderChooserOptions& options) = 0;

  // The chosen file path, or nothing when the user cancels. An existing
  // file is chosen without an overwrite question.
  virtual std::optional<std::string> SavePicture(const SavePictureRequest& request) = 0;

  // The existing files chosen, in order; none when the user cancels.
  virtual std::vector<std::string> OpenFiles(const OpenFilesRequest& request) = 0;

  // The chosen colour, or nothing when the user cancels.
  virtual std::optional<Rgb> ChooseColour(Rgb initial) = 0;

  // The error box: the caption, the text, a stop icon and OK.
  virtual void ShowError(const std::string& caption, const std::string& text) = 0;
};

}  // namespace velkaron
