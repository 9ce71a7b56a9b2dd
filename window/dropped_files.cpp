#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "core/capture/capture_file.h"
#include "core/system/file_uri.h"
#include "core/system/paths.h"
#include "window/application.h"
#include "window/form.h"
#include "window/texts.h"

namespace velkaron {
namespace {

// The dropped local files as the exact bytes of their names. File managers
// send a percent-encoded URI list; it is decoded here rather than through
// text, which would spoil names that are not UTF-8.
std::vector<std::string> DroppedFileNames(const QMimeData* data) {
  if (!data) return {};
  if (data->hasFormat("text/uri-list")) {
    const QByteArray list = data->data("text/uri-list");
    return LocalPathsOfUriList(std::string_view(list.constData(), list.size()));
  }
  std::vector<std::string> names;
  for (const QUrl& url : data->urls()) {
    const QByteArray encoded = url.toEncoded();
    if (auto path = LocalPathOfFileUri(std::string_view(encoded.constData(), encoded.size()))) {
      names.push_back(*path);
    }
  }
  return names;
}

// Takes a drag of local files as a copy (or a link), never as a move: the
// file manager must leave the dropped files where they are.
bool AcceptFileDrag(QDropEvent* event) {
  if (DroppedFileNames(event->mimeData()).empty()) return false;
  for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
    if (event->possibleActions() & action) {
      event->setDropAction(action);
      event->accept();
      return true;
    }
  }
  return false;
}

}  // namespace

void MainForm::dragEnterEvent(QDragEnterEvent* event) {
  AcceptFileDrag(event);
}

void MainForm::dragMoveEvent(QDragMoveEvent* event) {
  AcceptFileDrag(event);
}

void MainForm::dropEvent(QDropEvent* event) {
  if (!AcceptFileDrag(event)) return;
  const std::vector<std::string> names = DroppedFileNames(event->mimeData());
  RunHandler(ui_, [&] { WMDropFiles(names); });
}

void MainForm::OpenNamedFiles(const std::vector<std::string>& names) {
  std::string refused;
  for (const std::string& name : names) {
    const Status s = CheckNamedFile(name);
    if (s) {
      AddListEntry(name, ExtractFileName(name));
      continue;
    }
    const bool not_capture =
        s.kind() == FailureKind::kNotCapture || s.kind() == FailureKind::kEmpty;
    const UiText why = not_capture ? texts::kRefusedNotCapture : texts::kRefusedUnreadable;
    refused += "\n" + name + ": " + std::string(why.In(japanese_ui_));
    // The system's own words follow ours, as the C library gives them.
    if (!not_capture && s.values().system_error != 0) {
      refused += ": " + SystemErrorText(s.values().system_error);
    }
  }
  if (refused.empty()) return;
  const std::string text = std::string(texts::kNamedFilesRefused.In(japanese_ui_)) + refused;
  QTimer::singleShot(0, this, [this, text] {
    RunHandler(ui_, [&] {
      ui_.ShowMessageBox(text, std::string(texts::kApplicationTitle), MessageButtons::kOk);
    });
  });
}

void MainForm::TakeHandedFiles(const std::vector<std::string>& names,
                               const Activation& activation) {
  ComeToFront(activation);
  // A save-all run empties the list when it ends: files handed over
  // meanwhile wait for that and are listed after it.
  if (saving_) {
    handed_during_save_.insert(handed_during_save_.end(), names.begin(), names.end());
    return;
  }
  RunHandler(ui_, [&] { OpenNamedFiles(names); });
}

void MainForm::SayOtherWindowUnanswered() {
  ui_.ShowMessageBox(std::string(texts::kOtherWindowUnanswered.In(japanese_ui_)),
                     std::string(texts::kApplicationTitle), MessageButtons::kOk);
}

void MainForm::AddFilesClick() {
  // The dialog opens where the last listed capture lies; its files are
  // taken as a drop takes them.
  const std::string folder = [&] {
    if (state_.file_paths.empty()) return std::string();
    const std::string dir = ExtractFileDir(state_.file_paths.back());
    return dir.empty() ? std::string(".") : dir;  // "." for a name relative to here
  }();
  WMDropFiles(ui_.OpenFiles({
      .initial_folder = folder,
      .title = std::string(texts::kAddFilesTitle.In(japanese_ui_)),
      .filter = std::string(texts::kAddFilesFilter.In(japanese_ui_)),
  }));
}

void MainForm::WMDropFiles(const std::vector<std::string>& names) {
  // Names arrive here in their long form, so they are used as given.
  for (const std::string& name : names) {
    if (CheckDroppedFile(name)) AddListEntry(name, ExtractFileName(name));
  }
}

}  // namespace velkaron
