/*
 * Exercises the real Qt dialogs behind QtUiServices. Each test arms a zero-delay timer before
 * making the blocking dialog call. The timer fires inside the dialog's own event loop, finds the
 * dialog as the active modal widget, and works it through child widgets found by object name. A
 * later timer then cancels whatever is still open, so no test can hang. The tests cover the folder
 * chooser (making a typed folder after a yes, refusing on a no or a failure, rejecting a plain
 * file), Qt's own texts following the interface language, the save dialog's filter changing the
 * extension, and the open-files dialog's order and starting folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "capture_builder.h"
#include "temp_folder.h"
#include "window/ui_services_qt.h"

namespace velkaron {
namespace {

// Runs act on the folder dialog once it is up; a dialog still open after
// that is cancelled, so a test never hangs.
std::optional<std::string> ChooseFolder(const std::string& start,
                                        const std::function<void(QFileDialog&)>& act,
                                        bool japanese = true) {
  // This runs only after SelectDirectory below has entered the dialog's event loop, so by then the
  // dialog is the active modal widget.
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
    // Queued after act returns, so nested boxes raised by act have already been answered. If the
    // dialog closed itself, another widget or none is modal, and nothing is rejected.
    QTimer::singleShot(0, [dialog] {
      if (QApplication::activeModalWidget() == dialog) dialog->reject();
    });
  });
  QtUiServices ui;
  ui.SetInterfaceLanguage(japanese);
  return ui.SelectDirectory(start, FolderChooserOptions{});
}

// Answers the confirmation that comes up for a new folder; its text goes
// to text when given.
void AnswerConfirmation(QMessageBox::StandardButton answer, bool* asked, QString* text = nullptr) {
  // The box is modal, so the click that raises it blocks until this callback presses a button.
  // asked stays false when no box came up.
  QTimer::singleShot(0, [answer, asked, text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    *asked = box != nullptr;
    if (box && text) *text = box->text();
    if (box) box->button(answer)->click();
  });
}

QPushButton* ChooseButton(QFileDialog& dialog) {
  // The folder dialog's choose button is the button box's Open-role button. Its enabled state
  // shows whether the text in the name field would be accepted.
  return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
}

TEST(FolderChooserDialog, ATypedNewFolderIsMadeWithItsParentsAfterAYes) {
  fixtures::TempFolder dir;
  const std::filesystem::path wanted = dir.path() / "new" / "deeper";
  bool asked = false;
  const auto chosen = ChooseFolder(dir.path().string(), [&](QFileDialog& dialog) {
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(wanted.string()));
    ASSERT_TRUE(ChooseButton(dialog)->isEnabled());
    AnswerConfirmation(QMessageBox::Yes, &asked);
    // Return in the name field takes the accept path, which raises the confirmation answered above
    // before the folders are made.
    QTest::keyClick(dialog.findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
  });
  EXPECT_TRUE(asked);
  EXPECT_EQ(chosen, wanted.string());
  EXPECT_TRUE(std::filesystem::is_directory(wanted));
}

TEST(FolderChooserDialog, ANoKeepsTheDialogOpenAndMakesNothing) {
  fixtures::TempFolder dir;
  bool asked = false;
  bool still_open = false;
  const auto chosen = ChooseFolder(dir.path().string(), [&](QFileDialog& dialog) {
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText("new");
    AnswerConfirmation(QMessageBox::No, &asked);
    ChooseButton(dialog)->click();
    // Read after click() returns, which happens only once the No has been answered inside the
    // confirmation's loop.
    still_open = dialog.isVisible();
  });
  EXPECT_TRUE(asked);
  EXPECT_TRUE(still_open);
  EXPECT_EQ(chosen, std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "new"));
}

TEST(FolderChooserDialog, AFolderThatCannotBeMadeIsSaidAndTheDialogStaysOpen) {
  fixtures::TempFolder dir;
  // A regular file in the way makes any path beneath it impossible to create, so the system
  // refuses with "Not a directory".
  fixtures::WriteBytes(dir / "file", {1});
  const std::filesystem::path wanted = dir.path() / "file" / "new";
  bool asked = false;
  QString question;
  QString refusal;
  bool still_open = false;
  const auto chosen = ChooseFolder(
      dir.path().string(),
      [&](QFileDialog& dialog) {
        dialog.findChild<QLineEdit*>("fileNameEdit")
            ->setText(QString::fromStdString(wanted.string()));
        AnswerConfirmation(QMessageBox::Yes, &asked, &question);
        // The refusal comes up after the yes.
        QTimer::singleShot(0, [&] {
          // The extra nesting pushes this check one more event-loop pass past the Yes, so it sees
          // the refusal box that the Yes brings up rather than the confirmation.
          QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
              refusal = box->text();
              box->accept();
            }
          });
        });
        ChooseButton(dialog)->click();
        still_open = dialog.isVisible();
      },
      /*japanese=*/false);
  EXPECT_TRUE(asked);
  EXPECT_EQ(question, "The folder does not exist. Create it?");
  EXPECT_TRUE(refusal.startsWith("The folder could not be created:")) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains("Not a directory")) << refusal.toStdString();
  EXPECT_TRUE(still_open);
  EXPECT_EQ(chosen, std::nullopt);
}

