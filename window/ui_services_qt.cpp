/*
 * Carries out the UiServices interface with Qt: beeps, message boxes, and the file, folder and
 * colour dialogs. Each dialog is parented through DialogParent, which falls back to the main
 * window stored by SetMainWindow. SetInterfaceLanguage records the language for the folder
 * chooser's own questions. For Japanese it also installs Qt's base translation, so the stock
 * buttons and dialog texts follow. Chosen paths come back with native separators.
 */
#include "window/ui_services_qt.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <filesystem>
#include <system_error>

#include "core/system/paths.h"
#include "window/texts.h"

namespace velkaron {
namespace {

// fromStdString reads the bytes as UTF-8, which matches the interface's rule that texts are UTF-8.
QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

// The dialog's owner: the modal dialog open, else the active window, else
// the main window, so that no dialog opens without one (a desktop places
// it over its owner and keeps it in front).
QPointer<QWidget> main_window;

// The first owner found wins. main_window is a QPointer, so once that window is destroyed it reads
// null and the dialog opens without a parent.
QWidget* DialogParent() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  return main_window;
}

// "description|pattern|..." pairs as Qt name filters. A description that
// already shows its pattern in brackets is used as it is.
QStringList NameFilters(const std::string& filter) {
  // "Pictures|*.bmp;*.png" gives "Pictures (*.bmp *.png)". A trailing description that has no
  // pattern after it is dropped by the i + 1 < size test.
  const QStringList parts = Text(filter).split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    filters << (parts[i].contains(u'(') ? parts[i] : parts[i] + " (" + patterns + ")");
  }
  return filters;
}

