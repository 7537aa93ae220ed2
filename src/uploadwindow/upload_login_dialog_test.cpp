/*
 * Exercises UploadLoginDialog from outside, finding its private widgets by object name and
 * clicking them. The fixture provides the settings, the examinee's files and a user interface that
 * records messages instead of showing them; a stub stands in for the service where an upload has
 * to succeed. The results are read from Finished(), the recorded messages and the presence of
 * answer.doc.
 */
#include "uploadwindow/upload_login_dialog.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>

#include "upload/login_form.h"
#include "upload/login_store.h"
#include "upload/testing/soap_stub.h"
#include "upload/testing/upload_fixture.h"

namespace pingfen::uploadwindow {
namespace {

using upload::testing::ShownMessage;

// The dialog's widgets, found by the object names a screen reader sees.
QLineEdit* Field(UploadLoginDialog& dialog, const char* name) {
  // findChild returns null for an unknown name or another widget type. EXPECT reports which name
  // was missing, but the null is still returned to the caller.
  auto* field = dialog.findChild<QLineEdit*>(QString::fromUtf8(name));
  EXPECT_NE(field, nullptr) << name;
  return field;
}

QPushButton* Button(UploadLoginDialog& dialog, const char* name) {
  auto* button = dialog.findChild<QPushButton*>(QString::fromUtf8(name));
  EXPECT_NE(button, nullptr) << name;
  return button;
}

// form is built from service, so service has to be declared before it; swapping the two would hand
// over an object not yet constructed.
class UploadLoginDialogTest : public upload::testing::UploadFixture {
 protected:
  UploadLoginDialogTest() : service(Services()), form(run, service, ui) {}

  upload::UploadServices service;
  upload::LoginForm form;
};

TEST_F(UploadLoginDialogTest, ShowsTheRememberedLoginWithEveryTextNamedForScreenReaders) {
  // Has to come before the dialog, which reads the stored login in its constructor and not again.
  upload::StoreLogin(platform, settings, log, "A100", "pwA");
  UploadLoginDialog dialog(form, ui);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("上传成绩"));
  EXPECT_EQ(Field(dialog, "txtname")->text(), "A100");
  EXPECT_EQ(Field(dialog, "txtpassword")->text(), "pwA");
  EXPECT_EQ(Field(dialog, "txtpassword")->echoMode(), QLineEdit::Password);
  // The document number is not part of what was stored.
  EXPECT_TRUE(Field(dialog, "txtID")->text().isEmpty());
  for (QWidget* widget : {static_cast<QWidget*>(Field(dialog, "txtname")),
                          static_cast<QWidget*>(Field(dialog, "txtID")),
                          static_cast<QWidget*>(Field(dialog, "txtpassword")),
                          static_cast<QWidget*>(Button(dialog, "cmdLoad")),
                          static_cast<QWidget*>(Button(dialog, "cmdback"))}) {
    // Asks Qt's accessibility layer, the source screen readers use, instead of the widget's
    // property. The password edit is included, since its masked content says nothing about its
    // purpose.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
        << widget->objectName().toStdString();
  }
  EXPECT_EQ(Button(dialog, "cmdback")->text(), QString::fromUtf8("退  出"));
}

TEST_F(UploadLoginDialogTest, AnEmptyFieldIsRefusedWithTheFocusPutIntoIt) {
  UploadLoginDialog dialog(form, ui);
  Field(dialog, "txtname")->setText("A100");
  Field(dialog, "txtpassword")->setText("pwA");
  // Card number and password are filled, so the document number is the one field left to refuse.
  // The slot has finished when click() returns.
  Button(dialog, "cmdLoad")->click();
  EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{"身份证号不能为空", "验证"}}));
  // Works without showing the dialog: focusWidget() remembers the child that last called
  // setFocus(), even when the window is not active.
  EXPECT_EQ(dialog.focusWidget(), Field(dialog, "txtID"));
  EXPECT_FALSE(dialog.Finished());
}

TEST_F(UploadLoginDialogTest, ACountedUploadEndsTheForm) {
  // Each request gets "Finish1", which the form reports as a success with one upload still to go.
  // That already counts, so the dialog ends.
  upload::testing::SoapStub service_stub(
      [](const upload::testing::StubRequest&) { return upload::testing::StubResult("Finish1"); });
  wsdl_location = service_stub.WsdlUrl();
  UploadLoginDialog dialog(form, ui);
  Field(dialog, "txtname")->setText("A100");
  Field(dialog, "txtpassword")->setText("pwA");
  Field(dialog, "txtID")->setText("ID-A");
  Button(dialog, "cmdLoad")->click();
  EXPECT_TRUE(dialog.Finished());
  EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{"上传成功，还需上传1次笔试分数!", "验证"}}));
  // After a counted upload the answer file is expected to be gone.
  EXPECT_FALSE(ExamineeFile("answer.doc"));
}

TEST_F(UploadLoginDialogTest, LeavingEndsTheFormWithoutTheUnloadRule) {
  // The closing test below sets the same score, so the two differ only in how the form is left.
  run.earned_score_total = 100.0f;
  UploadLoginDialog dialog(form, ui);
  Button(dialog, "cmdback")->click();
  EXPECT_TRUE(dialog.Finished());
  // The file survives, which shows that the button does not go through Unload().
  EXPECT_TRUE(ExamineeFile("answer.doc"));
}

TEST_F(UploadLoginDialogTest, ClosingTheFormAppliesTheUnloadRule) {
  run.earned_score_total = 100.0f;
  UploadLoginDialog dialog(form, ui);
  // A visible dialog makes close() pass through closeEvent() and then reject(), the path on which
  // the rule could otherwise be applied twice.
  dialog.show();
  dialog.close();
  EXPECT_TRUE(dialog.Finished());
  EXPECT_FALSE(ExamineeFile("answer.doc"));
}

}  // namespace
}  // namespace pingfen::uploadwindow
