/*
 * Drives the main form's folder and frame-colour choosers through scripted answers. Each test
 * checks that the chooser opens at the form's current value, that a cancelled answer leaves that
 * value alone, and that an accepted answer replaces it. The colour test then saves a dropped
 * capture with framing on and compares the written file against the bytes the core writer makes
 * for that colour.
 */
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "form_fixture.h"
#include "save_expectations.h"

namespace velkaron {
namespace {

using namespace save_expectations;

TEST_F(MainFormTest, OutputFolderChooserStartsAtTheOutputFolderAndSetsItOnOk) {
  Start(/*system_japanese=*/false);
  form->OutputFolderEdit->setText("/where/we/were");
  // The first answer, nullopt, plays a cancel, so both openings start from the same folder text,
  // as the two shown entries confirm.
  ui.folder_answers = {std::nullopt, std::string("/newly/chosen")};
  QTest::mouseClick(form->OutputFolderBtn, Qt::LeftButton);
  EXPECT_EQ(form->OutputFolderEdit->text(), "/where/we/were");
  QTest::mouseClick(form->OutputFolderBtn, Qt::LeftButton);
  EXPECT_EQ(form->OutputFolderEdit->text(), "/newly/chosen");
  const auto shown = ui.ShownOf("folder");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "/where/we/were");
  EXPECT_EQ(shown[1].text, "/where/we/were");
}

TEST_F(MainFormTest, FrameColourChooserStartsFromTheSwatchAndTheNextFramedSaveUsesItsChoice) {
  Start(/*system_japanese=*/false);
  form->FrameColorShape->SetBrushColour(QColor(1, 2, 3));
  ui.colour_answers = {std::nullopt, Rgb{200, 100, 50}};
  QTest::mouseClick(form->FrameColorShape, Qt::LeftButton);
  EXPECT_EQ(form->FrameColorShape->BrushColour(), QColor(1, 2, 3));
  QTest::mouseClick(form->FrameColorShape, Qt::RightButton);  // any button will do
  EXPECT_EQ(form->FrameColorShape->BrushColour(), QColor(200, 100, 50));
  // Both requests carry the swatch's starting colour: the first because it was cancelled, the
  // second because the chooser is asked before its choice is applied.
  EXPECT_EQ(ui.colour_requests, (std::vector<Rgb>{Rgb{1, 2, 3}, Rgb{1, 2, 3}}));

  const std::string capture = WritePdb("a.pdb");
  ASSERT_TRUE(Drop({capture}));
  form->OutputFolderEdit->setText(QString::fromStdString(folder.string()));
  form->SaveOnFrameCB->setChecked(true);
  // Only framing is ticked here, so the expected file has a frame around the picture in the chosen
  // colour.
  QTest::mouseClick(form->SaveAllBtn, Qt::LeftButton);
  EXPECT_EQ(fixtures::ReadBytes((folder / "a.BMP").string()),
            ExpectedBmp(capture, {.frame = Frame::kAround, .colour = Rgb{200, 100, 50}}));
}

}  // namespace
}  // namespace velkaron
