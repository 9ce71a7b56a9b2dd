/*
 * Tests the window as a desktop program: tab order and keys, shortcuts, what screen readers are
 * given, colours readable against the window, and how the form scales to a display. DesktopTest
 * adds a start that enables every button, window activation so keys reach the form, and key
 * presses sent to whatever widget has focus. Results of keyboard and accessibility actions are
 * awaited with WaitFor, which polls the fixture's answer queues or the file list. One plain test
 * checks FormScaleToFit on its own. The scaling tests then compare the scaled form with each
 * control's stored design geometry.
 */
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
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
  // Polls up to 100 times with 10 ms waits, about a second, while events run; the final call
  // decides, so a condition met on the last wait still counts.
  for (int i = 0; i < 100 && !done(); ++i) QTest::qWait(10);
  return done();
}

class DesktopTest : public MainFormTest {
 protected:
  // A window with every button enabled: a collection folder shown, two
  // captures listed, the first previewed, and the window active.
  void StartWithEverythingEnabled(bool japanese = false) {
    // A shown collection folder enables the folder buttons, and the two listed captures with the
    // first one previewed enable the list's buttons.
    std::ofstream(folder / "Velkaron.ini")
        << "[CollFolList]\nList=" << folder.string() << "\nNowSelect=0\n";
    Start(japanese);
    ASSERT_TRUE(Drop({WritePdb("a.pdb"), WritePdb("b.pdb")}));
    ClickEntry(0);
    // Activation gives the window keyboard focus; without it, key clicks would not reach the
    // form's controls.
    Activate();
  }
  void Activate() {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Keys go to the focused widget, as a user's keys would, so a test must set focus before
    // pressing.
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }
};

TEST_F(DesktopTest, TabVisitsEveryEnabledControlAsTheFormReadsListFirst) {
  StartWithEverythingEnabled();
  // This is a precondition: the tab order below only means something with no button disabled.
  for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
    EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  }
  form->FileListBox->setFocus();
  std::vector<std::string> order;
  // The loop is capped at 25 steps so a tab cycle that never returns to the list cannot run
  // forever; it stops when focus comes back to the list. The expected names are object names,
  // which differ from the member names.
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
  // Clearing the chosen entry disables the single-entry clear button, so Tab from the clear-all
  // button must skip it.
  form->OneClearBtn->click();
  form->ListClearBtn->setFocus();
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form->AddCollectListBtn);
}

TEST_F(DesktopTest, SpaceEnterAndReturnPressTheFocusedButtonAndTheSwatch) {
  StartWithEverythingEnabled();
  // Each key presses the clear-all button, whose warning takes a Cancel, then the swatch, whose
  // colour request takes a cancel. Each wait ends when its queued answer is consumed, so three
  // keys give three warnings and three requests.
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
  // Return on the exit button closes the window, which shows as the window becoming hidden.
  Press(Qt::Key_Return);
  EXPECT_TRUE(WaitFor([&] { return !form->isVisible(); }));
}

