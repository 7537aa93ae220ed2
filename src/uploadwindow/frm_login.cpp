/*
 * Builds the login window and turns its buttons and closing into calls on upload::LoginForm. The
 * constructor lays out the fields and fills them from Load; Upload sends their contents and acts
 * on the answer, which names a field to focus and says whether the form is over. busy_ blocks
 * leaving and closing while an upload runs, and finished_ keeps the unload rule from running after
 * the form has ended.
 */
#include "uploadwindow/frm_login.h"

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

// The widgets are created without a parent; the dialog becomes their owner once the field layout
// is added to the dialog's own layout. The buddy ties the caption to its edit, while the
// accessible name is given separately because the visible caption is padded with spaces.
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

frmLogin::frmLogin(upload::LoginForm& form, upload::UploadUi& ui, QWidget* parent)
    : QDialog(parent), form_(form), ui_(ui) {
  setObjectName("frmLogin");
  setWindowTitle(QString::fromUtf8("上传成绩"));
  setAccessibleName(QString::fromUtf8("上传成绩"));

  auto* fields = new QFormLayout;
  txtname = AddField(fields, "卡    号：", "卡号");
  txtpassword = AddField(fields, "密    码：", "密码");
  txtID = AddField(fields, "证 件 号：", "证件号");
  txtname->setObjectName("txtname");
  txtpassword->setObjectName("txtpassword");
  txtID->setObjectName("txtID");
  txtpassword->setEchoMode(QLineEdit::Password);

  cmdLoad = new QPushButton(QString::fromUtf8("上传成绩"));
  cmdback = new QPushButton(QString::fromUtf8("退  出"));
  cmdLoad->setObjectName("cmdLoad");
  cmdback->setObjectName("cmdback");
  cmdLoad->setAccessibleName(QString::fromUtf8("上传成绩"));
  cmdback->setAccessibleName(QString::fromUtf8("退出"));
  // Enter in a field then presses this button.
  cmdLoad->setDefault(true);
  connect(cmdLoad, &QPushButton::clicked, this, &frmLogin::Upload);
  connect(cmdback, &QPushButton::clicked, this, &frmLogin::Leave);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdLoad);
  buttons->addWidget(cmdback);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  // Only card number and password are filled in; the document number starts empty and has to be
  // typed.
  upload::LoginEntries remembered = form_.Load();
  txtname->setText(QString::fromStdString(remembered.card));
  txtpassword->setText(QString::fromStdString(remembered.password));
}

void frmLogin::Upload() {
  if (busy_ || finished_) return;
  // The upload may let window messages run before it returns, so the flag and the disabled buttons
  // must be in place before the call.
  busy_ = true;
  cmdLoad->setEnabled(false);
  cmdback->setEnabled(false);
  upload::UploadAttempt attempt = form_.Upload({Text(txtname), Text(txtpassword), Text(txtID)});
  busy_ = false;
  cmdLoad->setEnabled(true);
  cmdback->setEnabled(true);
  // The focus goes to the field the form names, so the user can correct it at once; kNone leaves
  // the focus alone.
  switch (attempt.focus) {
    case upload::LoginField::kCard:
      txtname->setFocus();
      break;
    case upload::LoginField::kPassword:
      txtpassword->setFocus();
      break;
    case upload::LoginField::kId:
      txtID->setFocus();
      break;
    case upload::LoginField::kNone:
      break;
  }
  if (attempt.end_process) End();
}

// Ends the form without calling Unload, unlike reject() and closeEvent().
void frmLogin::Leave() {
  if (busy_) return;
  End();
}

// finished_ is set before done() so that whatever done() triggers already sees the form as over.
// The dialog result is Accepted for closing too, so it does not tell the ways out apart.
void frmLogin::End() {
  finished_ = true;
  done(QDialog::Accepted);
}

void frmLogin::reject() {
  if (busy_) return;
  if (!finished_) form_.Unload();
  End();
}

void frmLogin::closeEvent(QCloseEvent* event) {
  if (busy_) {
    event->ignore();
    return;
  }
  if (!finished_) {
    form_.Unload();
    // For a visible dialog QDialog::closeEvent calls reject(), which would run Unload a second
    // time if the flag were not set by now.
    finished_ = true;
  }
  QDialog::closeEvent(event);
}

}  // namespace pingfen::uploadwindow
