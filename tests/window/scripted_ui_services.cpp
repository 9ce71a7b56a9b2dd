/*
 * Implements the scripted dialog service for window tests. Each dialog appends a Shown record of
 * kind, text and caption to `shown`; some also keep their request, and each takes its answer
 * through Next from a queue for its kind. WarningOkCancel and ShowMessageBox share the one
 * `answers` queue, so a test queues their answers in the order those dialogs will appear. Beep and
 * ShowError only record. ShownOf filters the record by kind afterwards.
 */
#include "scripted_ui_services.h"

#include <gtest/gtest.h>

namespace velkaron {
namespace {

// Pops the front answer, so queued answers are used first in, first out. On an empty queue
// ADD_FAILURE marks the test failed but lets it go on, and `none` is returned as the dialog's
// cancelled result.
template <typename Answer>
Answer Next(std::deque<Answer>& queue, Answer none, const std::string& kind) {
  if (queue.empty()) {
    ADD_FAILURE() << "no answer queued for the " << kind << " dialog";
    return none;
  }
  Answer answer = queue.front();
  queue.pop_front();
  return answer;
}

}  // namespace

void ScriptedUiServices::Beep(BeepKind kind) {
  beeps.push_back(kind);
}

DialogAnswer ScriptedUiServices::WarningOkCancel(const std::string& text) {
  shown.push_back({"warning", text, "警告"});
  return Next(answers, DialogAnswer::kCancel, "warning");
}

DialogAnswer ScriptedUiServices::ShowMessageBox(const std::string& text, const std::string& caption,
                                                MessageButtons buttons) {
  shown.push_back({"message", text, caption});
  // An OK-only box takes no queued answer, so plain notices need none queued. Any other button set
  // takes the next entry of `answers`, the queue WarningOkCancel also uses.
  if (buttons == MessageButtons::kOk) return DialogAnswer::kOk;
  return Next(answers, DialogAnswer::kCancel, "message");
}

std::optional<std::string> ScriptedUiServices::SelectDirectory(const std::string& start,
                                                               const FolderChooserOptions&) {
  // The start folder is recorded as the text. The options are not looked at.
  shown.push_back({"folder", start, ""});
  return Next(folder_answers, std::optional<std::string>(), "folder");
}

std::vector<std::string> ScriptedUiServices::OpenFiles(const OpenFilesRequest& request) {
  shown.push_back({"open", request.initial_folder, request.title});
  open_requests.push_back(request);
  return Next(open_answers, std::vector<std::string>(), "open");
}

std::optional<std::string> ScriptedUiServices::SavePicture(const SavePictureRequest& request) {
  shown.push_back({"save", request.file_name, ""});
  save_requests.push_back(request);
  return Next(save_answers, std::optional<std::string>(), "save");
}

std::optional<Rgb> ScriptedUiServices::ChooseColour(Rgb initial) {
  // No text is recorded for this dialog; the initial colour is kept in colour_requests instead.
  shown.push_back({"colour", "", ""});
  colour_requests.push_back(initial);
  return Next(colour_answers, std::optional<Rgb>(), "colour");
}

void ScriptedUiServices::ShowError(const std::string& caption, const std::string& text) {
  shown.push_back({"error", text, caption});
}

std::vector<ScriptedUiServices::Shown> ScriptedUiServices::ShownOf(const std::string& kind) const {
  std::vector<Shown> of_kind;
  for (const Shown& s : shown) {
    if (s.kind == kind) of_kind.push_back(s);
  }
  return of_kind;
}

}  // namespace velkaron
