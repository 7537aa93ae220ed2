/*
 * Loads short stored texts, both plain and RTF, through LoadRichText and checks the QTextDocument
 * that comes out. Tables of input and expected text mostly go through Read, which builds a
 * throwaway document per call; tests of formats and pictures keep their own document and question
 * it with FormatOf and Images. Picture data is encoded at run time by Filled, Encoded and Hex,
 * then spliced into the RTF. Limits and screen settings are varied on copies of kOptions, so the
 * tests share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <random>
#include <string>
#include <vector>

#include "richtext/rich_text.h"

namespace pingfen::richtext {
namespace {

// The fallback code page as the `AnsiCodePage` setting has it by default.
const RichTextOptions kOptions("GB18030");

// Returns the text with paragraphs split by \n, while a \line break stays U+2028 and a no-break
// space stays U+00A0. With toPlainText these would turn into \n and an ordinary space, and the
// table could not tell them apart.
QString Read(std::string_view stored, const RichTextOptions& options = kOptions) {
  QTextDocument doc;
  LoadRichText(stored, doc, options);
  // The raw text keeps line separators and no-break spaces apart.
  return doc.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// Character format of the first occurrence of `text` in the document.
QTextCharFormat FormatOf(const QTextDocument& doc, const QString& text) {
  // The search is for a substring, ignores case and stops at the first hit. Test documents must
  // therefore place a word before any longer word containing it: "bold" is found correctly only
  // because it precedes "unbold".
  QTextCursor found = doc.find(text);
  EXPECT_FALSE(found.isNull()) << text.toStdString();
  // After a find the cursor stands at the end of the match, so this is the format of the last
  // matched character. A null cursor yields an empty format, so the test goes on after the failure
  // above.
  return found.charFormat();
}

// Lists pictures in document order, one entry per picture. A picture occupies one character, and
// neighbours with equal formats merge into one fragment, so the fragment length is the number of
// pictures in it: two equal ones side by side give length 2 and two entries.
std::vector<QTextImageFormat> Images(const QTextDocument& doc) {
  std::vector<QTextImageFormat> images;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())  // equal pictures share a fragment
        for (int i = 0; i < it.fragment().length(); ++i)
          images.push_back(it.fragment().charFormat().toImageFormat());
  return images;
}

std::string Hex(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  // The buffer writes straight into `bytes` through the pointer, so `bytes` has to be declared
  // first and outlive it.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

QImage Filled(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels; filling it makes the encoded bytes the same on each
  // run.
  image.fill(Qt::red);
  return image;
}

// One table row: `stored` holds raw bytes as the loader receives them, `expected` the decoded
// UTF-16 text, and `name` labels a failure.
struct TextCase {
  const char* name;
  std::string stored;
  QString expected;
};

TEST(RichTextRead, TextOfSmallDocuments) {
  const std::vector<TextCase> cases = {
      {"plain text with CR LF", "第一行\r\n第二行\r第三行", u"第一行\n第二行\n第三行"_qs},
      {"plain text is not parsed", "{\\b not rtf}", u"{\\b not rtf}"_qs},
      {"paragraphs", "{\\rtf1\\ansi hello\\par world}", u"hello\nworld"_qs},
      {"line and tab", "{\\rtf1 a\\line b\\tab c}", u"a\u2028b\tc"_qs},
      {"escaped braces and backslash", "{\\rtf1 \\{x\\}\\\\}", u"{x}\\"_qs},
      {"hex bytes in the named code page", "{\\rtf1\\ansi\\ansicpg936 \\'bf\\'bc\\'ca\\'d4}",
       u"考试"_qs},
      {"hex bytes in the fallback code page", "{\\rtf1\\ansi \\'bf\\'bc}", u"考"_qs},
      {"western code page", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9}", u"café"_qs},
      {"font charset wins over the document code page",
       "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset134 "
       "\\'cb\\'ce\\'cc\\'e5;}}\\f1 \\'bf\\'bc\\f0 \\'e9}",
       u"考é"_qs},
      {"unicode with one stand-in", "{\\rtf1\\uc1\\u32771?\\u35797?}", u"考试"_qs},
      {"unicode with two stand-in bytes", "{\\rtf1\\uc2\\u32771\\'bf\\'bcX}", u"考X"_qs},
      {"unicode without stand-in", "{\\rtf1\\uc0\\u32771 X}", u"考X"_qs},
      {"negative unicode", "{\\rtf1\\u-3?}", u"\uFFFD"_qs},
      {"uc is scoped to its group", "{\\rtf1{\\uc0\\u32771}\\u32771?x}", u"考考x"_qs},
      {"surrogate pair", "{\\rtf1\\u-10179?\\u-8704?}", u"\U0001F600"_qs},
      {"lone surrogate", "{\\rtf1\\u-10179?x}", u"\uFFFDx"_qs},
      {"unknown starred destination skipped", "{\\rtf1 a{\\*\\foo hidden{\\b deeper}}b}", u"ab"_qs},
      {"unknown plain word keeps its text", "{\\rtf1 a{\\foo shown}b}", u"ashownb"_qs},
      {"header tables skipped",
       "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
       "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}body}",
       u"body"_qs},
      {"field shows its result", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}",
       u"link"_qs},
      {"text after the document ends", "{\\rtf1 in}out", u"in"_qs},
      {"raw UTF-8 text", "{\\rtf1 考试}", u"考试"_qs},
      {"raw code-page bytes", "{\\rtf1\\ansicpg936 \xbf\xbc}", u"考"_qs},
      {"symbols", "{\\rtf1 a\\~b\\-c\\emdash\\bullet}", u"a\u00A0bc\u2014\u2022"_qs},
      {"control word ends at its space only", "{\\rtf1\\b  two}", u" two"_qs},
  };
  for (const TextCase& c : cases) EXPECT_EQ(Read(c.stored), c.expected) << c.name;
}

// The demonstration player's question panel shows the plain text.
TEST(RichTextRead, PlainTextOfTheExamsQuestionTexts) {
  // In the editor sample the last \par opens an empty paragraph, hence the trailing \n, while the
  // raw line break before the closing brace adds nothing. In the truncated one, b4 is the first
  // half of a two-byte character, so it shows as U+FFFD.
  const std::vector<TextCase> cases = {
      {"plain text", "plain 文本 %user%", u"plain 文本 %user%"_qs},
      {"the exam's editor",
       "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
       "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 "
       "\\'b4\\'f2\\'bf\\'aa Word\\par \\cf1 second\\tab line\\par\n}",
       u"打开 Word\nsecond\tline\n"_qs},
      {"unicode", "{\\rtf1{\\*\\generator Riched20;}\\uc1 a\\u25991?b\\u-28589?c}", u"a文b道c"_qs},
      {"braces", "{\\rtf1 braces \\{x\\} and \\\\ back}", u"braces {x} and \\ back"_qs},
      {"picture left out", "{\\rtf1 {\\pict\\wmetafile8 0a0b0c}after}", u"after"_qs},
      {"truncated", "{\\rtf1 truncated \\'b4", u"truncated \uFFFD"_qs},
  };
  for (const TextCase& c : cases) {
    QTextDocument doc;
    LoadRichText(c.stored, doc, kOptions);
    EXPECT_EQ(doc.toPlainText(), c.expected) << c.name;
  }
}

TEST(RichTextRead, FallbackCodePageIsTheSetting) {
  const RichTextOptions western("CP1252");
  // The same two bytes are two characters in CP1252 but a single one in GB18030, so the result
  // reveals which code page was used.
  EXPECT_EQ(Read("{\\rtf1 \\'bf\\'bc}", western), u"¿¼"_qs);
  // The document's own code page wins over the setting.
  EXPECT_EQ(Read("{\\rtf1\\ansicpg936 \\'bf\\'bc}", western), u"考"_qs);
  // A code page iconv does not know falls back to the setting.
  EXPECT_EQ(Read("{\\rtf1\\ansicpg4242 \\'bf\\'bc}"), u"考"_qs);
}

TEST(RichTextRead, CharacterFormats) {
  QTextDocument doc;
  LoadRichText(
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1 Arial;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "plain {\\b bold}{\\i italic}{\\ul under\\ulnone over}{\\strike struck}"
      "{\\fs40 big}{\\cf1 red}{\\cf2\\highlight1 blueonred}{\\b\\b0 unbold}"
      "{\\f0 song}{\\f1 arial}{\\b\\plain reset} after}",
      doc, kOptions);
  EXPECT_EQ(doc.toPlainText(),
            u"plain bolditalicunderoverstruckbigredblueonredunboldsongarialreset after"_qs);
  // Also relies on the group syntax: each format is set inside braces and must not reach the text
  // after them.
  EXPECT_EQ(FormatOf(doc, "bold").fontWeight(), QFont::Bold);
  EXPECT_NE(FormatOf(doc, "plain").fontWeight(), QFont::Bold);
  EXPECT_NE(FormatOf(doc, "after").fontWeight(), QFont::Bold);  // the group restored it
  EXPECT_TRUE(FormatOf(doc, "italic").fontItalic());
  EXPECT_TRUE(FormatOf(doc, "under").fontUnderline());
  EXPECT_FALSE(FormatOf(doc, "over").fontUnderline());
  EXPECT_TRUE(FormatOf(doc, "struck").fontStrikeOut());
  // \fs counts half points, so 40 means 20 pt.
  EXPECT_DOUBLE_EQ(FormatOf(doc, "big").fontPointSize(), 20.0);
  // The colour table opens with an empty entry, which takes index 0 as the automatic colour. Red
  // is therefore index 1 and blue index 2; \highlight uses the same numbering.
  EXPECT_EQ(FormatOf(doc, "red").foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(FormatOf(doc, "blueonred").foreground().color(), QColor(0, 0, 255));
  EXPECT_EQ(FormatOf(doc, "blueonred").background().color(), QColor(255, 0, 0));
  EXPECT_NE(FormatOf(doc, "unbold").fontWeight(), QFont::Bold);
  // The family name is itself stored as hex bytes and has to be decoded before it reaches the
  // format.
  EXPECT_EQ(FormatOf(doc, "song").fontFamilies().toStringList(), QStringList{u"宋体"_qs});
  EXPECT_EQ(FormatOf(doc, "arial").fontFamilies().toStringList(), QStringList{u"Arial"_qs});
  EXPECT_NE(FormatOf(doc, "reset").fontWeight(), QFont::Bold);
  // No brush means that no colour was set at all, which differs from an explicit black.
  EXPECT_EQ(FormatOf(doc, "plain").foreground().style(), Qt::NoBrush);  // auto colour
}

TEST(RichTextRead, AlignmentOfParagraphs) {
  QTextDocument doc;
  LoadRichText("{\\rtf1\\qc centred\\par\\pard left}", doc, kOptions);
  // The mask removes the vertical alignment bits, leaving just the horizontal part to compare.
  EXPECT_EQ(doc.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
  // \pard resets the paragraph properties, so the centring of the first paragraph must not carry
  // over.
  EXPECT_EQ(doc.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignLeft);
}

TEST(RichTextRead, PngAndJpegPicturesAreShownAtTheirGoalSize) {
  // The two pictures differ in size, so a mix-up of their order or scaling would show in the
  // numbers below. The JPEG digits are later broken by a CR LF, which the reader has to skip
  // inside picture data.
  const std::string png = Hex(Encoded(Filled(4, 3), "png"));
  const std::string jpeg = Hex(Encoded(Filled(8, 6), "jpeg"));
  QTextDocument doc;
  // 1500 twips = 100 px at 96 DPI; the JPEG has no goal size and is scaled 50 %.
  LoadRichText("{\\rtf1 a{\\pict\\pngblip\\picw4\\pich3\\picwgoal1500\\pichgoal750 " + png +
                   "}b{\\*\\shppict{\\pict{\\*\\picprop x}\\jpegblip\\picscalex50\\picscaley50\n" +
                   jpeg.substr(0, 10) + "\r\n" + jpeg.substr(10) +
                   "}}{\\nonshppict{\\pict\\wmetafile8 00ff}}c}",
               doc, kOptions);
  std::vector<QTextImageFormat> images = Images(doc);
  // An assertion that stops the test, because the lines below index both entries.
  ASSERT_EQ(images.size(), 2u);
  EXPECT_DOUBLE_EQ(images[0].width(), 100.0);
  EXPECT_DOUBLE_EQ(images[0].height(), 50.0);
  // Half of the JPEG's own 8x6 pixels.
  EXPECT_DOUBLE_EQ(images[1].width(), 4.0);
  EXPECT_DOUBLE_EQ(images[1].height(), 3.0);
  // The goal size affects only the image format; the stored resource keeps its original 4x3
  // pixels.
  QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
  EXPECT_EQ(shown.size(), QSize(4, 3));
  // Two placeholders, not three: the \nonshppict group is the alternative form of the picture
  // before it and would otherwise show it twice.
  EXPECT_EQ(doc.toPlainText(), u"a\uFFFCb\uFFFCc"_qs);
}

TEST(RichTextRead, GoalSizeFollowsTheScreenDpi) {
  RichTextOptions hidpi = kOptions;
  hidpi.logical_dpi = 144;  // 10 twips a pixel
  QTextDocument doc;
  LoadRichText("{\\rtf1{\\pict\\pngblip\\picwgoal1500\\pichgoal750 " +
                   Hex(Encoded(Filled(2, 2), "png")) + "}}",
               doc, hidpi);
  ASSERT_EQ(Images(doc).size(), 1u);
  // An inch is 1440 twips, so 1500 twips at 144 DPI give 1500 / 10 = 150 pixels, against 100 at 96
  // DPI.
  EXPECT_DOUBLE_EQ(Images(doc)[0].width(), 150.0);
}

TEST(RichTextRead, PictureInBinaryForm) {
  QByteArray png = Encoded(Filled(5, 5), "png");
  // \bin gives the number of raw bytes that follow its single delimiting space. The count must
  // match exactly, since braces, backslashes and NULs within that span are data; toStdString keeps
  // embedded NULs.
  std::string stored = "{\\rtf1{\\pict\\pngblip\\bin" + std::to_string(png.size()) + " " +
                       png.toStdString() + "}after}";
  QTextDocument doc;
  LoadRichText(stored, doc, kOptions);
  ASSERT_EQ(Images(doc).size(), 1u);
  EXPECT_DOUBLE_EQ(Images(doc)[0].width(), 5.0);
  EXPECT_TRUE(doc.toPlainText().endsWith(u"after"_qs));  // binary braces did not end the group
}

TEST(RichTextRead, PicturesBeyondThePixelBudgetAreLeftOut) {
  RichTextOptions small = kOptions;
  // The budget is a sum over the document: 100 pixels, then 200, while a third picture would reach
  // 300.
  small.max_picture_pixels = 250;  // two 10x10 pictures, not three
  std::string pict = "{\\pict\\pngblip " + Hex(Encoded(Filled(10, 10), "png")) + "}";
  QTextDocument doc;
  LoadRichText("{\\rtf1 " + pict + pict + pict + "x}", doc, small);
  EXPECT_EQ(Images(doc).size(), 2u);
  // A picture left out leaves no placeholder, and the text behind it is still read.
  EXPECT_EQ(doc.toPlainText(), u"\uFFFC\uFFFCx"_qs);
}

struct HostileCase {
  const char* name;
  std::string stored;
  QString expected;  // plain text of the document
};

// Reserves the full size up front, as some callers build strings of over ten million bytes. Zero
// repetitions give an empty string.
std::string Repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Damaged input must still yield the readable part. The NUL case passes its length of 18
// explicitly, because a string made from the pointer alone would stop at the embedded NUL; the
// count includes the literal's own terminator. Groups beyond the nesting limit lose their text,
// but their braces must still be matched, or the final "y" would be lost too.
TEST(RichTextRead, HostileDocumentsShowWhatCanBeRead) {
  const std::string png = Hex(Encoded(Filled(2, 2), "png"));
  const std::vector<HostileCase> cases = {
      {"truncated in a group", "{\\rtf1 abc{\\b de", u"abcde"_qs},
      {"truncated in a control word", "{\\rtf1 abc\\", u"abc"_qs},
      {"truncated hex escape", "{\\rtf1 abc\\'4", u"abc4"_qs},
      {"bad hex escape", "{\\rtf1 a\\'zzb}", u"azzb"_qs},
      {"truncated in a picture", "{\\rtf1 a{\\pict\\pngblip " + png.substr(0, 20), u"a"_qs},
      {"bad hex in a picture", "{\\rtf1 a{\\pict\\pngblip zz" + png + "q}b}", u"a\uFFFCb"_qs},
      {"picture of garbage", "{\\rtf1 a{\\pict\\pngblip 0123456789abcdef}b}", u"ab"_qs},
      {"picture inside a picture", "{\\rtf1{\\pict\\pngblip{\\pict\\jpegblip 00}" + png + "}}",
       u"\uFFFC"_qs},
      {"huge bin swallows the rest", "{\\rtf1 a\\bin2000000000 xyz}", u"a"_qs},
      {"negative bin", "{\\rtf1 a\\bin-5 b}", u"ab"_qs},
      {"huge parameters",
       "{\\rtf1\\uc99999999\\fs99999999999999\\cf-7\\f2147483648 x\\u99999999 y}", u"x\uFFFD"_qs},
      {"overlong control word", "{\\rtf1 \\" + std::string(1000, 'b') + " x}", u"x"_qs},
      {"stray closing braces", "{\\rtf1 a}}}}b", u"a"_qs},
      {"empty", "", u""_qs},
      {"only the signature", "{\\rtf", u""_qs},
      {"NUL and control bytes", std::string("{\\rtf1 a\0b\x01\\'00c}", 18), u"abc"_qs},
      {"nesting within the limit", "{\\rtf1 " + Repeat("{", 150) + "x" + Repeat("}", 150) + "y}",
       u"xy"_qs},
      {"nesting beyond the limit is skipped",
       "{\\rtf1 " + Repeat("{", 100000) + "x" + Repeat("}", 100000) + "y}", u"y"_qs},
      {"unclosed deep nesting", "{\\rtf1 a" + Repeat("{\\b ", 100000), u"a"_qs},
      {"endless font table", "{\\rtf1{\\fonttbl" + Repeat("{\\f1 x;}", 50000) + "}z}", u"z"_qs},
      {"endless colour table", "{\\rtf1{\\colortbl" + Repeat("\\red1;", 50000) + "}\\cf49999 z}",
       u"z"_qs},
  };
  for (const HostileCase& c : cases) EXPECT_EQ(Read(c.stored), c.expected) << c.name;
}

TEST(RichTextRead, TenMegabyteDocumentsLoadInBoundedTime) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"one long option", "{\\rtf1\\ansicpg936 " + Repeat("\\'bf\\'bc text ", 800000) + "}"},
      {"a format change per word", "{\\rtf1 " + Repeat("a\\b b\\b0 ", 1200000) + "}"},
      {"many paragraphs", "{\\rtf1 " + Repeat("x\\par ", 2000000) + "}"},
      {"one huge picture of garbage", "{\\rtf1{\\pict\\pngblip " + Repeat("0f", 5000000) + "}}"},
  };
  for (const auto& [name, stored] : cases) {
    // Guards the test itself: shortening a repeated piece or its count would otherwise quietly
    // make the load too small to matter.
    ASSERT_GE(stored.size(), 10'000'000u) << name;
    QElapsedTimer timer;
    timer.start();
    QTextDocument doc;
    LoadRichText(stored, doc, kOptions);
    // Generous: a hang, not a slow machine, is what this catches.
    EXPECT_LT(timer.elapsed(), 60000) << name;
    // Loading must leave no undo steps, so a user cannot undo the document's content away.
    EXPECT_FALSE(doc.isUndoAvailable()) << name;
    // The two extra characters are the ellipsis after a cut text and the final paragraph
    // separator, which Qt counts even in an empty document.
    EXPECT_LE(doc.characterCount(), kOptions.max_characters + 2) << name;
  }
}

TEST(RichTextRead, LongTextsEndWithAnEllipsis) {
  RichTextOptions small = kOptions;
  // The ellipsis comes on top of the limit: "abcdefgh" keeps five characters and then gains it.
  // The count runs across format changes, so "abc" plus a bold "defgh" is cut after "de". With
  // three paragraphs allowed, the cut falls where a fourth would begin.
  small.max_characters = 5;
  small.max_paragraphs = 3;
  const std::vector<TextCase> cases = {
      {"characters of one run", "{\\rtf1 abcdefgh}", u"abcde\u2026"_qs},
      {"characters over runs", "{\\rtf1 abc{\\b defgh}}", u"abcde\u2026"_qs},
      {"paragraphs", "{\\rtf1 a\\par b\\par c\\par d}", u"a\nb\nc\u2026"_qs},
      {"within the limits", "{\\rtf1 a\\par b}", u"a\nb"_qs},
      {"plain characters", "abcdefgh", u"abcde\u2026"_qs},
      {"plain lines", "a\nb\nc\nd", u"a\nb\nc\u2026"_qs},
  };
  for (const TextCase& c : cases) EXPECT_EQ(Read(c.stored, small), c.expected) << c.name;
}

TEST(RichTextRead, RandomBytesNeverCrash) {
  // The fixed seed, used with plain modulo rather than a library distribution, gives the same
  // inputs everywhere, so a failing round number can be reproduced.
  std::mt19937 random(20240601);
  // Weighted towards RTF syntax, so that random strings often form groups, control words and
  // picture data instead of mere text.
  const std::string alphabet = "{}\\'*abcdefubinpictpngblip0123456789-; \r\n\x80\xff";
  for (int round = 0; round < 300; ++round) {
    // The signature makes the loader parse the bytes as RTF; without it they would be taken as
    // plain text.
    std::string stored = "{\\rtf1";
    std::size_t length = random() % 2000;
    for (std::size_t i = 0; i < length; ++i) {
      // About one byte in four comes from the full range, NUL included, and the rest from the
      // alphabet.
      stored += random() % 4 == 0 ? static_cast<char>(random() % 256)
                                  : alphabet[random() % alphabet.size()];
    }
    QTextDocument doc;
    LoadRichText(stored, doc, kOptions);
    // Same bytes, same document.
    QTextDocument again;
    // A second load into a fresh document exposes results that depend on leftover state or
    // uninitialised memory, even when nothing crashes.
    LoadRichText(stored, again, kOptions);
    ASSERT_EQ(doc.toPlainText(), again.toPlainText()) << round;
  }
}

}  // namespace
}  // namespace pingfen::richtext
