/*
 * Checks the document edits on real QTextDocuments: each case loads a short RTF or plain text
 * through LoadRichText, applies one edit, then reads the text and formats back from the fragments
 * or from a cursor that find() returns. The cases cover replacing a marker, changing the font,
 * keeping the blocks laid out and joining documents with their pictures.
 */
#include "richtext/document_edit.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QUrl>

#include "richtext/rich_text.h"

namespace pingfen::richtext {
namespace {

// A string that does not start with the RTF signature is loaded as plain UTF-8, so the cases can
// use either kind.
std::unique_ptr<QTextDocument> Loaded(std::string_view stored) {
  auto doc = std::make_unique<QTextDocument>();
  LoadRichText(stored, *doc, RichTextOptions("GB18030"));
  return doc;
}

// Calls `check` with the character format of every character.
template <typename Check>
void ForEachCharacter(const QTextDocument& doc, Check check) {
  // A fragment is a stretch of text in one format, so the check runs once per stretch, and an
  // empty paragraph gives no call at all.
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      check(it.fragment().text(), it.fragment().charFormat());
}

TEST(ReplaceFirst, ReplacesOnlyTheFirstMarkerAndKeepsItsFormat) {
  auto doc = Loaded("{\\rtf1 文件夹{\\b %user%}中的%user%}");
  EXPECT_TRUE(ReplaceFirst(*doc, u"%user%"_qs, u"/home/ks/1001/"_qs));
  EXPECT_EQ(doc->toPlainText(), u"文件夹/home/ks/1001/中的%user%"_qs);
  QTextCursor replaced = doc->find(u"/home/ks/1001/"_qs);
  // charFormat() describes the character before the cursor's position, here the last one of the
  // replacement, so the bold group's format must have passed to the inserted text.
  EXPECT_EQ(replaced.charFormat().fontWeight(), QFont::Bold);

  auto without = Loaded("no marker %USER% here");
  EXPECT_FALSE(ReplaceFirst(*without, u"%user%"_qs, u"x"_qs));  // case matters
  EXPECT_EQ(without->toPlainText(), u"no marker %USER% here"_qs);
  EXPECT_FALSE(ReplaceFirst(*without, QString(), u"x"_qs));
}

TEST(SetDocumentFont, ChangesEveryCharacterAndTheDefault) {
  auto doc = Loaded(
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\f0\\fs40 big {\\cf1\\b red bold}\\par\\par last}");
  SetDocumentFont(*doc, {u"宋体"_qs, 10.5, QColor(0, 0, 255)});
  int fragments = 0;
  ForEachCharacter(*doc, [&](const QString& text, const QTextCharFormat& format) {
    ++fragments;
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{u"宋体"_qs}) << text.toStdString();
    EXPECT_DOUBLE_EQ(format.fontPointSize(), 10.5) << text.toStdString();
    EXPECT_EQ(format.foreground().color(), QColor(0, 0, 255)) << text.toStdString();
  });
  // "big ", "red bold" and "last" are three stretches; the empty paragraph between the two \par
  // adds none.
  EXPECT_GE(fragments, 3);
  EXPECT_EQ(doc->find(u"bold"_qs).charFormat().fontWeight(), QFont::Bold);  // not named: kept
  EXPECT_DOUBLE_EQ(doc->defaultFont().pointSizeF(), 10.5);

  // Size only: colours stay.
  auto sized = Loaded("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 red}");
  SetDocumentFont(*sized, {std::nullopt, 10.0, std::nullopt});
  EXPECT_EQ(sized->find(u"red"_qs).charFormat().foreground().color(), QColor(255, 0, 0));
  EXPECT_DOUBLE_EQ(sized->find(u"red"_qs).charFormat().fontPointSize(), 10.0);
}

TEST(SetDocumentFont, LeavesEveryBlockLaidOut) {
  // One plain and one RTF text, because the loader fills the document in a different way for each.
  for (const char* stored : {"第2题 演示题 /exam/", "{\\rtf1\\ansi 第1题 /exam/\\par second}"}) {
    auto doc = Loaded(stored);
    doc->setTextWidth(300);
    doc->size();  // laid out once, as a shown pane is
    SetDocumentFont(*doc, {std::nullopt, 10.0, std::nullopt});
    doc->size();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
      ASSERT_NE(block.layout(), nullptr);
      EXPECT_GT(block.layout()->lineCount(), 0) << stored << ": " << block.text().toStdString();
    }
  }
}

TEST(AppendDocument, AppendsTextFormatsAndPictures) {
  // A picture of three by two pixels is encoded to PNG in memory and put into the RTF as hex
  // digits.
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::green);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "png");
  auto option = Loaded("{\\rtf1 {\\b content}{\\pict\\pngblip " + png.toHex().toStdString() + "}}");

  QTextDocument target;
  LoadRichText("A、", target, RichTextOptions("GB18030"));
  AppendDocument(target, *option);
  // The leading newline makes an empty first paragraph, which joins the end of the target, so B
  // starts on a line of its own.
  AppendDocument(target, *Loaded("\nB、second"));
  // U+FFFC is the character that holds a picture's place in the text.
  EXPECT_EQ(target.toPlainText(), u"A、content\uFFFC\nB、second"_qs);
  EXPECT_EQ(target.find(u"content"_qs).charFormat().fontWeight(), QFont::Bold);

  QString picture;
  ForEachCharacter(target, [&](const QString&, const QTextCharFormat& format) {
    if (format.isImageFormat()) picture = format.toImageFormat().name();
  });
  // The name is taken from the target's own format and looked up in the target, which shows that
  // the image data came along.
  ASSERT_FALSE(picture.isEmpty());
  EXPECT_EQ(target.resource(QTextDocument::ImageResource, QUrl(picture)).value<QImage>().size(),
            QSize(3, 2));
}

}  // namespace
}  // namespace pingfen::richtext
