// frmLogin, the login form of the score upload ("上传成绩"): card number,
// password and identity-document number, "上传成绩" and "退  出". A thin
// view over upload::LoginForm, which does the work.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace pingfen::upload {
class LoginForm;
class UploadUi;
}  // namespace pingfen::upload

namespace pingfen::uploadwindow {

class frmLogin : public QDialog {
  Q_OBJECT

 public:
  // Fills the fields from the remembered login (form load).
  frmLogin(upload::LoginForm& form, upload::UploadUi& ui, QWidget* parent = nullptr);

  QLineEdit* txtname = nullptr;
  QLineEdit* txtpassword = nullptr;
  QLineEdit* txtID = nullptr;
  QPushButton* cmdLoad = nullptr;
  QPushButton* cmdback = nullptr;

  // True once the form is over: a counted upload, "退  出" or closing.
  bool Finished() const { return finished_; }

  // Closing by the window's close box or Esc: the unload rule, then the end.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Upload();
  void Leave();
  void End();

  upload::LoginForm& form_;
  upload::UploadUi& ui_;
  bool finished_ = false;
  bool busy_ = false;
};

}  // namespace pingfen::uploadwindow
