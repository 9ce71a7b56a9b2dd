#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <fstream>
#include <functional>

#include "form_fixture.h"

// The window as a desktop program: keyboard, screen readers, themes and
// display scales.

namespace velkaron {
namespace {

// Waits for what an animated click or a queued call does.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 100 && !done(); ++i) QTest::qWait(10);
  return done();
}

class DesktopTest : public MainFormTest {
 protected:
  // A window with every button enabled: a collection folder shown, two
  // captures listed, the first previewed, and the window active.
  void StartWithEverythingEnabled(bool japanese = false) {
    std::ofstream(folder / "Velkaron.ini")
        << "[CollFolList]\nList=" << folder.string() << "\nNowSelect=0\n";
    Start(japanese);
    ASSERT_TRUE(Drop({WritePdb("a.pdb"), WritePdb("b.pdb")}));
    ClickEntry(0);
    Activate();
  }
  void Activate() {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }
};

TEST_F(DesktopTest, TabVisitsEveryEnabledControlAsTheFormReadsListFirst) {
  StartWithEverythingEnabled();
  for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
    EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  }
  form->FileListBox->setFocus();
  std::vector<std::string> order;
  for (int i = 0; i < 25; ++i) {
    order.push_back(QApplication::focusWidget()->objectName().toStdString());
    Press(Qt::Key_Tab);
    if (QApplication::focusWidget() == form->FileListBox) break;
  }
  EXPECT_EQ(order, (std::vector<std::string>{
                       "ListBox1", "ListClearBtn", "OneClearBtn", "AddCollectListBtn",
                       "DeleteCollectListBtn", "ComboBox1", "CollectBtn", "Edit1", "SpeedButton4",
                       "SaveOnFrameCB", "FrameWithinCB", "FrameColorShape", "SaveOnScrOnlyCB",
                       "SaveOneBtn", "SaveAllBtn", "SaveAfterClearCB", "SaveAfterDeleteCB",
                       "ExitBtn", "SpeedButton1"}));
  // Disabled buttons are passed over.
  ClickEntry(0);
  form->OneClearBtn->click();
  form->ListClearBtn->setFocus();
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->AddCollectListBtn);
}

TEST_F(DesktopTest, SpaceEnterAndReturnPressTheFocusedButtonAndTheSwatch) {
  StartWithEverythingEnabled();
  for (int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    SCOPED_TRACE(key);
    ui.answers.push_back(DialogAnswer::kCancel);
    form->ListClearBtn->setFocus();
    Press(key);
    EXPECT_TRUE(WaitFor([&] { return ui.answers.empty(); }));
    ui.colour_answers.push_back(std::nullopt);
    form->FrameColorShape->setFocus();
    Press(key);
    EXPECT_TRUE(WaitFor([&] { return ui.colour_answers.empty(); }));
  }
  EXPECT_EQ(ui.ShownOf("warning").size(), 3u);
  EXPECT_EQ(ui.colour_requests.size(), 3u);
  form->ExitBtn->setFocus();
  Press(Qt::Key_Return);
  EXPECT_TRUE(WaitFor([&] { return !form->isVisible(); }));
}

TEST_F(DesktopTest, ShortcutsSaveOneSaveAllAndClearTheChosenEntry) {
  StartWithEverythingEnabled();
  EXPECT_EQ(form->SaveOneBtn->toolTip(), "It saves by BMP... (Ctrl+S)");
  EXPECT_EQ(form->SaveAllBtn->toolTip(), "All are saved by BMP (Ctrl+Shift+S)");
  EXPECT_EQ(form->OneClearBtn->toolTip(), "Clear (Del)");

  // Delete typed in the save folder's box is the box's own.
  form->OutputFolderEdit->setFocus();
  Press(Qt::Key_Delete);
  QTest::qWait(300);
  EXPECT_EQ(FilePaths().size(), 2u);
  // Delete in the list clears the chosen entry.
  form->FileListBox->setFocus();
  Press(Qt::Key_Delete);
  EXPECT_TRUE(WaitFor([&] { return FilePaths().size() == 1; }));

  ClickEntry(0);
  ui.save_answers.push_back(std::nullopt);
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(WaitFor([&] { return ui.save_requests.size() == 1; }));

  ui.answers.push_back(DialogAnswer::kOk);  // the report
  Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(WaitFor([&] { return FilePaths().empty(); }));
  EXPECT_TRUE(std::filesystem::exists(folder / "b.BMP"));
}

// The accessible name a screen reader reads for a control.
std::string AccessibleName(QObject* control) {
  return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).toStdString();
}

