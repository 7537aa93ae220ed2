#include "uploadwindow/qt_upload_ui.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "uploadwindow/frm_login.h"

namespace pingfen::uploadwindow {

void QtUploadUi::ShowMessage(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Information, QString::fromStdString(title),
                  QString::fromStdString(text), QMessageBox::Ok, parent_);
  box.exec();
}

bool QtUploadUi::AskRetry(const std::string& text, const std::string& title) {
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Retry | QMessageBox::Cancel, parent_);
  box.setDefaultButton(QMessageBox::Retry);
  return box.exec() == QMessageBox::Retry;
}

void QtUploadUi::ShowLoginForm(upload::LoginForm& form) {
  frmLogin dialog(form, *this, parent_);
  dialog.exec();
}

void QtUploadUi::Yield() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace pingfen::uploadwindow
