// The score upload's user interface on Qt Widgets: message boxes, the
// Retry/Cancel question and the login form, over a parent window.
#pragma once

#include "upload/upload_ui.h"

class QWidget;

namespace pingfen::uploadwindow {

class QtUploadUi : public upload::UploadUi {
 public:
  explicit QtUploadUi(QWidget* parent = nullptr) : parent_(parent) {}

  void ShowMessage(const std::string& text, const std::string& title) override;
  bool AskRetry(const std::string& text, const std::string& title) override;
  // Runs UploadLoginDialog modally.
  void ShowLoginForm(upload::LoginForm& form) override;
  // Repaints without taking user input, so nothing is pressed twice.
  void Yield() override;

 private:
  QWidget* parent_;
};

}  // namespace pingfen::uploadwindow
