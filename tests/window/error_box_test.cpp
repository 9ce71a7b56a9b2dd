/*
 * Checks how errors reach the user: ErrorBoxText's full-stop rule, an error in the list's click
 * handler, and an exception escaping any widget's event handler. In each case the error is shown
 * through the UI services and the program carries on.
 */
#include <QEvent>
#include <QToolButton>
#include <stdexcept>

#include "form_fixture.h"
#include "window/application.h"

namespace velkaron {
namespace {

// A full stop is added only after a final character above '.' in character order, such as '/',
// letters, digits or Japanese. Text ending in '.', '!', ')' or a space is unchanged, and empty
// text stays empty.
TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"Disk full", "Disk full."},
      {"Error 7", "Error 7."},
      {"ファイルがありません", "ファイルがありません."},
      {"a/b", "a/b."},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},
      {"List index out of bounds (-1)", "List index out of bounds (-1)"},
      {"Trailing space ", "Trailing space "},
      {"", ""},
  };
  for (const auto& [message, text] : cases) EXPECT_EQ(ErrorBoxText(message), text) << message;
}

TEST_F(MainFormTest, ListClickWithoutASelectionShowsTheErrorBoxAndTheProgramCarriesOn) {
  Start(/*system_japanese=*/true);
  emit form->FileListBox->Click();
  const auto errors = ui.ShownOf("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].caption, "Velkaron");
  EXPECT_EQ(errors[0].text, "List index out of bounds (-1)");
  // The error stopped the handler part way, so Clear is not enabled.
  EXPECT_FALSE(form->OneClearBtn->isEnabled());  // the rest of the handler was skipped

  // The window still works normally after the error.
  ASSERT_TRUE(Drop({WritePdb("a.pdb")}));
  ClickEntry(0);
  EXPECT_TRUE(form->SaveOneBtn->isEnabled());
}

class ThrowingWidget : public QWidget {
 public:
  static constexpr QEvent::Type kThrow = QEvent::User;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == kThrow) throw std::runtime_error("Cannot open file");
    return QWidget::event(event);
  }
};

// Two throwing events are sent to show that dispatch goes on after the first. The UI services are
// reset to null afterwards so the application keeps no pointer to the local ui.
TEST(ErrorBox, AnErrorEscapingAnyEventHandlerIsShownAndEventsGoOn) {
  auto* app = static_cast<VelkaronApplication*>(QApplication::instance());
  ScriptedUiServices ui;
  app->SetUiServices(&ui);
  ThrowingWidget widget;
  QEvent boom(ThrowingWidget::kThrow);
  QApplication::sendEvent(&widget, &boom);
  QEvent again(ThrowingWidget::kThrow);
  QApplication::sendEvent(&widget, &again);
  app->SetUiServices(nullptr);

  const auto errors = ui.ShownOf("error");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].caption, "Velkaron");
  // The message ends in 'e', so it is shown with a full stop added.
  EXPECT_EQ(errors[0].text, "Cannot open file.");
}

}  // namespace
}  // namespace velkaron
