#include "windowtext/outside_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <string>

namespace pingfen::windowtext {
namespace {

QLabel* TextLabel(QMessageBox& box) { return box.findChild<QLabel*>("qt_msgbox_label"); }

const QString kEllipsis = QString(QChar(0x2026));

// A service reply that Qt's rich-text guess would render as a heading, a
// link and a picture.
const char kHostile[] =
    "<h1>Exception</h1><a href=\"http://example.invalid/\">点这里</a>"
    "<img src=\"file:///etc/hostname\"><b>&amp;</b>";

TEST(OutsideTextTest, MarkupStaysLiteralInBoxesAndLabels) {
  const QString hostile = QString::fromUtf8(kHostile);
  std::unique_ptr<QMessageBox> box = MakeTextBox(QMessageBox::Information, "验证", hostile);
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  ASSERT_NE(TextLabel(*box), nullptr);
  EXPECT_EQ(TextLabel(*box)->textFormat(), Qt::PlainText);
  EXPECT_EQ(TextLabel(*box)->text(), hostile);
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("验证"));

  QLabel label;
  SetPlainLabelText(label, hostile);
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  EXPECT_EQ(label.text(), hostile);
}

// The "Exception" reply of a megabyte in one unbroken line: what shows is a
// few thousand characters ending in "…", in lines a box can wrap.
TEST(OutsideTextTest, MegabyteReplyIsBoundedAndWrapped) {
  const std::string reply = "Exception:" + std::string(1 << 20, 'x');
  std::unique_ptr<QMessageBox> box =
      MakeTextBox(QMessageBox::Information, "", FromOutsideUtf8(reply));
  const QString shown = box->text();
  EXPECT_TRUE(shown.startsWith("Exception:xxx"));
  EXPECT_TRUE(shown.endsWith(kEllipsis));
  EXPECT_EQ(QString(shown).remove('\n').size(), kMaxShownCharacters + 1);
  for (const QString& line : shown.split('\n')) EXPECT_LE(line.size(), kMaxUnbrokenRun + 1);
  EXPECT_TRUE(TextLabel(*box)->wordWrap());
  box->show();
  QApplication::processEvents();
  // Narrower than any screen (Qt keeps a message box within its screen only
  // for text it can break).
  EXPECT_LT(box->width(), 1200);
  box->close();
}

TEST(OutsideTextTest, ShownTextCutsAndBreaksOnlyWhereNeeded) {
  const QString han = QString::fromUtf8("汉");
  const QString clef = QString::fromUtf8("𝄞");  // two UTF-16 units
  const QString words = QString("word ").repeated(30);
  struct Case {
    const char* what;
    QString text;
    QString shown;
  } cases[] = {
      {"short", QString::fromUtf8("卡号、密码或证件号错误!"),
       QString::fromUtf8("卡号、密码或证件号错误!")},
      {"words wrap by themselves", words, words},
      {"exactly the limit", han.repeated(kMaxShownCharacters),
       [&] {
         QString s;
         for (int i = 0; i < kMaxShownCharacters / kMaxUnbrokenRun; ++i) {
           if (i) s += '\n';
           s += han.repeated(kMaxUnbrokenRun);
         }
         return s;
       }()},
      {"a long run", QString(kMaxUnbrokenRun + 5, 'a'),
       QString(kMaxUnbrokenRun, 'a') + '\n' + QString(5, 'a')},
      {"white space restarts the run", QString(kMaxUnbrokenRun, 'a') + ' ' + "b",
       QString(kMaxUnbrokenRun, 'a') + ' ' + "b"},
      {"no pair is split at the cut", QString(kMaxShownCharacters - 1, ' ') + clef,
       QString(kMaxShownCharacters - 1, ' ') + kEllipsis},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownText(c.text), c.shown) << c.what;
  }
  // A run of pairs breaks between pairs.
  const QString pairs = ShownText(clef.repeated(kMaxUnbrokenRun));
  for (const QString& line : pairs.split('\n')) {
    EXPECT_FALSE(line.front().isLowSurrogate());
    EXPECT_FALSE(line.back().isHighSurrogate());
  }
}

TEST(OutsideTextTest, Utf8IsConvertedOnlyAsFarAsItIsShown) {
  EXPECT_EQ(FromOutsideUtf8("上传成功"), QString::fromUtf8("上传成功"));
  EXPECT_EQ(FromOutsideUtf8(std::string("a\xff"
                                        "b",
                                        3)),
            QString("a") + QChar(0xFFFD) + "b");
  const std::string huge(10 << 20, 'y');
  const QString converted = FromOutsideUtf8(huge);
  EXPECT_LT(converted.size(), 5 * kMaxShownCharacters);
  EXPECT_GT(converted.size(), kMaxShownCharacters);  // so ShownText still shows the cut
  // Chinese, three bytes a character: still more than is shown.
  std::string chinese;
  for (int i = 0; i < 2 * kMaxShownCharacters; ++i) chinese += "错";
  EXPECT_TRUE(ShownText(FromOutsideUtf8(chinese)).endsWith(kEllipsis));
}

}  // namespace
}  // namespace pingfen::windowtext
