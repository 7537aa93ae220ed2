/*
 * Exercises ParseChecks from both sides. Accepted lists have their weights, files, words and
 * parsed values compared one by one, while refused lists must give a message that contains a given
 * fragment. ParseChecks returns a variant, so the tests establish which alternative it holds
 * before they read it. The last test parses nothing and instead looks up the syntax string of each
 * row of CheckKinds() in the authors' reference.
 */
#include "office/checks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "office/check_kinds.h"

namespace pingfen::office {
namespace {

// The version, comment and "file" lines yield no check of their own, so this text gives four. A
// "file" line holds until the next one: checks 0 and 1 read report.docx, check 2 budget.xlsx and
// check 3 c.odt.
TEST(ChecksTest, ReadsWeightsFilesQuotesAndSeparators) {
  auto parsed = ParseChecks(
      "office 1\n# a comment\nfile report.docx\n2 text \"年度 报告\" bold\r\n"
      "paragraph 1 align center; file sub\\budget.xlsx; 0.5 cell B7 formula “=SUM(B2:B6)”\n"
      "file c.odt\ntext \"say \\\"hi\\\"\" italic");
  // The streamed std::get runs only when the assertion fails. On success the variant holds a
  // CheckList, and the same call would throw.
  ASSERT_TRUE(std::holds_alternative<CheckList>(parsed)) << std::get<NotationError>(parsed).message;
  const auto& checks = std::get<CheckList>(parsed).checks;
  // Has to be an ASSERT, since the indexing below would run past the end of a shorter vector.
  ASSERT_EQ(checks.size(), 4u);
  EXPECT_EQ(checks[0].weight, 2);
  EXPECT_EQ(checks[0].file, "report.docx");
  EXPECT_EQ(checks[0].words, (std::vector<std::string>{"text", "年度 报告", "bold"}));
  EXPECT_EQ(checks[1].weight, 1);
  // Outside quotes a backslash is an ordinary character, so a path in the Windows manner stays as
  // written.
  EXPECT_EQ(checks[2].file, "sub\\budget.xlsx");
  EXPECT_EQ(checks[2].weight, 0.5);
  EXPECT_EQ(checks[2].words.back(), "=SUM(B2:B6)");
  EXPECT_EQ(checks[3].words[1], "say \"hi\"");
}

// The values the grading functions read are those of the row that
// matched, on the path of words that matched it (optional words skipped or
// not), read once.
TEST(ChecksTest, CarriesTheValuesOfTheWordsItValidated) {
  // The index given to Count, Length, Number and Color is the word's position, with the keyword at
  // 0. In "table 2 merged 3 4 5" the table number is therefore word 1 and the three counts are
  // words 3 to 5.
  auto parsed = ParseChecks(
      "file a.docx\ntable 2 merged 3 4 5\nparagraph 1 indent-first 2ch\n"
      "paragraph 1 line-spacing 1.5\nparagraph 1 line-spacing exactly 12pt\n"
      "text x color #ff00aa\npage size 21cm 297mm\ncolumns 3 line\n"
      "file b.pptx\nslide 7 background picture\nslide 7 background 00ff00\n"
      "file c.xlsx\nrow 'Sheet 1'!12 height 20.5\ncolumn B width 9.75");
  ASSERT_TRUE(std::holds_alternative<CheckList>(parsed)) << std::get<NotationError>(parsed).message;
  const auto& c = std::get<CheckList>(parsed).checks;
  ASSERT_EQ(c.size(), 11u);
  EXPECT_EQ(c[0].words.Count(1), 2);
  EXPECT_EQ(c[0].words.Count(3), 3);
  EXPECT_EQ(c[0].words.Count(4), 4);
  EXPECT_EQ(c[0].words.Count(5), 5);
  EXPECT_EQ(c[0].words.Count(6), 0);  // not written
  EXPECT_EQ(c[0].words[5], "5");      // the word as written stays
  // A length in "ch" keeps its number and is marked as characters; it is not turned into points.
  EXPECT_DOUBLE_EQ(c[1].words.Length(3), 2);
  EXPECT_TRUE(c[1].words.InCharacters(3));
  EXPECT_DOUBLE_EQ(c[2].words.Number(3), 1.5);
  EXPECT_FALSE(c[2].words.InCharacters(3));
  EXPECT_FALSE(c[2].words.IsLength(3));  // lines, not a length
  EXPECT_TRUE(c[1].words.IsLength(3));
  // The optional "exactly" takes position 3 and moves the length to 4, whereas in the check before
  // it 1.5 stood at 3.
  EXPECT_DOUBLE_EQ(c[3].words.Length(4), 12);
  EXPECT_FALSE(c[3].words.HasValue(3));  // a fixed word
  EXPECT_EQ(c[4].words.Color(3), "FF00AA");
  // Lengths come back in points whatever the unit: 21cm is 21 × 72 / 2.54, about 595.28, and 297mm
  // is about 841.89.
  EXPECT_NEAR(c[5].words.Length(2), 21 * 72 / 2.54, 1e-9);
  EXPECT_NEAR(c[5].words.Length(3), 29.7 * 72 / 2.54, 1e-9);
  EXPECT_EQ(c[6].words.Count(1), 3);
  EXPECT_EQ(c[7].words.Color(3), "");  // "picture" is no colour
  EXPECT_EQ(c[7].words.Count(1), 7);
  EXPECT_EQ(c[8].words.Color(3), "00FF00");
  // The quoted sheet name keeps its blank inside one word, so the row number after "!" is read
  // from word 1 and the height stays at word 3.
  EXPECT_EQ(c[9].words.Count(1), 12);
  EXPECT_DOUBLE_EQ(c[9].words.Number(3), 20.5);
  EXPECT_DOUBLE_EQ(c[10].words.Number(3), 9.75);
}

TEST(ChecksTest, RefusesWhatItCannotRead) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Apart from the first three, the rows name a file, so that the refusal comes from the fault
  // being tested and not from a missing document. The last two fix how lines are counted: from 1,
  // blank and comment lines included, with the pieces around a ";" sharing one number.
  const Case cases[] = {
      {"", "没有任何检查项"},
      {"# only a comment", "没有任何检查项"},
      {"exists", "没有指定文件"},
      {"file a.docx\ntext \"open bold", "引号没有配对"},
      {"file a.docx\ntext “open bold", "引号没有配对"},
      {"file a.docx\nfly away", "无法识别的检查项"},
      {"file a.docx\npage", "无法识别的检查项"},
      {"file a.docx\nPAGE margin-top", "无法识别的检查项"},
      {"file a.docx\ntext x bold maybe", "无法识别的检查项"},
      {"file a.docx\nparagraph 1 indent-first 2", "长度要带单位"},
      {"file a.docx\ntext x color red", "RRGGBB"},
      {"file a.docx\ncell Z0 value 1", "无法识别的检查项"},
      {"file a.docx\nslide 0 title x", "无法识别的检查项"},
      {"office 2\nfile a.docx\nexists", "不支持这个版本"},
      {"file a.docx\noffice 1\nexists", "版本行只能写在最前面"},
      {"file ../a.docx\nexists", "文件名不正确"},
      {"file /etc/passwd\nexists", "文件名不正确"},
      {"file a.docx\n-1 exists", "分值不正确"},
      // A check that the named document cannot answer, a paper no one knows.
      {"file a.docx\nslides 3", "检查项“slides”不适用于文件a.docx"},
      {"file a.xlsx\ncontains x", "检查项“contains”不适用于文件a.xlsx"},
      {"file a.docx\npage size A9", "不认识纸张A9"},
      {"file a.docx\nparagraph 0 text x", "无法识别的检查项"},
      {"file a.docx\npage margin-top 2ch", "长度要带单位（cm、mm、pt或in）"},
      {"file a.docx\ntext x spacing expanded 2", "长度要带单位（cm、mm、pt或in）"},
      {"file a.docx\ntext x spacing wider 2pt", "无法识别的检查项"},
      {"file a.docx\ntext x scale abc", "百分比要写成数字（如150%）"},
      {"file a.docx\ntext x emphasis maybe", "无法识别的检查项"},
      {"file a.xlsx\nchart 饼 A1:B2", "不认识图表类型饼"},
      {"file a.xlsx\nrange A1:B2 sorted descending B", "无法识别的检查项"},
      // Errors name their line.
      {"file a.docx\n\n# note\nfly away", "第4行：fly away"},
      {"file a.docx; exists\nexists; fly", "第2行：fly"},
  };
  for (const auto& c : cases) {
    auto parsed = ParseChecks(c.text);
    ASSERT_TRUE(std::holds_alternative<NotationError>(parsed)) << c.text;
    EXPECT_NE(std::get<NotationError>(parsed).message.find(c.says), std::string::npos)
        << c.text << ": " << std::get<NotationError>(parsed).message;
  }
}

// The authors' reference lists every kind of check with the syntax the
// parser reads: one grammar, written once in the table.
TEST(ChecksTest, TheReferenceListsEveryKindOfCheck) {
  std::ifstream in(PINGFEN_OFFICE_DOCS "/office-grader.md");
  // Stops here when the reference cannot be opened; otherwise every kind would be reported as
  // undocumented.
  ASSERT_TRUE(in);
  std::ostringstream text;
  text << in.rdbuf();
  for (const CheckKind& kind : CheckKinds()) {
    std::string written = "`";
    // A bare "|" would end a cell of a Markdown table, so the reference writes it as "\|", and a
    // syntax "a|b" is searched for as "`a\|b`". The backticks on both ends keep a syntax from
    // being found as a mere part of a longer one.
    for (const char* c = kind.syntax; *c; ++c)
      written += *c == '|' ? std::string("\\|") : std::string(1, *c);
    written += "`";
    EXPECT_NE(text.str().find(written), std::string::npos) << written;
  }
}

}  // namespace
}  // namespace pingfen::office