// A folder chooser in which a folder that does not exist may be typed:
// after a yes to the question it is created together with its parents.
class FolderDialog : public QFileDialog {
 public:
  FolderDialog(QWidget* parent, const QString& start, const FolderChooserOptions& options,
               bool japanese)
      : QFileDialog(parent, QString(), start), options_(options), japanese_(japanese) {
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
    // The lookups below find the button box and the "fileNameEdit" line edit inside Qt's own
    // widget dialog. When creation is allowed, the native dialog is therefore turned off;
    // otherwise the native one may be used.
    setOption(QFileDialog::DontUseNativeDialog, options.allow_create);
    if (options.allow_create) {
      // Qt greys out the accept button while the typed folder does not exist;
      // here such a name is a folder to make, so the button stays usable.
      if (auto* buttons = findChild<QDialogButtonBox*>()) {
        choose_ = buttons->button(QDialogButtonBox::Open);
      }
      name_edit_ = findChild<QLineEdit*>("fileNameEdit");
      // The filter is installed only when both widgets were found; if either is missing, the
      // button keeps Qt's usual greying.
      if (choose_ && name_edit_) choose_->installEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Whenever Qt disables the accept button while the typed name points nowhere, it is enabled
    // again at once. The event is still passed on to QFileDialog.
    if (watched == choose_ && event->type() == QEvent::EnabledChange && !choose_->isEnabled() &&
        NamesNewFolder()) {
      choose_->setEnabled(true);
    }
    return QFileDialog::eventFilter(watched, event);
  }

  // A folder that exists, an empty choice, or a chooser that does not allow creation takes Qt's
  // normal accept. A No to the question, or a failed creation, returns without closing, so the
  // user can choose again. When perform_create is false, a confirmed new folder is accepted
  // without being made.
  void accept() override {
    const QStringList chosen = selectedFiles();
    if (!options_.allow_create || chosen.isEmpty() || QDir(chosen.first()).exists()) {
      QFileDialog::accept();
      return;
    }
    const QString caption = QText(texts::kCreateFolderCaption.In(japanese_));
    if (options_.prompt &&
        QMessageBox::question(this, caption, QText(texts::kCreateFolderQuestion.In(japanese_)),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
      return;
    }
    if (options_.perform_create) {
      // A folder that could not be made is no choice: say why and stay open.
      std::error_code error;
      std::filesystem::create_directories(PathFromUtf8(chosen.first().toStdString()), error);
      if (error) {
        QMessageBox::warning(this, caption,
                             QText(texts::kCreateFolderFailed.In(japanese_)) + "\n" +
                                 chosen.first() + "\n" + QString::fromStdString(error.message()));
        return;
      }
    }
    // The dialog is ended here with done rather than through QFileDialog::accept, so the new
    // folder is returned as the choice.
    done(QDialog::Accepted);
  }

 private:
  bool NamesNewFolder() const {
    // With nothing typed, the button that Qt disabled stays disabled. QFileInfo::exists also
    // counts a file of that name, so a path naming an existing file is not treated as a new
    // folder.
    if (name_edit_->text().trimmed().isEmpty()) return false;
    const QStringList chosen = selectedFiles();
    return !chosen.isEmpty() && !QFileInfo::exists(chosen.first());
  }

  FolderChooserOptions options_;
  bool japanese_;
  QPushButton* choose_ = nullptr;
  QLineEdit* name_edit_ = nullptr;
};

}  // namespace

QtUiServices::QtUiServices() = default;

void QtUiServices::SetMainWindow(QWidget* window) {
  main_window = window;
}

QtUiServices::~QtUiServices() {
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
}

void QtUiServices::SetInterfaceLanguage(bool japanese) {
  japanese_ = japanese;
  // Any earlier translator is removed before a new one is built, so changing languages never
  // leaves two installed. If the load fails, none is kept and Qt's texts stay untranslated.
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
  translator_.reset();
  if (!japanese) return;
  auto translator = std::make_unique<QTranslator>();
  if (translator->load(QLocale(QLocale::Japanese), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
  }
}

// Both beep kinds give the same application beep.
void QtUiServices::Beep(BeepKind) {
  QApplication::beep();
}

DialogAnswer QtUiServices::WarningOkCancel(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, QText(texts::kWarningCaption), Text(text),
                  QMessageBox::NoButton, DialogParent());
  QPushButton* ok = box.addButton(QText(texts::kOkButton), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QText(texts::kCancelButton), QMessageBox::RejectRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(cancel);
  box.exec();
  // Cancel is the escape button, so Escape and the close box count as Cancel. Anything but a click
  // on OK answers kCancel.
  return box.clickedButton() == ok ? DialogAnswer::kOk : DialogAnswer::kCancel;
}

DialogAnswer QtUiServices::ShowMessageBox(const std::string& text, const std::string& caption,
                                          MessageButtons buttons) {
  QMessageBox box(QMessageBox::NoIcon, Text(caption), Text(text), QMessageBox::NoButton,
                  DialogParent());
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  // With kOk alone there is only OK, so every ending of the box answers kOk.
  if (buttons == MessageButtons::kOkCancel) box.setEscapeButton(box.addButton(QMessageBox::Cancel));
  box.setDefaultButton(ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return box.clickedButton() == ok ? DialogAnswer::kOk : DialogAnswer::kCancel;
}

std::optional<std::string> QtUiServices::SelectDirectory(const std::string& start,
                                                         const FolderChooserOptions& options) {
  FolderDialog dialog(DialogParent(), Text(start), options, japanese_);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdString();
}

std::optional<std::string> QtUiServices::SavePicture(const SavePictureRequest& request) {
  QFileDialog dialog(DialogParent());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // An existing file is returned without an overwrite question, as the interface promises.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDirectory(Text(request.initial_folder));
  dialog.setNameFilters(NameFilters(request.filter));
  dialog.setDefaultSuffix(Text(request.default_extension));
  dialog.selectFile(Text(request.file_name));
  // Qt gives the name in the box the chosen type's extension; a name typed
  // without one gets it too.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& filter) {
                     // "PNG (*.png)" sets the suffix to "png". Only the first "*.ext" in the
                     // chosen filter is used.
                     static const QRegularExpression kPattern(R"(\*\.(\w+))");
                     const QRegularExpressionMatch match = kPattern.match(filter);
                     if (match.hasMatch()) dialog.setDefaultSuffix(match.captured(1));
                   });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdString();
}

std::vector<std::string> QtUiServices::OpenFiles(const OpenFilesRequest& request) {
  QFileDialog dialog(DialogParent(), Text(request.title), Text(request.initial_folder));
  // The title and the starting folder go to the constructor; an empty folder is replaced by the
  // user's home folder.
  if (request.initial_folder.empty()) dialog.setDirectory(QDir::home());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(NameFilters(request.filter));
  // "*.pdb" also finds "SHOT.PDB".
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  std::vector<std::string> files;
  if (dialog.exec() != QDialog::Accepted) return files;
  for (const QString& file : dialog.selectedFiles()) {
    // These paths are converted with QFile::encodeName, the local file-name encoding, while the
    // other dialogs return UTF-8 through toStdString.
    files.push_back(QFile::encodeName(QDir::toNativeSeparators(file)).toStdString());
  }
  return files;
}

std::optional<Rgb> QtUiServices::ChooseColour(Rgb initial) {
  const QColor chosen = QColorDialog::getColor(QColorOf(initial), DialogParent());
  // QColorDialog::getColor returns an invalid colour when the user cancels, and that becomes no
  // choice.
  if (!chosen.isValid()) return std::nullopt;
  return RgbOf(chosen);
}

void QtUiServices::ShowError(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::Critical, Text(caption), Text(text), QMessageBox::Ok,
                  DialogParent());
  box.exec();
}

}  // namespace velkaron