TEST_F(DesktopTest, ShortcutsSaveOneSaveAllAndClearTheChosenEntry) {
  StartWithEverythingEnabled();
  // The tooltips carry the captions plus the shortcut keys, in English because the start is
  // English.
  EXPECT_EQ(form->SaveOneBtn->toolTip(), "It saves by BMP... (Ctrl+S)");
  EXPECT_EQ(form->SaveAllBtn->toolTip(), "All are saved by BMP (Ctrl+Shift+S)");
  EXPECT_EQ(form->OneClearBtn->toolTip(), "Clear (Del)");

  // Delete typed in the save folder's box is the box's own; on a check box
  // or a button it clears nothing.
  for (QWidget* elsewhere : std::initializer_list<QWidget*>{
           form->OutputFolderEdit, form->SaveAfterClearCB, form->ListClearBtn}) {
    // Each place gets Delete, then 300 ms for any queued clear to run; both entries must remain.
    elsewhere->setFocus();
    Press(Qt::Key_Delete);
    QTest::qWait(300);
    EXPECT_EQ(FilePaths().size(), 2u) << elsewhere->objectName().toStdString();
  }
  // Delete in the list clears the chosen entry.
  form->FileListBox->setFocus();
  // In the list, Delete clears the chosen entry, the previewed first capture, leaving one.
  Press(Qt::Key_Delete);
  EXPECT_TRUE(WaitFor([&] { return FilePaths().size() == 1; }));

  ClickEntry(0);
  // A nullopt answer cancels the save dialog, so only the request is counted.
  ui.save_answers.push_back(std::nullopt);
  Press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(WaitFor([&] { return ui.save_requests.size() == 1; }));

  ui.answers.push_back(DialogAnswer::kOk);  // the report
  // Saving all writes a bitmap for the one remaining capture, b, and empties the list.
  Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(WaitFor([&] { return FilePaths().empty(); }));
  EXPECT_TRUE(std::filesystem::exists(folder / "b.BMP"));
}

// The accessible name a screen reader reads for a control.
std::string AccessibleName(QObject* control) {
  // Returns the Name text that Qt's accessibility layer reports for the control.
  return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).toStdString();
}

TEST_F(DesktopTest, ControlsCarryNamesInTheInterfaceLanguage) {
  struct Case {
    const char* control;
    const char* japanese;
    const char* english;
  };
  // The spoken names drop the captions' trailing colons, and the swatch's name includes its colour
  // in hex.
  const Case cases[] = {
      {"ListBox1", "ファイルリスト", "File list"},
      {"Image1", "プレビュー", "Preview"},
      {"Edit1", "カレントセーブフォルダー", "Current save folder"},
      {"SpeedButton4", "保存フォルダーを選択", "Choose save folder"},
      {"ComboBox1", "ワンタッチ収集フォルダー", "One-touch collect folder"},
      {"GroupBox1", "オプション", "Options"},
      {"FrameColorShape", "枠の色、#000000", "Frame colour, #000000"},
      {"SaveOneBtn", "BMPで保存...", "It saves by BMP..."},
      // Links are read without the brackets they show.
      {"AddCollectListBtn", "フォルダー追加...", "Add Folder..."},
      {"DeleteCollectListBtn", "表示中項目削除...", "Delete display Folder..."},
  };
  // Each language starts a fresh window; the English one remains after the loop, and the swatch
  // check below relies on that.
  for (bool japanese : {true, false}) {
    Start(japanese);
    for (const Case& c : cases) {
      EXPECT_EQ(AccessibleName(form->findChild<QWidget*>(c.control)),
                japanese ? c.japanese : c.english)
          << c.control;
    }
    // The button shows only dots, so its spoken name must come from its accessible name.
    EXPECT_EQ(form->OutputFolderBtn->text(), "...");
    EXPECT_EQ(form->AddCollectListBtn->text(),
              japanese ? "[フォルダー追加...]" : "[Add Folder...]");
  }
  // The swatch's name follows its colour.
  form->FrameColorShape->SetBrushColour(QColor(0xff, 0x80, 0x00));
  // The hex digits are upper case and follow the colour set just above.
  EXPECT_EQ(AccessibleName(form->FrameColorShape), "Frame colour, #FF8000");
}

