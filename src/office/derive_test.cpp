// --derive on pairs of documents: each pair is a fixture (the model answer)
// and the fixture with a known list of edits undone (the document handed
// out). The derived list must name exactly the edits, in the document's
// order; the answer passes every check and the original none.
#include "office/derive.h"

#include <gtest/gtest.h>

#include <sstream>
#include <variant>

#include "office/checks.h"
#include "office/grade.h"
#include "office/testing/decorated.h"
#include "office/testing/derived_lists.h"
#include "office/testing/derived_pairs.h"
#include "office/testing/zip_builder.h"
#include "office/testing/zip_edit.h"

namespace pingfen::office {
namespace {

using testing::CheckLines;
using testing::Edit;
using testing::Score;

// One row of the table test: the fixture is the finished answer, and undoing its edits gives the
// document handed out. The checks are compared in order, so they follow the order the deriving
// code writes them in, not the order of the edits.
struct Pair {
  const char* fixture;
  std::vector<Edit> undone;         // what the original lacks
  std::vector<std::string> checks;  // what the derived list must say, in order
};

// One character differs, 划 against 化. The deriving code widens so short a change to three
// characters, taking 计 on the left and then 如 on the right, hence "contains 计划如" and "not contains
// 计化如" below. The part is left empty here because With fills it in.
const std::vector<Edit> kTypo = {{"", "下一年度的计划如下。", "下一年度的计化如下。"}};

// Appends shared edits to a row's own, setting the part each one applies to. The loop works on
// copies, so kTypo stays as it is and serves both the docx and the odt, whose body text lies in
// differently named parts.
std::vector<Edit> With(std::vector<Edit> edits, const char* part, const std::vector<Edit>& more) {
  for (Edit edit : more) {
    edit.part = part;
    edits.push_back(edit);
  }
  return edits;
}

// In report.docx the cell edit stands third but its check comes last, since tables are derived
// after the body. The top margin there goes from 1417 to 1134 twentieths of a point, 70.85pt to
// 56.7pt, so the answer's 2.5cm is named. One edit can also yield two checks: without its dp1
// style the odp slide loses both its advance and its transition.
const std::vector<Pair> kPairs = {
    {"report.docx",
     With({{"word/document.xml", "<w:b/><w:color w:val=\"FF0000\"/>", "<w:b/>"},
           {"word/document.xml", "<w:pStyle w:val=\"Heading1\"/><w:jc w:val=\"center\"/>",
            "<w:pStyle w:val=\"Heading1\"/>"},
           {"word/document.xml", "<w:t>120</w:t>", "<w:t></w:t>"},
           {"word/document.xml", "w:top=\"1417\"", "w:top=\"1134\""},
           {"word/header1.xml", "公司内部资料", "公司资料"}},
          "word/document.xml", kTypo),
     {"page margin-top 2.5cm", "header 公司内部资料", "not header 公司资料",
      "paragraph 1 align center", "text 年度工作报告 color FF0000", "contains 计划如",
      "not contains 计化如", "table 1 cell 2 2 120"}},
    {"report.odt",
     With({{"content.xml", " style:text-underline-style=\"solid\"", ""},
           {"content.xml", "fo:line-height=\"150%\"", "fo:line-height=\"100%\""},
           {"content.xml", "<text:p>120</text:p>", "<text:p/>"},
           {"content.xml",
            "<draw:image xlink:href=\"Pictures/80EE61E0576F491CB7F8963C2665E0AF.png\"/>", ""}},
          "content.xml", kTypo),
     {"paragraph 2 line-spacing 1.5", "text 稳步增长 underline", "contains 计划如",
      "not contains 计化如", "table 1 cell 2 2 120", "picture 1"}},
    {"budget.xlsx",
     {{"xl/worksheets/sheet1.xml", "<c r=\"B7\" s=\"2\"><f>sum($B$2:B6)</f><v></v></c>",
       "<c r=\"B7\" s=\"2\"/>"},
      {"xl/worksheets/sheet1.xml", "<v>800</v>", "<v>80</v>"},
      {"xl/worksheets/sheet1.xml",
       "<mergeCells count=\"1\"><mergeCell ref=\"A1:C1\"/></mergeCells>", ""},
      {"xl/workbook.xml", "name=\"说明\"", "name=\"Sheet2\""}},
     {"sheet 2 name 说明", "cell 预算!B4 value 800", "cell 预算!B7 formula =sum($B$2:B6)",
      "merged 预算!A1:C1"}},
    {"budget.ods",
     {{"content.xml", " table:formula=\"of:=SUM([.B2:.B6])\"", ""},
      {"content.xml", "office:value=\"800\"><text:p>800", "office:value=\"80\"><text:p>80"},
      {"content.xml", " table:number-columns-spanned=\"3\"", ""},
      {"content.xml", "table:name=\"预算\"", "table:name=\"Sheet1\""}},
     {"sheet 1 name 预算", "cell B4 value 800", "cell B7 formula =SUM(B2:B6)", "merged A1:C1"}},
    {"slides.pptx",
     {{"ppt/slides/slide2.xml", "<p:fade/>", ""},
      {"ppt/slides/slide2.xml", "<a:t>主要成绩</a:t>", "<a:t>主要成果</a:t>"},
      {"ppt/slides/slide2.xml", "<a:t>新增客户</a:t>", "<a:t>老客户</a:t>"}},
     {"slide 2 title 主要成绩", "slide 2 text 新增客户50家", "not slide 2 text 老客户50家",
      "slide 2 transition fade"}},
    {"slides.odp",
     {{"content.xml", " draw:style-name=\"dp1\"", ""},
      {"content.xml", "<text:p>主要成绩</text:p>", "<text:p>主要成果</text:p>"},
      {"content.xml", "<text:p>新增客户50家</text:p>", "<text:p>老客户50家</text:p>"}},
     {"slide 2 title 主要成绩", "slide 2 text 新增客户50家", "not slide 2 text 老客户50家",
      "slide 2 advance 1", "slide 2 transition fade"}},
};

// A failure here can come from the deriving code or from a fixture that changed, since the edits
// quote the fixtures' XML literally.
TEST(DeriveTest, EachPairYieldsItsEditsAndRoundTrips) {
  for (const Pair& pair : kPairs)
    testing::ExpectDerivedPair(pair.fixture, pair.undone, pair.checks);
}

// Decorations and line spacing rules put on a plain text, in both formats.
TEST(DeriveTest, DecorationsAreNamed) {
  // The order follows the code: a paragraph's own formats come before those of its characters, and
  // the characters are walked once per property. So superscript precedes subscript whatever their
  // places in the text, and a double underline gives two lines, "underline" and its style.
  const std::vector<std::string> want = {"paragraph 1 line-spacing at-least 18pt",
                                         "text 双下划线 underline",
                                         "text 双下划线 underline-style double",
                                         "text 删除 strikethrough",
                                         "text 2 superscript",
                                         "text 2 subscript",
                                         "text 重点 highlight FFFF00",
                                         "text 底纹 highlight FFC000",
                                         "paragraph 2 line-spacing exactly 20pt"};
  // Both formats must give the same list word for word, so a length or colour that one reader
  // rounds or spells otherwise shows up here.
  for (bool odf : {false, true}) {
    auto make = odf ? testing::DecoratedOdt : testing::DecoratedDocx;
    const LoadedDocument original = LoadDocumentBytes(make(false), Limits{});
    const LoadedDocument answer = LoadDocumentBytes(make(true), Limits{});
    const char* file = odf ? "a.odt" : "a.docx";
    auto derived = DeriveCheckList(original, "original", answer, "answer", file);
    ASSERT_TRUE(std::holds_alternative<std::string>(derived));
    const std::string& list = std::get<std::string>(derived);
    // The whole vector is compared, so a surplus or misplaced check fails as surely as a missing
    // one.
    EXPECT_EQ(CheckLines(list), want) << list;
    EXPECT_EQ(Score(list, answer), 100) << list;
    // Zero means that no derived check holds for the plain text already; a check that did would
    // give marks for work not done.
    EXPECT_EQ(Score(list, original), 0) << list;
  }
}

// The same document twice: nothing to check but that it is handed in.
TEST(DeriveTest, AnUnchangedDocumentGivesOnlyExists) {
  // One text document, one workbook and one presentation, so that each of the three kinds is
  // compared with itself.
  for (const char* fixture : {"report.docx", "budget.ods", "slides.pptx"}) {
    const LoadedDocument doc = LoadDocumentBytes(testing::FixtureBytes(fixture), Limits{});
    auto derived = DeriveCheckList(doc, "a", doc, "b", fixture);
    ASSERT_TRUE(std::holds_alternative<std::string>(derived));
    // The headings that the text comparison writes for each paragraph and table must not count as
    // checks, or the list would hold more than this line.
    EXPECT_EQ(CheckLines(std::get<std::string>(derived)), std::vector<std::string>{"exists"});
  }
}

TEST(DeriveTest, DocumentsThatCannotBeComparedAreRefused) {
  const LoadedDocument text = LoadDocumentBytes(testing::FixtureBytes("report.docx"), Limits{});
  const LoadedDocument sheet = LoadDocumentBytes(testing::FixtureBytes("budget.xlsx"), Limits{});
  const LoadedDocument broken = LoadDocumentBytes("not a zip", Limits{});
  // With a total of 100 bytes allowed, the same report.docx that loads well above becomes a
  // document over the limit.
  Limits tiny;
  tiny.max_total_bytes = 100;
  const LoadedDocument large = LoadDocumentBytes(testing::FixtureBytes("report.docx"), tiny);
  // Pointers, so the loaded documents are not copied into each row; they are locals of the test
  // and outlive the loop.
  struct Refusal {
    const LoadedDocument* original;
    const LoadedDocument* answer;
    const char* message;
  };
  // The cases cover two kinds that do not match, an unreadable original and an answer over the
  // limit. The messages quote the names passed in the call, which is why the oversized report.docx
  // is called b.xlsx.
  for (const Refusal& r : {
           Refusal{&text, &sheet,
                   "文件a.docx是Word文档，文件b.xlsx是Excel工作簿，两者不是同一种文档，无法比较"},
           Refusal{&broken, &text, "文件a.docx不是Word文档，无法评分"},
           Refusal{&text, &large, "文件b.xlsx过大或内容过多，无法评分"},
       }) {
    auto derived = DeriveCheckList(*r.original, "a.docx", *r.answer, "b.xlsx", "a.docx");
    // Asserted before the std::get below, which would throw if a list had come back instead of an
    // error.
    ASSERT_TRUE(std::holds_alternative<DeriveError>(derived)) << r.message;
    EXPECT_EQ(std::get<DeriveError>(derived).message, r.message);
  }
}

// The comment lines --derive writes quote the document's texts: a ";" or
// an unpaired quote there ends or starts nothing.
TEST(DeriveTest, CommentLinesAreWholeLines) {
  // The two lines that start with "#", one of them after blanks, hold a semicolon and an unclosed
  // quote. If either took effect there, the check on the next line would be swallowed or split.
  auto parsed = ParseChecks(
      "file a.docx\n# 第61段：symbol1c=blue; symbo…\n  # say \"hi; “open\ncontains x; # not a "
      "comment start, a piece\n");
  ASSERT_TRUE(std::holds_alternative<CheckList>(parsed)) << std::get<NotationError>(parsed).message;
  // One check in all: neither the comment lines nor the piece after the last semicolon adds
  // another. The size is asserted first because the next line indexes the vector.
  ASSERT_EQ(std::get<CheckList>(parsed).checks.size(), 1u);
  EXPECT_EQ(std::get<CheckList>(parsed).checks[0].source, "contains x");
}

// Texts with blanks, quotes and the list's own separators come back as
// they were written.
TEST(DeriveTest, WordsReadBackAsWritten) {
  // Each word has something the notation could trip over: a blank, quotes of three kinds, the
  // separator, a leading comment sign, a backslash, or nothing at all.
  for (const std::string word : {"plain", "two words", "say \"hi\"", "a;b", "#1", "back\\slash", "",
                                 "'quoted'", "“中文引号”"}) {
    auto parsed = ParseChecks("file a.docx\ncontains " + NotationWord(word));
    ASSERT_TRUE(std::holds_alternative<CheckList>(parsed)) << word;
    // Word 0 is "contains", so the text is word 1; at() throws when an unquoted empty word has
    // vanished, where [] would read past the end.
    EXPECT_EQ(std::get<CheckList>(parsed).checks[0].words.at(1), word);
  }
}

}  // namespace
}  // namespace pingfen::office