TEST(InterfaceLanguage, QtsOwnDialogTextsFollowTheInterfaceNotTheSystem) {
  QtUiServices ui;
  ui.SetInterfaceLanguage(true);
  // Qt's standard buttons look up their texts in the "QPlatformTheme" context, so this shows which
  // translation the interface language installed, whatever the system language is.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "キャンセル");
  ui.SetInterfaceLanguage(false);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST(FolderChooserDialog, AFileIsNoFolderToChoose) {
  fixtures::TempFolder dir;
  fixtures::WriteBytes(dir / "file", {1});
  bool enabled = true;
  ChooseFolder(dir.path().string(), [&](QFileDialog& dialog) {
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(dir / "file"));
    // No answer is needed here: ChooseFolder cancels the dialog after act returns, and only the
    // button state matters.
    enabled = ChooseButton(dialog)->isEnabled();
  });
  EXPECT_FALSE(enabled);
}

// The save dialog with BMP and PNG: choosing PNG gives the proposed name
// the PNG extension, and a typed bare name gets ".png".
TEST(SavePictureDialog, ChoosingPngChangesTheExtension) {
  fixtures::TempFolder dir;
  struct Case {
    // A null typed keeps the proposed name. With "other", the dialog must add ".png" itself.
    const char* typed;  // nothing: the proposed name is kept
    std::string chosen;
  };
  const Case cases[] = {{nullptr, "shot.png"}, {"other", "other.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* combo = dialog->findChild<QComboBox*>("fileTypeCombo");
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_TRUE(combo && name);
      // Down in the type combo moves from the BMP filter to PNG, and the dialog rewrites the
      // name's extension. shown records that rewrite before anything is typed.
      QTest::keyClick(combo, Qt::Key_Down);
      shown = name->text();
      if (c.typed) name->setText(c.typed);
      QTest::keyClick(name, Qt::Key_Return);
      // A dialog still open is cancelled (the pointer goes null once the
      // dialog is gone, as the next one may take its address).
      QTimer::singleShot(0, [open = QPointer<QFileDialog>(dialog)] {
        if (open && QApplication::activeModalWidget() == open) open->reject();
      });
    });
    QtUiServices ui;
    // The filter is pairs of description and pattern joined by "|". For example, "shot.BMP" with
    // PNG picked becomes "shot.png", even though the default extension is "bmp".
    const auto chosen = ui.SavePicture({.initial_folder = dir.path().string(),
                                        .file_name = "shot.BMP",
                                        .filter = "ビットマップ (*.bmp)|*.bmp|PNG (*.png)|*.png",
                                        .default_extension = "bmp"});
    EXPECT_EQ(shown, "shot.png");
    EXPECT_EQ(chosen, (dir.path() / c.chosen).string());
  }
}

// The add-files dialog gives every file chosen, in order, and starts at
// home when no folder is given.
TEST(OpenFilesDialog, GivesTheChosenFilesInOrder) {
  fixtures::TempFolder dir;
  fixtures::WriteBytes(dir.path() / "B.PDB", {1});
  fixtures::WriteBytes(dir.path() / "a.bsv", {1});
  QString start;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // Read before the folder is changed, so it shows where the dialog opened with no folder given.
    start = dialog->directory().absolutePath();
    dialog->setDirectory(QString::fromStdString(dir.path().string()));
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    // Quoted names separated by a space pick several files at once. The result keeps the typed
    // order, B.PDB before a.bsv, rather than sorting them.
    name->setText("\"B.PDB\" \"a.bsv\"");
    QTest::keyClick(name, Qt::Key_Return);
    QTimer::singleShot(0, [open = QPointer<QFileDialog>(dialog)] {
      if (open && QApplication::activeModalWidget() == open) open->reject();
    });
  });
  QtUiServices ui;
  const std::vector<std::string> chosen =
      ui.OpenFiles({.title = "Add files", .filter = "Captures|*.pdb;*.bsv"});
  EXPECT_EQ(start, QDir::homePath());
  EXPECT_EQ(chosen, (std::vector<std::string>{(dir.path() / "B.PDB").string(),
                                              (dir.path() / "a.bsv").string()}));
}

}  // namespace
}  // namespace velkaron
