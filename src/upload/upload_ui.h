// What the score upload asks of the user interface: message boxes, the
// Retry/Cancel question, the login form and a moment for the window to
// repaint. The Qt windows implement it; tests script it.
#pragma once

#include <string>

namespace pingfen::upload {

class LoginForm;

class UploadUi {
 public:
  virtual ~UploadUi() = default;
  // A message box; an empty title shows none.
  virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
  // A Retry/Cancel box: true for Retry.
  virtual bool AskRetry(const std::string& text, const std::string& title) = 0;
  // Shows the login form over `form` and returns when the form is closed
  // (every way out of it ends the process).
  virtual void ShowLoginForm(LoginForm& form) = 0;
  // Lets the window system repaint: called after the pause that follows
  // closing the exam window and every few tens of milliseconds while a
  // service is being waited for. User input waits until the work is done.
  virtual void Yield() {}
};

}  // namespace pingfen::upload
