// An UploadUi for tests: records every message box, answers Retry/Cancel
// from a script and runs a scripted action when the login form opens.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "upload/login_form.h"
#include "upload/upload_ui.h"

namespace pingfen::upload::testing {

struct ShownMessage {
  std::string text;
  std::string title;
  friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

class FakeUploadUi : public UploadUi {
 public:
  void ShowMessage(const std::string& text, const std::string& title) override {
    messages.push_back({text, title});
  }
  bool AskRetry(const std::string& text, const std::string& title) override {
    retry_questions.push_back({text, title});
    if (retry_answers.empty()) return false;
    bool answer = retry_answers.front();
    retry_answers.erase(retry_answers.begin());
    return answer;
  }
  void ShowLoginForm(LoginForm& form) override {
    ++login_forms_shown;
    if (on_login) on_login(form);
  }
  void Yield() override { ++yields; }

  std::vector<ShownMessage> messages;
  std::vector<ShownMessage> retry_questions;
  std::vector<bool> retry_answers;  // consumed in order; Cancel when empty
  std::function<void(LoginForm&)> on_login;
  int login_forms_shown = 0;
  int yields = 0;
};

}  // namespace pingfen::upload::testing