TEST_F(DesktopTest, TheDropHintIsReadOnce) {
  for (bool japanese : {true, false}) {
    Start(japanese);
    // Only the hint of the started language is counted; the other language's label must be
    // invisible.
    const QString hint = (japanese ? form->LcJpMemo1Label : form->LcEnMemo1Label)->text();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    int read = 0;
    for (int i = 0; i < window->childCount(); ++i) {
      QAccessibleInterface* child = window->child(i);
      // Invisible children are skipped, so the hidden language's hint does not count; a count of
      // one also means the hint's white copy is not read.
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
  // The same file name sits in two folders; the list shows only the bare name, so only the tooltip
  // and the accessible description tell the entries apart.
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

TEST_F(DesktopTest, LinksAndTheDropHintAreReadableOnEveryWindowColour) {
  struct Case {
    QColor window;
    QColor link;      // the palette's
    QColor expected;  // invalid: any colour other than the design's readable at 4.5:1
  };
  const QColor blue(0, 0, 0xff);
  // Traced: on light grey and on white, the design's blue is kept whatever the palette's link
  // colour. On a dark window the blue is replaced, and the palette's link colour is used when it
  // is readable. On mid greys the blue falls short and the palette's light yellow is no help, so
  // another colour must be chosen.
  const Case cases[] = {
      {QColor(0xef, 0xef, 0xef), blue, blue},                          // light
      {QColor(0xff, 0xff, 0xff), QColor(0x1a, 0x5f, 0xb4), blue},      // white
      {QColor(0x32, 0x32, 0x32), QColor(0x30, 0x8c, 0xc6), QColor()},  // dark
      {QColor(0x20, 0x20, 0x20), QColor(0x8a, 0xb4, 0xf8),
       QColor(0x8a, 0xb4, 0xf8)},  // dark, readable
      // Blue is 3.3:1 here: readable as large text, not at this size.
      {QColor(0xa0, 0xa0, 0xa0), QColor(0x00, 0x00, 0xee), QColor()},
      {QColor(0x80, 0x80, 0x80), QColor(0xff, 0xff, 0x80), QColor()},  // only darker helps
  };
  Start(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window.name().toStdString());
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, c.window);
    palette.setColor(QPalette::Link, c.link);
    form->setPalette(palette);
    for (QToolButton* link : {form->AddCollectListBtn, form->DeleteCollectListBtn}) {
      // Reads the Active group, the colours a focused window draws with.
      const QColor shown = link->palette().color(QPalette::Active, QPalette::ButtonText);
      EXPECT_GE(ContrastRatio(shown, c.window), 4.5) << shown.name().toStdString();
      if (c.expected.isValid()) {
        EXPECT_EQ(shown, c.expected);
      } else {
        EXPECT_NE(shown, blue);
      }
    }
    const QColor hint = form->LcJpMemo1Label->palette().color(QPalette::WindowText);
    EXPECT_GE(ContrastRatio(hint, c.window), 4.5) << hint.name().toStdString();
    // Both hint labels share one colour, whatever the language.
    EXPECT_EQ(form->LcEnMemo1Label->palette().color(QPalette::WindowText), hint);
  }
  // In a light theme the hint keeps the design's purple and white edge.
  form->setPalette(QPalette(QColor(0xef, 0xef, 0xef)));
  EXPECT_EQ(form->LcJpMemo1Label->palette().color(QPalette::WindowText), QColor(128, 0, 128));
  EXPECT_EQ(form->LcJpMemo2Label->palette().color(QPalette::WindowText), QColor(Qt::white));
}

// What the window shows in a dark theme, measured on its picture: the text's
// strongest pixel against the background beside it. The hint is measured
// without its edge, which only frames it.
TEST_F(DesktopTest, InADarkThemeTheShownLinksAndHintReachTheReadableContrast) {
  for (bool japanese : {true, false}) {
    Start(japanese);
    // Only the window, text, button text and link colours change; the rest of the palette stays as
    // it was.
    QPalette dark = form->palette();
    dark.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Link, QColor(0x30, 0x8c, 0xc6));
    form->setPalette(dark);
    // The white edge copies are hidden so the measurement sees only the hint text.
    form->LcJpMemo2Label->hide();
    form->LcEnMemo2Label->hide();
    const QImage shot = form->grab().toImage();
    const QWidget* hint = japanese ? form->LcJpMemo1Label : form->LcEnMemo1Label;
    for (const QWidget* text : {static_cast<const QWidget*>(form->AddCollectListBtn), hint}) {
      SCOPED_TRACE(text->objectName().toStdString());
      const QRect area = text->geometry().intersected(form->rect());
      // The area is clipped to the form so no pixel is read outside the grab, and its top-left
      // pixel is taken as the background behind the text.
      const QColor background = shot.pixelColor(area.topLeft());
      // A ratio of 1.0 is a colour against itself, so an area with no distinct text stays at 1 and
      // fails.
      double strongest = 1.0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          strongest = std::max(strongest, ContrastRatio(shot.pixelColor(x, y), background));
        }
      }
      EXPECT_GE(strongest, 4.5) << "on " << background.name().toStdString();
    }
  }
}

