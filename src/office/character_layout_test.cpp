// Character spacing, scale and emphasis marks on documents LibreOffice made
// from our flat sources (tests/office/suite-made/run) and on Word's own
// structures written by hand: set directly, through a character style and
// through a paragraph style; passing, failing and absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <variant>

#include "office/derive.h"
#include "office/grade.h"
#include "office/testing/derived_lists.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::Case;
using testing::CheckLines;
using testing::ExpectVerdicts;
using testing::FixtureBytes;
using testing::Score;

// The same verdicts whichever format LibreOffice saved the document in.
TEST(CharacterLayoutTest, ReadsWhatLibreOfficeWritesInBothFormats) {
  // One table serves both formats, so a reader that handles just one of them fails here. An empty
  // second string means the check passes; otherwise it is the exact note expected. 0.0706cm is
  // about 2.001pt, yet it and 2pt must both pass, so the comparison has to allow for rounding. The
  // longer text 前文字符加宽 starts before the spaced characters and must fail, though 字符加宽 alone
  // passes.
  for (const char* file : {"character.odt", "character.docx"}) {
    SCOPED_TRACE(file);
    ExpectVerdicts(
        file, FixtureBytes(std::string("suite-made/run/") + file),
        {
            {"text 字符加宽 spacing expanded 2pt", ""},
            {"text 字符加宽 spacing 加宽 0.0706cm", ""},
            {"text 字符加宽 spacing expanded 3pt", "“字符加宽”的字符间距不是加宽3磅"},
            {"text 字符加宽 spacing condensed 2pt", "“字符加宽”的字符间距不是紧缩2磅"},
            {"text 字符紧缩 spacing condensed 1.5pt", ""},
            {"text 字符紧缩 spacing 紧缩 1.5pt", ""},
            {"text 字符紧缩 spacing normal", "“字符紧缩”的字符间距不是标准"},
            {"text 样式加宽 spacing expanded 3pt", ""},  // a character style's
            {"text 普通文字 spacing normal", ""},        // nothing set anywhere
            {"text 普通文字 spacing 加宽 2pt", "“普通文字”的字符间距不是加宽2磅"},
            {"text 缩放文字 scale 150%", ""},
            {"text 缩放文字 scale 150", ""},
            {"text 缩放文字 scale 200%", "“缩放文字”的字符缩放不是200%"},
            {"text 整段缩放 scale 80%", ""},  // the paragraph style's
            {"text 普通文字 scale 100%", ""},
            {"text 普通文字 scale 90%", "“普通文字”的字符缩放不是90%"},
            {"text 着重文字 emphasis", ""},  // a dot below
            {"text 上方着重 emphasis", ""},  // a dot above
            {"text 着重文字 emphasis no", "“着重文字”不应加着重号"},
            {"text 普通文字 emphasis", "“普通文字”没有加着重号"},
            {"text 普通文字 emphasis no", ""},
            {"text 前文字符加宽 spacing expanded 2pt", "“前文字符加宽”的字符间距不是加宽2磅"},
            {"text 没有的文字 emphasis", "文档中没有文字“没有的文字”"},
            {"text 没有的文字 scale 150%", "文档中没有文字“没有的文字”"},
            {"not text 字符加宽 spacing 加宽 2pt", "“字符加宽”的字符间距不应是加宽2磅"},
            {"not text 普通文字 spacing normal", "“普通文字”的字符间距不应是标准"},
            {"not text 缩放文字 scale 150", "“缩放文字”的字符缩放不应是150%"},
            {"not text 着重文字 emphasis", "“着重文字”不应加着重号"},
            {"not text 普通文字 emphasis no", "“普通文字”应加着重号"},
        });
  }
}

// Begins with a space because it is appended straight after an element's name, as in "<w:styles" +
// kW.
constexpr const char* kW =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

