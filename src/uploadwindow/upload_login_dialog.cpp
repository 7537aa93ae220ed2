/*
 * Shows the login form and passes the user's actions to upload::LoginForm, which decides what
 * happens. Construction builds the widgets, connects the two buttons and loads the remembered
 * login. From then on the state lives in two flags: busy_ is true while an upload runs and makes
 * leaving and closing do nothing, and finished_ marks the end, after which neither an upload nor
 * the unload rule starts again. Leave, reject and a finishing upload meet in End.
 */
#include "uploadwindow/upload_login_dialog.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "upload/login_form.h"
#include "upload/upload_ui.h"

namespace pingfen::uploadwindow {
namespace {

// Returns an edit that the layout already manages; it gets its parent when that layout is put into
// the dialog's, so nobody deletes it by hand. Label and accessible name differ because the label
// carries spaces for alignment, as in "卡    号：" against "卡号".
QLineEdit* AddField(QFormLayout* layout, const char* label, const char* accessible_name) {
  auto* edit = new QLineEdit;
  edit->setAccessibleName(QString::fromUtf8(accessible_name));
  auto* caption = new QLabel(QString::fromUtf8(label));
  caption->setBuddy(edit);
  layout->addRow(caption, edit);
  return edit;
}

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

UploadLoginDialog::UploadLoginDialog(upload::LoginForm& form, upload::UploadUi& ui, QWidget* parent)
    : QDialog(parent), form_(form), ui_(ui) {
  // The widgets are private, so code outside finds them by these object names with findChild; a
  // changed name breaks such lookups, as in the tests.
  setObjectName("frmLogin");
  setWindowTitle(QString::fromUtf8("上传成绩"));
  setAccessibleName(QString::fromUtf8("上传成绩"));

  auto* fields = new QFormLayout;
  card_number_ = AddField(fields, "卡    号：", "卡号");
  password_ = AddField(fields, "密    码：", "密码");
  id_number_ = AddField(fields, "证 件 号：", "证件号");
  card_number_->setObjectName("txtname");
  password_->setObjectName("txtpassword");
  id_number_->setObjectName("txtID");
  // Masks the display only; text() still returns the password as typed.
  password_->setEchoMode(QLineEdit::Password);

  upload_button_ = new QPushButton(QString::fromUtf8("上传成绩"));
  leave_button_ = new QPushButton(QString::fromUtf8("退  出"));
  upload_button_->setObjectName("cmdLoad");
  leave_button_->setObjectName("cmdback");
  upload_button_->setAccessibleName(QString::fromUtf8("上传成绩"));
  leave_button_->setAccessibleName(QString::fromUtf8("退出"));
  upload_button_->setDefault(true);
  connect(upload_button_, &QPushButton::clicked, this, &UploadLoginDialog::Upload);
  connect(leave_button_, &QPushButton::clicked, this, &UploadLoginDialog::Leave);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(upload_button_);
  buttons->addWidget(leave_button_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  // Runs last, since the edits must exist before they are filled. The remembered login has no part
  // in id_number_, which stays empty.
  upload::LoginEntries remembered = form_.Load();
  card_number_->setText(QString::fromStdString(remembered.card));
  password_->setText(QString::fromStdString(remembered.password));
}

void UploadLoginDialog::Upload() {
  if (busy_ || finished_) return;
  // Set before the call, because window messages may be handled while the upload waits, and a
  // close request among them must find the dialog busy.
  busy_ = true;
  upload_button_->setEnabled(false);
  leave_button_->setEnabled(false);
  // The order is card number, password, document number; the values are matched by position.
  upload::UploadAttempt attempt =
      form_.Upload({Text(card_number_), Text(password_), Text(id_number_)});
  // Cleared before End() can run below, and before the user can act on the dialog again.
  busy_ = false;
  upload_button_->setEnabled(true);
  leave_button_->setEnabled(true);
  switch (attempt.focus) {
    case upload::LoginField::kCard:
      card_number_->setFocus();
      break;
    case upload::LoginField::kPassword:
      password_->setFocus();
      break;
    case upload::LoginField::kId:
      id_number_->setFocus();
      break;
    case upload::LoginField::kNone:
      break;
  }
  // Comes last because it closes the dialog. When end_process is false the dialog stays open with
  // its entries for another try.
  if (attempt.end_process) End();
}

// The unload rule is left out here on purpose of the button: only reject() and closeEvent() apply
// it.
void UploadLoginDialog::Leave() {
  if (busy_) return;
  End();
}

// Marks the form as over before done() hides the dialog and makes a running exec() return.
void UploadLoginDialog::End() {
  finished_ = true;
  done(QDialog::Accepted);
}

void UploadLoginDialog::reject() {
  if (busy_) return;
  // closeEvent() may have applied the rule already and then arrives here through QDialog, so it is
  // skipped once finished_ is set.
  if (!finished_) form_.Unload();
  End();
}

void UploadLoginDialog::closeEvent(QCloseEvent* event) {
  if (busy_) {
    // Ignoring the event keeps the window open until the upload has returned.
    event->ignore();
    return;
  }
  if (!finished_) {
    form_.Unload();
    // Set here and not left to End(), because the base handler called below goes on to reject()
    // when the dialog is visible, and the rule must run once.
    finished_ = true;
  }
  QDialog::closeEvent(event);
}

}  // namespace pingfen::uploadwindow