TEST_F(DesktopTest, TheKeyboardStartsInTheFileListWithItsFocusShown) {
  for (bool listed : {false, true}) {
    SCOPED_TRACE(listed);
    // With opened_files empty the list starts empty; with one file it starts with an entry, so the
    // ring is checked both ways.
    opened_files.clear();
    if (listed) opened_files.push_back(WritePdb("a.pdb"));
    Start(false);
    Activate();
    EXPECT_EQ(QApplication::focusWidget(), form->FileListBox);
    // A ring of the highlight colour on the list's edge, empty or not.
    const QImage list = form->FileListBox->grab().toImage();
    const QColor ring = form->palette().color(QPalette::Highlight);
    // The three points are the middle of the left edge, the middle of the top edge, and one pixel
    // in from the left, so the ring must be at least two pixels wide on the left.
    for (const QPoint at : {QPoint(0, list.height() / 2), QPoint(list.width() / 2, 0),
                            QPoint(1, list.height() / 2)}) {
      EXPECT_EQ(list.pixelColor(at), ring) << at.x() << ", " << at.y();
    }
    // A first Space opens nothing.
    Press(Qt::Key_Space);
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// The accessible tree below the window: every object a screen reader meets.
void CollectReadTree(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& into) {
  // Walks depth-first, adding each node before its children.
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    into.push_back(child);
    CollectReadTree(child, into);
  }
}

TEST_F(DesktopTest, ScreenReadersMeetTheWindowTheSwatchAndThePreviewAsWhatTheyAre) {
  for (bool japanese : {true, false}) {
    SCOPED_TRACE(japanese);
    Start(japanese);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Velkaron");
    std::vector<QAccessibleInterface*> tree;
    CollectReadTree(window, tree);
    std::vector<std::string> met;
    for (QAccessibleInterface* node : tree) {
      met.push_back(node->object()->objectName().toStdString());
      EXPECT_NE(node->role(), QAccessible::NoRole) << met.back();
      EXPECT_NE(node->role(), QAccessible::Window) << met.back();
      // Each node must be found among its parent's children, so the tree reads the same from
      // either direction.
      EXPECT_GE(node->parent()->indexOfChild(node), 0) << met.back();
    }
    // The edges, the hints' white copies and the preview's own caption are
    // for the eye alone.
    for (const char* unread :
         {"Shape1", "Bevel1", "LcPreviewLabel", "LcJpMemo2Label", "LcEnMemo2Label"}) {
      // None of these may appear anywhere in the tree.
      EXPECT_EQ(std::count(met.begin(), met.end(), unread), 0) << unread;
    }
    QAccessibleInterface* swatch = QAccessible::queryAccessibleInterface(form->FrameColorShape);
    EXPECT_EQ(swatch->role(), QAccessible::Button);
    ASSERT_NE(swatch->actionInterface(), nullptr);
    EXPECT_TRUE(swatch->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    // The swatch's press action consumes this colour, and the swatch's name then follows it.
    ui.colour_answers.push_back(Rgb{0xff, 0x80, 0x00});
    swatch->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(WaitFor([&] { return ui.colour_answers.empty(); }));
    EXPECT_EQ(swatch->text(QAccessible::Name).toStdString(),
              japanese ? "枠の色、#FF8000" : "Frame colour, #FF8000");

    QAccessibleInterface* preview = QAccessible::queryAccessibleInterface(form->PreviewImage);
    EXPECT_EQ(preview->role(), QAccessible::Graphic);
    // The description is empty while nothing is previewed.
    EXPECT_EQ(preview->text(QAccessible::Description), "");
    ASSERT_TRUE(Drop({WritePdb("a.pdb", 160, 320)}));
    ClickEntry(0);
    // The description gives the file name and the picture's width and height; the Japanese text
    // joins them with its own comma.
    EXPECT_EQ(preview->text(QAccessible::Description).toStdString(),
              japanese ? "a.pdb、160 × 320" : "a.pdb, 160 × 320");
    form->OneClearBtn->click();
    // Clearing the previewed entry empties the description again.
    EXPECT_EQ(preview->text(QAccessible::Description), "");
  }
}

TEST(FormScale, TheLargestThatFitsInWholeEighthsOfADevicePixel) {
  struct Case {
    QSize available;  // logical pixels
    QMargins frame;
    double device_ratio;
    double device_scale;  // device pixels per design pixel
  };
  // Traced: 910 by 480 with a frame 27 pixels high leaves 453; 453/524 ≈ 0.864 logical, or ≈ 1.297
  // device. The largest eighth below that is 1.25, so the scale is 1.25/1.5. At 1280 by 800 with
  // ratio 1.5, more would fit, yet the result is 1.0 logical, so the design is never enlarged.
  const Case cases[] = {
      {{1920, 1032}, {1, 26, 1, 1}, 1.0, 1.0},  // fits at 96 dpi
      {{1366, 720}, {1, 26, 1, 1}, 1.0, 1.0},
      {{1280, 800}, {}, 1.5, 1.5},             // 150 % with room to spare
      {{910, 480}, {1, 26, 1, 1}, 1.5, 1.25},  // 1366 x 768 at 150 %, 48 px panel
      {{960, 516}, {1, 32, 1, 1}, 2.0, 1.75},  // 1920 x 1080 at 200 %, 48 px panel
      {{640, 480}, {}, 1.0, 0.875},            // a small screen
      {{700, 524}, {}, 1.0, 1.0},              // exactly
  };
  for (const Case& c : cases) {
    const double scale = FormScaleToFit(c.available, c.frame, c.device_ratio);
    EXPECT_DOUBLE_EQ(scale * c.device_ratio, c.device_scale)
        << c.available.width() << "x" << c.available.height() << " at " << c.device_ratio;
    // The design size, 700 by 524, scaled and plus the frame, must fit the available space.
    EXPECT_LE(700 * scale + c.frame.left() + c.frame.right(), c.available.width());
    EXPECT_LE(524 * scale + c.frame.top() + c.frame.bottom(), c.available.height());
  }
}

TEST_F(DesktopTest, AScaledFormKeepsTheDesignsPlacesAndEveryCaptionWhole) {
  for (bool japanese : {true, false}) {
    // 125 % of the design on a 150 % display, 175 % on a 200 % one, and
    // seven eighths on a small screen.
    for (double scale : {0.875, 1.25 / 1.5, 1.375 / 1.5, 1.75 / 2.0}) {
      SCOPED_TRACE(std::to_string(japanese) + " " + std::to_string(scale));
      Start(japanese);
      form->ScaleForm(scale);
      EXPECT_EQ(form->size(), QSize(static_cast<int>(std::lround(700 * scale)),
                                    static_cast<int>(std::lround(524 * scale))));
      for (QWidget* control : form->findChildren<QWidget*>()) {
        // Only controls that carry their design geometry are checked; labels are left to the text
        // checks below.
        const QVariant design = control->property(kDesignGeometry);
        if (!design.isValid() || qobject_cast<QLabel*>(control)) continue;
        const QRect r = design.toRect();
        // Left edges must be within half a pixel, and widths within one pixel, of the design value
        // times the scale.
        EXPECT_NEAR(control->x(), r.x() * scale, 0.5) << control->objectName().toStdString();
        EXPECT_NEAR(control->width(), r.width() * scale, 1.0)
            << control->objectName().toStdString();
      }
      for (QCheckBox* box : form->findChildren<QCheckBox*>()) {
        // Check boxes need room for the box as well as the caption, so they use their own measure.
        EXPECT_LE(CheckBoxRoom(box), box->width()) << box->objectName().toStdString();
      }
      for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(button)) continue;
        EXPECT_LE(CaptionRoom(button), button->width()) << button->objectName().toStdString();
      }
      for (QLabel* label : form->findChildren<QLabel*>()) {
        // Hidden labels include the other language's hint; wrapped labels are checked by height
        // instead.
        if (label->isHidden() || label->wordWrap()) continue;
        EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
            << label->objectName().toStdString();
        EXPECT_LE(label->geometry().right(), form->width()) << label->objectName().toStdString();
      }
      const QLabel* hint = japanese ? form->LcJpMemo1Label : form->LcEnMemo1Label;
      // The wrapped hint must end inside the form.
      EXPECT_LE(hint->y() + hint->heightForWidth(hint->width()), form->height());
    }
  }
}