// Word sets these through its built-in styles (Title is condensed by half a
// point, Subtitle expanded), marks emphasis with a character style, and a
// run's own w:spacing, w:w or w:em (w:val="none" among them) wins.
TEST(CharacterLayoutTest, WordStylesAndRunsResolveAsWordShowsThem) {
  // Title's -10 is twentieths of a point, so 0.5pt condensed, and its w:w is 90 percent. Its
  // w:kern and w:sz stand beside them and must not disturb either value. Dots sets nothing but the
  // emphasis mark.
  const std::string styles =
      std::string("<w:styles") + kW +
      "><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
      "w:val=\"Normal\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
      "<w:basedOn w:val=\"Normal\"/><w:rPr><w:spacing w:val=\"-10\"/><w:kern w:val=\"28\"/>"
      "<w:w w:val=\"90\"/><w:sz w:val=\"56\"/></w:rPr></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Dots\"><w:name w:val=\"Dots\"/>"
      "<w:rPr><w:em w:val=\"dot\"/></w:rPr></w:style></w:styles>";
  // 报告标题 has no properties of its own and takes Title's. 副题 sets 0 and 100 explicitly, which must
  // count as set values and not as absent ones, or Title's would show through. 取消着重 does the same
  // for the mark with "none". 顿号着重 uses no style at all: 15 twentieths are 0.75pt.
  const std::string document =
      std::string("<w:document") + kW +
      "><w:body>"
      "<w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr><w:r><w:t>报告标题</w:t></w:r>"
      "<w:r><w:rPr><w:spacing w:val=\"0\"/><w:w w:val=\"100\"/></w:rPr><w:t>副题</w:t></w:r></w:p>"
      "<w:p><w:r><w:rPr><w:rStyle w:val=\"Dots\"/></w:rPr><w:t>重点词</w:t></w:r>"
      "<w:r><w:rPr><w:rStyle w:val=\"Dots\"/><w:em "
      "w:val=\"none\"/></w:rPr><w:t>取消着重</w:t></w:r>"
      "<w:r><w:rPr><w:em w:val=\"comma\"/><w:spacing w:val=\"15\"/><w:w w:val=\"66\"/></w:rPr>"
      "<w:t>顿号着重</w:t></w:r></w:p></w:body></w:document>";
  const std::string docx =
      testing::Ooxml("word/document.xml", document, {{"styles", "word/styles.xml", styles}});
  // 0.75pt passes and 0.8pt fails on the same run, so the tolerance for spacing has to stay below
  // 0.05pt.
  ExpectVerdicts("w.docx", docx,
                 {
                     {"text 报告标题 spacing condensed 0.5pt", ""},
                     {"text 报告标题 scale 90%", ""},
                     {"text 报告标题 spacing normal", "“报告标题”的字符间距不是标准"},
                     {"text 副题 spacing normal", ""},
                     {"text 副题 scale 100", ""},
                     {"text 重点词 emphasis", ""},
                     {"text 取消着重 emphasis no", ""},
                     {"text 取消着重 emphasis", "“取消着重”没有加着重号"},
                     {"text 顿号着重 emphasis", ""},
                     {"text 顿号着重 spacing expanded 0.75pt", ""},
                     {"text 顿号着重 spacing expanded 0.8pt", "“顿号着重”的字符间距不是加宽0.8磅"},
                     {"text 顿号着重 scale 66%", ""},
                 });
}

// A run's properties are read once for each paragraph format and markup:
// the same markup over two paragraph styles gives two formats.
TEST(CharacterLayoutTest, OneRunMarkupOverTwoParagraphStylesGivesTwoFormats) {
  // Loud is bold and expanded by 40 twentieths, 2pt. It is not marked as the default style, so a
  // paragraph that does not name it gets neither.
  const std::string styles =
      std::string("<w:styles") + kW +
      "><w:style w:type=\"paragraph\" w:styleId=\"Loud\"><w:name w:val=\"Loud\"/>"
      "<w:rPr><w:b/><w:spacing w:val=\"40\"/></w:rPr></w:style></w:styles>";
  // Shared by the three runs so that their markup is identical: a cache keyed by markup alone
  // would hand 甲段's bold and spacing on to 乙段.
  const std::string run = "<w:rPr><w:i/></w:rPr>";
  // The order is styled, unstyled, styled. The second paragraph catches a format carried over from
  // the first, and the third catches one carried over from the second.
  const std::string document =
      std::string("<w:document") + kW + "><w:body><w:p><w:pPr><w:pStyle w:val=\"Loud\"/></w:pPr>" +
      "<w:r>" + run + "<w:t>甲段</w:t></w:r></w:p><w:p><w:r>" + run +
      "<w:t>乙段</w:t></w:r></w:p><w:p><w:pPr><w:pStyle w:val=\"Loud\"/></w:pPr><w:r>" + run +
      "<w:t>丙段</w:t></w:r></w:p></w:body></w:document>";
  const std::string docx =
      testing::Ooxml("word/document.xml", document, {{"styles", "word/styles.xml", styles}});
  // Italic on 乙段 shows that the run's own property is still read where the paragraph style adds
  // nothing.
  ExpectVerdicts("w.docx", docx,
                 {
                     {"text 甲段 bold", ""},
                     {"text 甲段 spacing expanded 2pt", ""},
                     {"text 乙段 bold no", ""},
                     {"text 乙段 spacing normal", ""},
                     {"text 乙段 italic", ""},
                     {"text 丙段 bold", ""},
                     {"text 丙段 spacing expanded 2pt", ""},
                 });
}

