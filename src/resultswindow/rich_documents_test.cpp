/*
 * Checks how stored texts become document text and formats: plain and RTF input, code page choice,
 * the cut at the character limit, marker replacement and option assembly. Each test first calls
 * TestApp, because text documents need a running application for their fonts, then fills a fresh
 * QTextDocument and reads the result back. Text is compared through toPlainText, formats through
 * FormatAt.
 */
#include "resultswindow/rich_documents.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>

#include "results/question_detail.h"
#include "resultswindow/testing/test_app.h"

namespace pingfen::resultswindow {
namespace {

// The cursor returned by find selects the match and stands at its end, and charFormat describes
// the character before the cursor. The result is therefore the format of the match's last
// character, or an empty format when the text is absent.
QTextCharFormat FormatAt(QTextDocument& doc, const QString& text) {
  QTextCursor found = doc.find(text);
  return found.isNull() ? QTextCharFormat() : found.charFormat();
}

TEST(FillDocument, StoredTextsThroughTheRichTextReader) {
  resultswindow::testing::TestApp();
  const struct {
    const char* code_page;
    std::string stored;
    QString shown;
  } cases[] = {
      {"GB18030", "plain 文本\r\nline", "plain 文本\nline"},
      {"GB18030", R"({\rtf1\ansi \b bold\b0  thin})", "bold thin"},
      // \'hh bytes of a document without \ansicpg follow the setting.
      {"GB18030", R"({\rtf1\ansi \'d6\'d0\'ce\'c4})", "中文"},
      {"BIG5", R"({\rtf1\ansi \'a4\'a4})", "中"},
      // The document's own code page wins over the setting.
      {"BIG5", R"({\rtf1\ansi\ansicpg936 \'d6\'d0})", "中"},
      // Broken input shows what it can.
      {"GB18030", R"({\rtf1\ansi ok{\b)", "ok"},
  };
  for (const auto& c : cases) {
    QTextDocument doc;
    FillDocument(doc, c.stored, PaneTextOptions(c.code_page));
    EXPECT_EQ(doc.toPlainText(), c.shown) << c.stored;
  }
  QTextDocument doc;
  FillDocument(doc, R"({\rtf1\ansi \b bold\b0  thin})", PaneTextOptions("GB18030"));
  EXPECT_EQ(FormatAt(doc, "bold").fontWeight(), QFont::Bold);
  EXPECT_EQ(FormatAt(doc, "thin").fontWeight(), QFont::Normal);
}

TEST(FillDocument, AHugeTextIsCutAtOneLimit) {
  resultswindow::testing::TestApp();
  // Both texts hold 1,048,576 characters against a limit of 65,536, so the plain and the RTF path
  // each have to cut.
  for (const std::string& stored :
       {std::string(1 << 20, 'x'), "{\\rtf1\\ansi " + std::string(1 << 20, 'y') + "}"}) {
    QTextDocument doc;
    FillDocument(doc, stored, PaneTextOptions("GB18030"));
    const QString text = doc.toPlainText();
    // The one extra character is the ellipsis: 65,536 + 1 = 65,537.
    EXPECT_EQ(text.size(), kMaxShownCharacters + 1) << stored.substr(0, 12);
    EXPECT_TRUE(text.endsWith(QChar(0x2026)));
  }
}

TEST(RichDocuments, UserMarkerAndOptionsKeepTheirFormats) {
  resultswindow::testing::TestApp();
  QTextDocument title;
  FillDocument(title, R"({\rtf1\ansi {\i open %user%a.doc}})", PaneTextOptions("GB18030"));
  ASSERT_TRUE(ReplaceFirstUserMarker(title, "/exam/"));
  // The first call replaced the only marker, so a second one finds nothing and must leave the text
  // alone.
  EXPECT_FALSE(ReplaceFirstUserMarker(title, "/exam/"));
  EXPECT_EQ(title.toPlainText(), "open /exam/a.doc");
  EXPECT_TRUE(FormatAt(title, "/exam/").fontItalic());

  QTextDocument options;
  UnionChoices(options, {{"A、", R"({\rtf1\ansi \b first})", true}, {"B、", "乙", false}},
               PaneTextOptions("GB18030"));
  EXPECT_TRUE(options.toPlainText().startsWith("A、first"));
  const QTextCharFormat marked = FormatAt(options, "first");
  EXPECT_EQ(marked.fontWeight(), QFont::Bold);  // the option's own format stays
  EXPECT_EQ(marked.foreground().color(), kMarkedOptionColour);
  EXPECT_DOUBLE_EQ(marked.fontPointSize(), kChoicePointSize);
  EXPECT_EQ(FormatAt(options, "乙").foreground().color(), QColor(Qt::black));
}

}  // namespace
}  // namespace pingfen::resultswindow
