#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "core/capture/capture_file.h"
#include "core/system/paths.h"
#include "window/application.h"
#include "window/form.h"

namespace velkaron {
namespace {

std::vector<std::string> DroppedFileNames(const QMimeData* data) {
  std::vector<std::string> names;
  if (!data) return names;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile())
      names.push_back(QDir::toNativeSeparators(url.toLocalFile()).toStdString());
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

void MainForm::WMDropFiles(const std::vector<std::string>& names) {
  // Names arrive here in their long form, so they are used as given.
  for (const std::string& name : names) {
    if (CheckDroppedFile(name)) AddListEntry(name, ExtractFileName(name));
  }
}

}  // namespace velkaron