// plain.* is character.* before its characters were spaced, scaled and
// marked: --derive names each change, the answer passes them all and the
// original none.
TEST(CharacterLayoutTest, DeriveNamesEachChangeAndRoundTrips) {
  // Run for both extensions, because each format stores these properties in its own way while the
  // derived lines must read the same.
  for (const char* ext : {".odt", ".docx"}) {
    SCOPED_TRACE(ext);
    const std::string folder = "suite-made/run/";
    const LoadedDocument original =
        LoadDocumentBytes(FixtureBytes(folder + "plain" + ext), Limits{});
    const LoadedDocument answer =
        LoadDocumentBytes(FixtureBytes(folder + "character" + ext), Limits{});
    // The first document is the starting point and the second the target: the list describes what
    // the second has and the first lacks. The last argument is the target's file name with its
    // extension.
    auto derived =
        DeriveCheckList(original, "plain", answer, "character", std::string("character") + ext);
    // Has to be an ASSERT: with another alternative in the variant, std::get on the next line
    // would throw instead of reporting a plain failure.
    ASSERT_TRUE(std::holds_alternative<std::string>(derived));
    const std::string& list = std::get<std::string>(derived);
    const std::vector<std::string> lines = CheckLines(list);
    // Looks for whole lines in any order and lets the list hold others besides. The full list is
    // printed on failure, since a missing line often shows up there in a slightly different
    // wording.
    for (const char* expected :
         {"text 字符加宽 spacing expanded 2pt", "text 字符紧缩 spacing condensed 1.5pt",
          "text 样式加宽 spacing expanded 3pt", "text 缩放文字 scale 150%",
          "text 整段缩放 scale 80%", "text 着重文字 emphasis", "text 上方着重 emphasis"}) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << "\n"
                                                                              << list;
    }
    // The pair of scores proves that the list tells the two documents apart: 100 means that no
    // line fails on the answer, and 0 that no line already earns marks on the original.
    EXPECT_EQ(Score(list, answer), 100) << list;
    EXPECT_EQ(Score(list, original), 0) << list;
    // Taken away again: standard spacing, full width, no marks.
    auto undone =
        DeriveCheckList(answer, "character", original, "plain", std::string("plain") + ext);
    ASSERT_TRUE(std::holds_alternative<std::string>(undone));
    const std::string& back = std::get<std::string>(undone);
    const std::vector<std::string> back_lines = CheckLines(back);
    // The target now has no spacing, scale or mark, so the deriving code must state the defaults
    // ("normal", "100%", "no") where it finds nothing set. Without that the removal would leave no
    // line in the list.
    for (const char* expected : {"text 字符加宽 spacing normal", "text 缩放文字 scale 100%",
                                 "text 整段缩放 scale 100%", "text 着重文字 emphasis no"}) {
      EXPECT_NE(std::find(back_lines.begin(), back_lines.end(), expected), back_lines.end())
          << expected << "\n"
          << back;
    }
    // The scores swap sides with the documents: plain passes in full and the formatted one gains
    // nothing.
    EXPECT_EQ(Score(back, original), 100) << back;
    EXPECT_EQ(Score(back, answer), 0) << back;
  }
}

}  // namespace
}  // namespace pingfen::office
