// A long save-all run shows how far it is, keeps the window painted, and a
// close request during it is carried out once the report is dismissed.
#include <QLineEdit>
#include <QProgressDialog>
#include <QTimer>
#include <filesystem>

#include "form_fixture.h"

namespace velkaron {
namespace {

TEST_F(MainFormTest, ALongSaveAllShowsItsProgressAndKeepsACloseRequest) {
  Start(/*system_japanese=*/false);
  ASSERT_TRUE(Drop({WritePdb("a.pdb"), WriteBsv("b.bsv"), WritePdb("c.pdb")}));
  form->OutputFolderEdit->setText(QString::fromStdString(folder.string()));
  form->ProgressDelayMs = 0;  // every run counts as long here

  QString label;
  bool window_enabled = true;
  bool close_taken = false;
  // Runs inside the run, when it first lets events through.
  QTimer::singleShot(0, form.get(), [&] {
    if (auto* dialog = form->findChild<QProgressDialog*>("SaveAllProgress")) {
      label = dialog->labelText();
    }
    window_enabled = form->isEnabled();
    close_taken = form->close();
  });
  form->SaveAllBtn->click();

  EXPECT_EQ(label, "Saving 1 of 3…");
  EXPECT_FALSE(window_enabled);  // the list cannot change under the run
  EXPECT_FALSE(close_taken);     // held until the report is dismissed...
  ASSERT_EQ(ui.ShownOf("message").size(), 1u);
  EXPECT_EQ(ui.ShownOf("message")[0].text,
            "Conversion preservation of the 3 files was carried out.");
  EXPECT_TRUE(std::filesystem::exists(folder / "c.BMP"));
  EXPECT_FALSE(form->isVisible());  // ...and then carried out
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(form->findChild<QProgressDialog*>("SaveAllProgress"), nullptr);
}

TEST_F(MainFormTest, FilesHandedOverDuringARunAreListedAfterIt) {
  Start(/*system_japanese=*/false);
  ASSERT_TRUE(Drop({WritePdb("a.pdb"), WriteBsv("b.bsv")}));
  form->OutputFolderEdit->setText(QString::fromStdString(folder.string()));
  form->ProgressDelayMs = 0;
  const std::string later = WritePdb("later.pdb");
  // A later start of the program hands a file over while the run goes on.
  QTimer::singleShot(0, form.get(), [&] { form->TakeHandedFiles({later}); });
  form->SaveAllBtn->click();
  EXPECT_EQ(ui.ShownOf("message").size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder / "b.BMP"));
  EXPECT_FALSE(std::filesystem::exists(folder / "later.BMP"));
  EXPECT_EQ(FilePaths(), std::vector<std::string>{later});
}

TEST_F(MainFormTest, TheProgressEndsOnTheLastCapture) {
  Start(/*system_japanese=*/false);
  ASSERT_TRUE(Drop({WritePdb("a.pdb"), WriteBsv("b.bsv"), WritePdb("c.pdb")}));
  form->OutputFolderEdit->setText(QString::fromStdString(folder.string()));
  form->ProgressDelayMs = 0;
  QString last_label;
  int last_value = -1;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* dialog = form->findChild<QProgressDialog*>("SaveAllProgress")) {
      last_label = dialog->labelText();
      last_value = dialog->value();
    }
  });
  watch.start();
  form->SaveAllBtn->click();
  EXPECT_EQ(last_label, "Saving 3 of 3…");
  EXPECT_EQ(last_value, 3);
}

TEST_F(MainFormTest, AShortSaveAllShowsNoProgressAndHandlesNoEvents) {
  Start(/*system_japanese=*/true);
  ASSERT_TRUE(Drop({WritePdb("a.pdb")}));
  form->OutputFolderEdit->setText(QString::fromStdString(folder.string()));
  form->ProgressDelayMs = 60 * 60 * 1000;
  bool ran_during = false;
  QTimer::singleShot(0, form.get(), [&] { ran_during = ui.shown.empty(); });
  form->SaveAllBtn->click();
  EXPECT_FALSE(ran_during);
  EXPECT_EQ(ui.ShownOf("message").size(), 1u);
  EXPECT_TRUE(form->isVisible());
}

}  // namespace
}  // namespace velkaron
