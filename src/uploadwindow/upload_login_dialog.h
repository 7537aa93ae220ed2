// UploadLoginDialog, the login form of the score upload ("上传成绩"): card number,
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

class UploadLoginDialog : public QDialog {
  Q_OBJECT

 public:
  // Fills the fields from the remembered login (form load).
  UploadLoginDialog(upload::LoginForm& form, upload::UploadUi& ui, QWidget* parent = nullptr);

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
  QLineEdit* card_number_ = nullptr;      // txtname
  QLineEdit* password_ = nullptr;         // txtpassword
  QLineEdit* id_number_ = nullptr;        // txtID
  QPushButton* upload_button_ = nullptr;  // cmdLoad
  QPushButton* leave_button_ = nullptr;   // cmdback
  bool finished_ = false;
  bool busy_ = false;
};

}  // namespace pingfen::uploadwindow