TEST_F(DesktopTest, AScaledPreviewShowsOnlyThePicturesOwnPixels) {
  Start(false);
  ASSERT_TRUE(Drop({WritePdb("card.pdb", 160, 160)}));
  ClickEntry(0);
  const Bitmap& picture = form->PreviewImage->Picture();
  for (const auto& [scale, ratio] : {std::pair{1.25 / 1.5, 1.5}, std::pair{1.75 / 2.0, 2.0}}) {
    SCOPED_TRACE(scale);
    form->ScaleForm(scale);
    // The image is in device pixels with the display ratio, so render draws as it would on that
    // display; the grey fill shows what is left unpainted.
    QImage shown(form->PreviewImage->size() * ratio, QImage::Format_RGB32);
    shown.setDevicePixelRatio(ratio);
    shown.fill(Qt::gray);
    form->PreviewImage->render(&shown);
    const double device_scale = scale * ratio;
    // Traced: at 1.25/1.5 on a 1.5 display, the device scale is 1.25 and 200 pixels are drawn; x =
    // 199 maps to 159.2, so source column 159.
    const int drawn = static_cast<int>(160 * device_scale);
    for (int y = 0; y < drawn; ++y) {
      for (int x = 0; x < drawn; ++x) {
        const int left = std::min(159, static_cast<int>(x / device_scale));
        const int top = std::min(159, static_cast<int>(y / device_scale));
        // A drawn pixel must equal the source pixel it maps to or one of its neighbours; this
        // allows for rounding at pixel seams but not for colours blended by smoothing.
        bool own = false;
        for (int dy : {-1, 0, 1}) {
          for (int dx : {-1, 0, 1}) {
            const Rgb p =
                picture.Pixel(std::clamp(left + dx, 0, 159), std::clamp(top + dy, 0, 159));
            own = own || shown.pixelColor(x, y) == QColor(p.red, p.green, p.blue);
          }
        }
        ASSERT_TRUE(own) << x << ", " << y;
      }
    }
    // Nothing of it is drawn beyond the scaled 160 pixels.
    const QColor background = shown.pixelColor(shown.width() - 1, shown.height() - 1);
    // The pixel two past the drawn square, clear of any rounding at its edge, must match the
    // bottom-right pixel, which is taken as the background.
    EXPECT_EQ(shown.pixelColor(drawn + 2, drawn + 2), background);
  }
}

}  // namespace
}  // namespace velkaron
