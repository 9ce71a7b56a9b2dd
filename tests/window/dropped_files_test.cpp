/*
 * Checks how the main window takes capture files: by drag and drop, by the add-files command, and
 * from the files named at start. Each test starts a window through MainFormTest and writes real
 * capture files into the fixture's folder. It then sends Qt drag events or key presses and
 * compares the form's stored paths and listed names, and the scripted UI's beeps, requests and
 * messages, with what it expects. Together the tests pin which names and contents are taken, that
 * drops are taken only from local files and always as a copy, and that only the window itself
 * accepts drops.
 */
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "capture_builder.h"
#include "form_fixture.h"

namespace velkaron {
namespace {

// One drop carries three files. b.txt has neither a capture name nor capture content, so it is
// left out silently: no beep and nothing shown. a and c keep their drop order.
TEST_F(MainFormTest, DroppedCapturesAreListedByFileNameInDropOrder) {
  Start(/*system_japanese=*/true);
  const std::string a = WritePdb("a.pdb");
  const std::string b = WriteFile("b.txt", "BD not a capture name");
  const std::string c = WriteBsv("c.BSV");
  ASSERT_TRUE(Drop({a, b, c}));
  // FilePaths holds full paths, while the list shows only the file name with its case kept, as
  // "c.BSV" shows.
  EXPECT_EQ(FilePaths(), (std::vector<std::string>{a, c}));
  EXPECT_EQ(ListedTexts(), (std::vector<std::string>{"a.pdb", "c.BSV"}));
  EXPECT_TRUE(ui.beeps.empty());
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(MainFormTest, AddFilesTakesTheChosenFilesAsADrop) {
  for (const bool japanese : {true, false}) {
    SCOPED_TRACE(japanese ? "Japanese" : "English");
    // A fresh ScriptedUiServices for each language round, so requests, answers and beeps from the
    // first round don't carry over.
    ui = ScriptedUiServices();
    Start(japanese);
    std::filesystem::create_directories(folder / "sub");
    const std::string first = WritePdb("sub/first.pdb");
    // This first drop puts a file from "sub" in the list, so the first open dialog is expected to
    // start in that folder.
    ASSERT_TRUE(Drop({first}));
    const std::string a = WritePdb("a.PDB");
    const std::string text = WriteFile("notes.pdb", "not a capture");
    const std::string b = WriteBsv("b.bsv");
    // The first dialog returns three files. notes.pdb has a capture name but text content, so it
    // is left out, again with no beep.
    ui.open_answers.push_back({a, text, b});
    // The second dialog's empty answer stands for a cancel and must leave the list as it was.
    ui.open_answers.push_back({});  // cancelled
    // Key clicks reach the shortcut only once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Ctrl+O is sent once to the list box and once to the window, so the shortcut must work from
    // both; that makes two open requests.
    QTest::keyClick(form->FileListBox, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);

    ASSERT_EQ(ui.open_requests.size(), 2u);
    EXPECT_EQ(ui.open_requests[0].initial_folder, (folder / "sub").string());
    // The second dialog starts in the folder of the last file the first dialog added (b.bsv), not
    // in "sub".
    EXPECT_EQ(ui.open_requests[1].initial_folder, (folder / "b.bsv").parent_path().string());
    EXPECT_EQ(ui.open_requests[0].title, japanese ? "ファイルを追加" : "Add files");
    // The action's text ends in an ellipsis, while the dialog title has none.
    EXPECT_EQ(form->AddFilesAction->text(), japanese ? "ファイルを追加…" : "Add files…");
    EXPECT_EQ(FilePaths(), (std::vector<std::string>{first, a, b}));
    EXPECT_TRUE(ui.beeps.empty());
    // The same command in the list's own menu.
    EXPECT_EQ(form->FileListBox->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_TRUE(form->FileListBox->actions().contains(form->AddFilesAction));
  }
}

TEST_F(MainFormTest, OnlyNamesEndingInPdbOrBsvWithCaptureContentAreTaken) {
  struct Case {
    const char* name;
    const char* kind;  // "pdb", "bsv", "other-pdb" (another Palm database), "text", "folder"
    bool listed;
  };
  // A name is taken only if it ends in .pdb or .bsv, in any case, and its content matches that
  // ending. A .pdb name holding a bsv stream is refused, and so is the reverse; "shot.pdbx" and
  // "shot" are refused even with pdb content.
  const Case cases[] = {
      {"SHOT.PDB", "pdb", true},        {"shot.Bsv", "bsv", true},
      {"shot.pdb", "bsv", false},       {"shot.bsv", "pdb", false},
      {"memo.pdb", "other-pdb", false}, {"notes.bsv", "text", false},
      {"shot.pdbx", "pdb", false},      {"shot", "pdb", false},
      {"album.pdb", "folder", false},   {"missing.pdb", "missing", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts a fresh window with an empty list, so FilePaths shows only this case's
    // drop.
    Start(/*system_japanese=*/false);
    const std::string path = (folder / c.name).string();
    // The path is cleared first; the "missing" case then writes nothing at all.
    std::filesystem::remove_all(path);
    const std::string kind = c.kind;
    if (kind == "pdb") WritePdb(c.name);
    if (kind == "bsv") WriteBsv(c.name);
    if (kind == "text") WriteFile(c.name, "Bits and bytes");
    if (kind == "folder") std::filesystem::create_directory(path);
    // A database with creator 'memo' that wraps a real picture. It must still be refused, so a
    // file wrapped like a capture is not enough.
    if (kind == "other-pdb") {
      fixtures::PdbDesc other;
      other.creator = {'m', 'e', 'm', 'o'};
      fixtures::WriteBytes(
          path,
          fixtures::WrapAsPdb(fixtures::EncodePicture(fixtures::TestCard(160, 160), {}), other));
    }
    // Drop's result is not asserted here; only what ends up listed is checked.
    Drop({path});
    EXPECT_EQ(FilePaths().size(), c.listed ? 1u : 0u);
    if (c.listed) {
      EXPECT_EQ(ListedTexts(), std::vector<std::string>{c.name});
    }
  }
}

// What a file manager passes is taken by its content, whatever its name;
// the files refused are named in one message once the window runs.
TEST_F(MainFormTest, FilesNamedAtStartAreTakenByTheirContent) {
  for (const bool japanese : {false, true}) {
    const std::string b = WriteBsv("b.bsv"), a = WritePdb("a.PDB");
    const std::string text = WriteFile("notes.pdb", "Bits and bytes");
    // "other" is pdb content under a .txt name and "bare" is a bsv stream with no extension. Files
    // named at start are taken by content alone, so both are listed.
    const std::string other = WritePdb("c.txt"), bare = WriteBsv("QVL0007");
    const std::string missing = (folder / "missing.bsv").string();
    // b is named twice and both copies are listed, so files named at start are not merged. The
    // refused files appear in the message in this same order.
    opened_files = {b, text, missing, a, other, bare, b};
    ui = ScriptedUiServices();
    Start(japanese);
    EXPECT_EQ(FilePaths(), (std::vector<std::string>{b, a, other, bare, b}));
    EXPECT_EQ(ListedTexts(),
              (std::vector<std::string>{"b.bsv", "a.PDB", "c.txt", "QVL0007", "b.bsv"}));
    // The message needs the event loop: nothing is shown during construction, and one message
    // appears after processEvents.
    EXPECT_TRUE(ui.shown.empty());  // not before the window runs
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.ShownOf("message").size(), 1u);
    const std::string said = ui.ShownOf("message")[0].text;
    // Each refused file gets its own line with its reason. For the missing file, the reason ends
    // in the system's error text, which stays in English in both languages.
    EXPECT_EQ(said, japanese ? "次のファイルは開けませんでした。\n" + text +
                                   ": キャプチャではありません\n" + missing +
                                   ": 読めません（ないか、フォルダーか、読む権限がありません）: No "
                                   "such file or directory"
                             : "These files could not be opened:\n" + text + ": not a capture\n" +
                                   missing +
                                   ": cannot be read (missing, a folder, or not allowed): No such "
                                   "file or directory");
    // The bare stream without an extension shows.
    ClickEntry(3);
    // Entry 3 is the bare stream. Its 160-wide picture loads and Save turns on, so a file taken by
    // content loads like a named one.
    EXPECT_EQ(form->PreviewImage->Picture().Width(), 160);
    EXPECT_TRUE(form->SaveOneBtn->isEnabled());
    // The window is dropped so the next round's Start builds a new one from the updated
    // opened_files.
    form.reset();
  }
}

// After the second drop, entry 0 stays selected and the preview keeps its 160-wide picture, not
// b's 320.
TEST_F(MainFormTest, DropKeepsTheSelectionThePreviewAndTheSaveButton) {
  Start(/*system_japanese=*/true);
  ASSERT_TRUE(Drop({WritePdb("a.pdb")}));
  ClickEntry(0);
  ASSERT_TRUE(Drop({WriteBsv("b.bsv", 320, 160)}));
  EXPECT_EQ(form->FileListBox->ItemIndex(), 0);
  EXPECT_EQ(form->PreviewImage->Picture().Width(), 160);
  EXPECT_TRUE(form->SaveOneBtn->isEnabled());
}

TEST_F(MainFormTest, WindowTakesDragsOfLocalFilesOnlyAndAlwaysAsACopy) {
  Start(/*system_japanese=*/true);
  const std::string a = WritePdb("a.pdb");

  // Shift held makes the drag propose a move; the window takes it as a copy
  // all the same, so the file manager leaves the dropped file where it is.
  QMimeData data;
  // Only a local file URL is offered, as a file manager would.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a))});
  const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
  QDragEnterEvent enter(QPoint(100, 100), actions, &data, Qt::LeftButton, Qt::ShiftModifier);
  // With Shift held and both copy and move allowed, Qt proposes a move. This assert makes sure the
  // test really covers the move case.
  ASSERT_EQ(enter.proposedAction(), Qt::MoveAction);
  QApplication::sendEvent(form.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  // The window answers each stage of the drag (enter, move, drop) with a copy.
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  QDragMoveEvent move(QPoint(100, 100), actions, &data, Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(form.get(), &move);
  EXPECT_TRUE(move.isAccepted());
  EXPECT_EQ(move.dropAction(), Qt::CopyAction);
  QDropEvent drop(QPointF(100, 100), actions, &data, Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(drop.proposedAction(), Qt::MoveAction);
  QApplication::sendEvent(form.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  EXPECT_EQ(FilePaths(), std::vector<std::string>{a});

  // A drag that offers only a move cannot be taken as a copy, so it is refused and the list stays
  // as it was.
  EXPECT_FALSE(Drop({a}, Qt::MoveAction));
  EXPECT_EQ(FilePaths(), std::vector<std::string>{a});

  QMimeData remote;
  // A non-local URL is refused already at drag enter.
  remote.setUrls({QUrl("https://example.org/a.pdb")});
  QDragEnterEvent remote_enter(QPoint(100, 100), Qt::CopyAction, &remote, Qt::LeftButton,
                               Qt::NoModifier);
  QApplication::sendEvent(form.get(), &remote_enter);
  EXPECT_FALSE(remote_enter.isAccepted());
}

// A NUL byte would end the name before ".bsv" at the capture itself, and
// save all would write its BMP over it.
TEST_F(MainFormTest, DroppedNameWithANulByteIsRefusedAndTheCaptureKept) {
  Start(/*system_japanese=*/false);
  const std::string capture = WriteBsv("QVL0003.BSV");
  const fixtures::Bytes before = fixtures::ReadBytes(capture);
  QMimeData data;
  // The URI list is set as raw text. QUrl::fromLocalFile would escape the percent sign, while here
  // "%00" must decode to a NUL byte inside the path.
  data.setData("text/uri-list", QByteArray::fromStdString("file://" + capture + "%00.bsv\r\n"));
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  // The drop is sent even though enter was refused, so the drop handler must refuse the name on
  // its own.
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &drop);
  EXPECT_TRUE(FilePaths().empty());

  // The output folder is the capture's own folder, so an output named by cutting at the NUL byte
  // would land on the capture.
  form->OutputFolderEdit->setText(QString::fromStdString(folder.string()));
  QTest::mouseClick(form->SaveAllBtn, Qt::LeftButton);
  EXPECT_EQ(fixtures::ReadBytes(capture), before);
}

TEST_F(MainFormTest, DropsOnAnyControlReachTheWindow) {
  Start(/*system_japanese=*/true);
  EXPECT_TRUE(form->acceptDrops());
  // A control that took drops itself would keep them from the window.
  for (const QWidget* control : form->findChildren<QWidget*>()) {
    EXPECT_FALSE(control->acceptDrops())
        << control->objectName().toStdString() << " " << control->metaObject()->className();
  }
}

}  // namespace
}  // namespace velkaron
