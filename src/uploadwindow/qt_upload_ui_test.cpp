#include "uploadwindow/qt_upload_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>

#include "uploadwindow/testing/qt_app.h"

namespace pingfen::uploadwindow {
namespace {

using testing::App;

// Presses `button` of the message box once it is up; records its texts.
void PressWhenShown(QMessageBox::StandardButton button, QString* title, QString* text) {
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    *title = box->windowTitle();
    *text = box->text();
    box->button(button)->click();
  });
}

TEST(QtUploadUiTest, RetryAndCancelAnswerTheConnectionQuestion) {
  App();
  QtUploadUi ui;
  QString title, text;
  PressWhenShown(QMessageBox::Retry, &title, &text);
  EXPECT_TRUE(ui.AskRetry("连接服务器失败", "连接服务器"));
  EXPECT_EQ(title, QString::fromUtf8("连接服务器"));
  EXPECT_EQ(text, QString::fromUtf8("连接服务器失败"));
  PressWhenShown(QMessageBox::Cancel, &title, &text);
  EXPECT_FALSE(ui.AskRetry("连接服务器失败", "连接服务器"));
}

TEST(QtUploadUiTest, MessagesShowTheirChineseTextAndTitle) {
  App();
  QtUploadUi ui;
  QString title, text;
  PressWhenShown(QMessageBox::Ok, &title, &text);
  ui.ShowMessage("成绩不及格，不符合上传条件，加油！", "验证");
  EXPECT_EQ(title, QString::fromUtf8("验证"));
  EXPECT_EQ(text, QString::fromUtf8("成绩不及格，不符合上传条件，加油！"));
}

}  // namespace
}  // namespace pingfen::uploadwindow
