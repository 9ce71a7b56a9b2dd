// Names that are not UTF-8 (Latin-1, Shift-JIS from older systems) travel
// through drops, saves and settings byte for byte.
#include <sys/stat.h>

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <filesystem>
#include <fstream>

#include "form_fixture.h"

namespace velkaron {
namespace {

namespace fs = std::filesystem;

// Both names are kept as raw bytes, and every check below compares paths and settings against them
// byte for byte, never as decoded text.
const std::string kLatin1 = "caf\xE9";
const std::string kShiftJis = "\x83\x4C\x83\x83\x83\x76";  // "キャプ"

// Reads the whole file in binary mode so no byte is translated; a file that cannot be opened gives
// an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A drop as a file manager sends it: a percent-encoded URI list.
void DropUriList(QWidget* target, const std::string& list) {
  // The mime data lives on the stack and outlasts both events, which only point at it.
  QMimeData data;
  data.setData("text/uri-list", QByteArray::fromStdString(list));
  // The enter goes first, in the order a real drag delivers them, so the target can accept the
  // drag before the drop; both events use the same point and data.
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

TEST_F(MainFormTest, DroppedNamesThatAreNotUtf8AreListedAndSaved) {
  const std::string latin1 = WritePdb(kLatin1 + ".pdb");
  const std::string shift_jis = WriteBsv(kShiftJis + ".BSV");
  const std::string long_name = WritePdb(std::string(120, 'n') + "-end.pdb");
  Start(/*system_japanese=*/false);
  const std::string encoded =
      QUrl::fromLocalFile(QString::fromStdString(folder.string())).toEncoded().toStdString();
  // The first two lines escape the raw name bytes by hand, and QUrl escapes the third; each line
  // ends in CRLF, as lines in a URI list do.
  DropUriList(form.get(),
              encoded + "/caf%E9.pdb\r\n" + encoded + "/%83L%83%83%83v.BSV\r\n" +
                  QUrl::fromLocalFile(QString::fromStdString(long_name)).toEncoded().toStdString() +
                  "\r\n");
  // The stored paths keep the exact bytes and the drop order, although the listed text of the
  // first entry is not its raw name.
  EXPECT_EQ(FilePaths(), (std::vector<std::string>{latin1, shift_jis, long_name}));
  // Shown readably; a long name keeps its extension in sight.
  EXPECT_EQ(ListedTexts()[0], "caf\xEF\xBF\xBD.pdb");
  EXPECT_EQ(form->FileListBox->textElideMode(), Qt::ElideMiddle);

  // Saving into the test folder puts each bitmap beside its capture, named by the capture name's
  // bytes with a BMP extension.
  form->OutputFolderEdit->setText(QString::fromStdString(folder.string()));
  ui.answers.push_back(DialogAnswer::kOk);
  form->SaveAllBtn->click();
  // No beep means neither name made the save fail.
  EXPECT_TRUE(ui.beeps.empty());
  EXPECT_TRUE(fs::exists(folder / (kLatin1 + ".BMP")));
  EXPECT_TRUE(fs::exists(folder / (kShiftJis + ".BMP")));
}

TEST_F(MainFormTest, SettingsThatAreNotUtf8SurviveAStartAndAnEndByteForByte) {
  const fs::path out = folder / kLatin1;
  fs::create_directories(out);
  // The output folder exists and has a non-UTF-8 name; the listed collection folder is never
  // created, so its entry must survive unused.
  const std::string ini = "[Save]\nOutputFolder=" + out.string() + "\n[CollFolList]\nList=\"" +
                          (folder / kShiftJis).string() + "\"\nNowSelect=0\n";
  // Binary mode keeps the bytes exactly as written.
  std::ofstream(folder / "Velkaron.ini", std::ios::binary) << ini;
  const std::string capture = WriteBsv("a.bsv");
  Start(/*system_japanese=*/false);
  ASSERT_TRUE(Drop({capture}));
  ui.answers.push_back(DialogAnswer::kOk);
  form->SaveAllBtn->click();  // into the folder the setting names
  EXPECT_TRUE(ui.beeps.empty());
  EXPECT_TRUE(fs::exists(out / "a.BMP"));
  // The settings file is read only after the form is destroyed, when the settings are written
  // back.
  form.reset();
  const std::string written = ReadText(folder / "Velkaron.ini");
  // The trailing newline anchors the match, so the whole stored value, not just a prefix, must
  // equal the raw path.
  EXPECT_NE(written.find("OutputFolder=" + out.string() + "\n"), std::string::npos) << written;
  EXPECT_NE(written.find((folder / kShiftJis).string()), std::string::npos) << written;
}

TEST_F(MainFormTest, AProgramFolderThatIsNotUtf8IsUsedAndTheRootNeverIs) {
  const fs::path app = folder / kShiftJis;
  fs::create_directories(app);
  // The program's path sits in a folder whose name is not UTF-8, and its settings must land there.
  executable_path = (app / "velkaron").string();
  Start(/*system_japanese=*/false);
  EXPECT_EQ(AppFolder(), app.string());
  form.reset();
  EXPECT_TRUE(fs::exists(app / "Velkaron.ini"));

  // A program whose folder cannot be told keeps no settings anywhere.
  ASSERT_FALSE(fs::exists("/Velkaron.ini"));
  // A bare name has no folder part, so there is no program folder; the window must not fall back
  // to the file system root.
  executable_path = "velkaron";
  Start(/*system_japanese=*/false);
  form.reset();
  EXPECT_FALSE(fs::exists("/Velkaron.ini"));
}

TEST_F(MainFormTest, AFifoNamedLikeACaptureNeitherHangsNorIsListed) {
  // Opening a FIFO for reading blocks until some writer opens it, so the window must tell it apart
  // from a capture file without reading it.
  const std::string fifo = (folder / "x.PDB").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Start(/*system_japanese=*/false);
  ASSERT_TRUE(Drop({fifo}));
  EXPECT_TRUE(FilePaths().empty());

  // A listed capture replaced by a FIFO fails to load when selected.
  const std::string capture = WritePdb("y.PDB");
  ASSERT_TRUE(Drop({capture}));
  // The path becomes a FIFO only after it is listed, so the check when the entry is selected, not
  // only the one at drop time, must catch it.
  fs::remove(capture);
  ASSERT_EQ(mkfifo(capture.c_str(), 0600), 0);
  ClickEntry(0);
  // The load failed, so the save for a single entry stays disabled.
  EXPECT_FALSE(form->SaveOneBtn->isEnabled());
}

}  // namespace
}  // namespace velkaron
