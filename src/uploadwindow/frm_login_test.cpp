/*
 * Drives frmLogin through its public widgets, without an event loop of its own, against a real
 * LoginForm and the fixture's recording user interface. The tests cover the remembered login, a
 * refused empty field, a counted upload and the two ways out. Whether answer.doc still exists
 * afterwards shows if the unload rule was applied.
 */
#include "uploadwindow/frm_login.h"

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
#include "uploadwindow/testing/qt_app.h"

namespace pingfen::uploadwindow {
namespace {

using upload::testing::ShownMessage;

using testing::App;

// Members are built in declaration order, and form takes service, so service must stay declared
// first. App() runs in the constructor body, before a test body creates its first widget, which Qt
// requires.
class FrmLoginTest : public upload::testing::UploadFixture {
 protected:
  FrmLoginTest() : service(Services()), form(run, service, ui) { App(); }

  upload::UploadServices service;
  upload::LoginForm form;
};

TEST_F(FrmLoginTest, ShowsTheRememberedLoginWithEveryTextNamedForScreenReaders) {
  // Stored before the dialog exists, because the constructor reads the remembered login just once.
  upload::StoreLogin(platform, settings, log, "A100", "pwA");
  frmLogin dialog(form, ui);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("上传成绩"));
  EXPECT_EQ(dialog.txtname->text(), "A100");
  EXPECT_EQ(dialog.txtpassword->text(), "pwA");
  EXPECT_EQ(dialog.txtpassword->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(dialog.txtID->text().isEmpty());
  for (QWidget* widget :
       {static_cast<QWidget*>(dialog.txtname), static_cast<QWidget*>(dialog.txtID),
        static_cast<QWidget*>(dialog.txtpassword), static_cast<QWidget*>(dialog.cmdLoad),
        static_cast<QWidget*>(dialog.cmdback)}) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    // ASSERT, not EXPECT, since the next line dereferences the pointer.
    ASSERT_NE(accessible, nullptr);
    EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
        << widget->objectName().toStdString();
  }
  EXPECT_EQ(dialog.cmdback->text(), QString::fromUtf8("退  出"));
}

TEST_F(FrmLoginTest, AnEmptyFieldIsRefusedWithTheFocusPutIntoIt) {
  frmLogin dialog(form, ui);
  dialog.txtname->setText("A100");
  dialog.txtpassword->setText("pwA");
  // click() calls the slot directly, so the message and the focus can be checked on the next
  // lines. The document number was left empty on purpose.
  dialog.cmdLoad->click();
  EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{"身份证号不能为空", "验证"}}));
  // The dialog is never shown, so no widget has the real keyboard focus; focusWidget() still
  // reports the child that last asked for it.
  EXPECT_EQ(dialog.focusWidget(), dialog.txtID);
  EXPECT_FALSE(dialog.Finished());
}

TEST_F(FrmLoginTest, ACountedUploadEndsTheForm) {
  // The stub gives the same reply to each request; "Finish1" leads to the message that one more
  // upload is still needed.
  upload::testing::SoapStub service_stub(
      [](const upload::testing::StubRequest&) { return upload::testing::StubResult("Finish1"); });
  // The address must be set before the click that starts the upload.
  wsdl_location = service_stub.WsdlUrl();
  frmLogin dialog(form, ui);
  dialog.txtname->setText("A100");
  dialog.txtpassword->setText("pwA");
  dialog.txtID->setText("ID-A");
  dialog.cmdLoad->click();
  EXPECT_TRUE(dialog.Finished());
  EXPECT_EQ(ui.messages, (std::vector<ShownMessage>{{"上传成功，还需上传1次笔试分数!", "验证"}}));
  EXPECT_FALSE(ExamineeFile("answer.doc"));
}

// Uses the same score as the closing test below, so the way out alone makes the difference: here
// answer.doc stays, there it is gone.
TEST_F(FrmLoginTest, LeavingEndsTheFormWithoutTheUnloadRule) {
  run.earned_score_total = 100.0f;
  frmLogin dialog(form, ui);
  dialog.cmdback->click();
  EXPECT_TRUE(dialog.Finished());
  EXPECT_TRUE(ExamineeFile("answer.doc"));
}

TEST_F(FrmLoginTest, ClosingTheFormAppliesTheUnloadRule) {
  run.earned_score_total = 100.0f;
  frmLogin dialog(form, ui);
  // Shown first so that close() takes the route of a visible window: closeEvent, and from
  // QDialog's handler on to reject().
  dialog.show();
  dialog.close();
  EXPECT_TRUE(dialog.Finished());
  EXPECT_FALSE(ExamineeFile("answer.doc"));
}

}  // namespace
}  // namespace pingfen::uploadwindow