TEST_F(DesktopTest, ControlsCarryNamesInTheInterfaceLanguage) {
  struct Case {
    const char* control;
    const char* japanese;
    const char* english;
  };
  const Case cases[] = {
      {"ListBox1", "ファイルリスト", "File list"},
      {"Image1", "プレビュー", "Preview"},
      {"Edit1", "カレントセーブフォルダー", "Current save folder"},
      {"SpeedButton4", "保存フォルダーを選択", "Choose save folder"},
      {"ComboBox1", "ワンタッチ収集フォルダー", "One-touch collect folder"},
      {"GroupBox1", "オプション", "Options"},
      {"FrameColorShape", "枠の色", "Frame colour"},
      {"SaveOneBtn", "BMPで保存...", "It saves by BMP..."},
  };
  for (bool japanese : {true, false}) {
    Start(japanese);
    for (const Case& c : cases) {
      EXPECT_EQ(AccessibleName(form->findChild<QWidget*>(c.control)),
                japanese ? c.japanese : c.english)
          << c.control;
    }
    EXPECT_EQ(form->OutputFolderBtn->text(), "...");
  }
}

TEST_F(DesktopTest, TheDropHintIsReadOnce) {
  for (bool japanese : {true, false}) {
    Start(japanese);
    const QString hint = (japanese ? form->LcJpMemo1Label : form->LcEnMemo1Label)->text();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    int read = 0;
    for (int i = 0; i < window->childCount(); ++i) {
      QAccessibleInterface* child = window->child(i);
      if (child->state().invisible) continue;
      if (child->text(QAccessible::Name) == hint) ++read;
    }
    EXPECT_EQ(read, 1) << japanese;
  }
}

TEST_F(DesktopTest, EachEntryTellsItsFullPath) {
  Start(false);
  std::filesystem::create_directories(folder / "one");
  std::filesystem::create_directories(folder / "two");
  const std::string first = WritePdb("one/shot.pdb");
  const std::string second = WritePdb("two/shot.pdb");
  ASSERT_TRUE(Drop({first, second}));
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->FileListBox);
  for (int row = 0; row < 2; ++row) {
    const QString path = QString::fromStdString(row == 0 ? first : second);
    EXPECT_EQ(form->FileListBox->item(row)->text(), "shot.pdb");
    EXPECT_EQ(form->FileListBox->item(row)->toolTip(), path);
    EXPECT_EQ(list->child(row)->text(QAccessible::Description), path);
  }
}

TEST_F(DesktopTest, LinksStayBlueWhereReadableAndTakeThePalettesLinkColourElsewhere) {
  struct Case {
    QColor window;
    QColor link;
    QColor expected;
  };
  const Case cases[] = {
      {QColor(0xef, 0xef, 0xef), QColor(0, 0, 0xff), QColor(0, 0, 0xff)},              // light
      {QColor(0xff, 0xff, 0xff), QColor(0x1a, 0x5f, 0xb4), QColor(0, 0, 0xff)},        // white
      {QColor(0x32, 0x32, 0x32), QColor(0x2a, 0x82, 0xda), QColor(0x2a, 0x82, 0xda)},  // dark
      {QColor(0x80, 0x80, 0x80), QColor(0xff, 0xff, 0x80), QColor(0xff, 0xff, 0x80)},  // grey
  };
  Start(false);
  for (const Case& c : cases) {
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::Link, c.link);
    form->setPalette(palette);
    for (QToolButton* link : {form->AddCollectListBtn, form->DeleteCollectListBtn}) {
      EXPECT_EQ(link->palette().color(QPalette::Active, QPalette::ButtonText), c.expected)
          << c.window.name().toStdString();
    }
  }
}

// The preview drawn on a display of the given scale: each device pixel is
// exactly one of the picture's pixels that it covers, never a blend.
TEST_F(DesktopTest, PreviewIsPixelExactAtAnyDisplayScale) {
  Start(false);
  ASSERT_TRUE(Drop({WritePdb("card.pdb", 160, 160)}));
  ClickEntry(0);
  const Bitmap& picture = form->PreviewImage->Picture();
  const auto colour = [&](int x, int y) {
    const Rgb pixel = picture.Pixel(std::min(x, 159), std::min(y, 159));
    return QColor(pixel.red, pixel.green, pixel.blue);
  };
  for (double scale : {1.0, 1.5, 2.0, 3.0}) {
    SCOPED_TRACE(scale);
    QImage shown(QSize(320, 480) * scale, QImage::Format_RGB32);
    shown.setDevicePixelRatio(scale);
    shown.fill(Qt::gray);
    form->PreviewImage->render(&shown);
    const int drawn = static_cast<int>(160 * scale);
    for (int y = 0; y < drawn; ++y) {
      const int top = static_cast<int>(y / scale);
      const int bottom = static_cast<int>(std::ceil((y + 1) / scale)) - 1;
      for (int x = 0; x < drawn; ++x) {
        const int left = static_cast<int>(x / scale);
        const int right = static_cast<int>(std::ceil((x + 1) / scale)) - 1;
        const QColor got = shown.pixelColor(x, y);
        ASSERT_TRUE(got == colour(left, top) || got == colour(right, top) ||
                    got == colour(left, bottom) || got == colour(right, bottom))
            << x << ", " << y;
      }
    }
    // Where a picture pixel covers whole device pixels, they are all its own.
    if (scale == 2.0) {
      EXPECT_EQ(shown.pixelColor(2 * 37 + 1, 2 * 41 + 1), colour(37, 41));
    }
  }
}

}  // namespace
}  // namespace velkaron
