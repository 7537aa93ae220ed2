/*
 * Answers real message boxes from timers and checks what they showed and what QtUploadUi returned.
 * A box blocks its caller in a nested event loop, so the press has to be scheduled before the call
 * that opens the box. The last test feeds in markup and an oversized reply to check how outside
 * text is displayed.
 */
#include "uploadwindow/qt_upload_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>

namespace pingfen::uploadwindow {
namespace {

// Presses `button` of the message box once it is up; records its texts.
void PressWhenShown(QMessageBox::StandardButton button, QString* title, QString* text) {
  // A zero timer fires as soon as an event loop runs, which here is the box's own. The lambda
  // copies the pointers, not the strings, so the caller's title and text must still exist when it
  // fires.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    *title = box->windowTitle();
    *text = box->text();
    // The texts are read before this click, which closes the box and lets the blocked call return.
    box->button(button)->click();
  });
}

TEST(QtUploadUiTest, RetryAndCancelAnswerTheConnectionQuestion) {
  QtUploadUi ui;
  QString title, text;
  PressWhenShown(QMessageBox::Retry, &title, &text);
  EXPECT_TRUE(ui.AskRetry("连接服务器失败", "连接服务器"));
  EXPECT_EQ(title, QString::fromUtf8("连接服务器"));
  EXPECT_EQ(text, QString::fromUtf8("连接服务器失败"));
  // Each call serves one box, so the second question needs a press of its own.
  PressWhenShown(QMessageBox::Cancel, &title, &text);
  EXPECT_FALSE(ui.AskRetry("连接服务器失败", "连接服务器"));
}

TEST(QtUploadUiTest, MessagesShowTheirChineseTextAndTitle) {
  QtUploadUi ui;
  QString title, text;
  PressWhenShown(QMessageBox::Ok, &title, &text);
  ui.ShowMessage("成绩不及格，不符合上传条件，加油！", "验证");
  EXPECT_EQ(title, QString::fromUtf8("验证"));
  EXPECT_EQ(text, QString::fromUtf8("成绩不及格，不符合上传条件，加油！"));
}

// A service's "Exception" reply is shown as it came, but as plain text and
// bounded: markup stays literal, a megabyte shows a few thousand characters.
TEST(QtUploadUiTest, ServiceRepliesShowAsBoundedPlainText) {
  QtUploadUi ui;
  // If this were rendered as rich text, the tags would vanish and the link and image would become
  // active content.
  const std::string hostile =
      "<h1>Exception</h1><a href=\"http://example.invalid/\">x</a><img "
      "src=\"file:///etc/hostname\">";
  // 10 characters of prefix plus 1,048,576 times "e", far above the bound checked below.
  const std::string huge = "Exception " + std::string(1 << 20, 'e');
  for (const std::string& reply : {hostile, huge}) {
    // Starts at a value other than the expected one, so the check on PlainText cannot pass unless
    // the timer really read the box.
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    // Capturing by reference works because ShowMessage does not return before the box is answered,
    // while these locals are still alive.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      format = box->textFormat();
      text = box->text();
      box->button(QMessageBox::Ok)->click();
    });
    ui.ShowMessage(reply, "");
    EXPECT_EQ(format, Qt::PlainText);
    if (reply == hostile) {
      EXPECT_EQ(text, QString::fromStdString(hostile));
    } else {
      EXPECT_LT(text.size(), 5000);
      // U+2026, the ellipsis, marks that the text was cut.
      EXPECT_TRUE(text.endsWith(QChar(0x2026)));
    }
  }
}

}  // namespace
}  // namespace pingfen::uploadwindow
