/*
 * Carries the upload's requests to the user over to Qt, with parent_ as the owner of what it
 * opens. The message boxes and the login form block until the user answers, so the upload logic
 * can call them as plain functions.
 */
#include "uploadwindow/qt_upload_ui.h"

#include <QMessageBox>

#include "uploadwindow/upload_login_dialog.h"
#include "windowtext/event_yield.h"
#include "windowtext/outside_text.h"

namespace pingfen::uploadwindow {

// A service's reply is shown as it came ("Exception" replies): outside text.
void QtUploadUi::ShowMessage(const std::string& text, const std::string& title) {
  windowtext::ShowTextBox(QMessageBox::Information, QString::fromStdString(title),
                          windowtext::FromOutsideUtf8(text), QMessageBox::Ok, parent_);
}

// Only Retry gives true; Cancel, or closing the box, ends the retrying.
bool QtUploadUi::AskRetry(const std::string& text, const std::string& title) {
  return windowtext::ShowTextBox(QMessageBox::Warning, QString::fromStdString(title),
                                 windowtext::FromOutsideUtf8(text),
                                 QMessageBox::Retry | QMessageBox::Cancel, parent_,
                                 QMessageBox::Retry) == QMessageBox::Retry;
}

// exec() returns once the dialog has ended, so the dialog can live on the stack. Its result is
// dropped, as it is Accepted however the form was left.
void QtUploadUi::ShowLoginForm(upload::LoginForm& form) {
  UploadLoginDialog dialog(form, *this, parent_);
  dialog.exec();
}

void QtUploadUi::Yield() { windowtext::YieldExceptUserInput(); }

}  // namespace pingfen::uploadwindow
