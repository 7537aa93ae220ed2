// --derive on a pair LibreOffice wrote from our sources: tables-plain.fodt
// (the tables without borders or formats, small pictures wrapped alike, no
// text box or WordArt) and tables.fodt (all of them set). Each format
// yields the checks of the edits, and the answer passes all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <variant>

#include "office/derive.h"
#include "office/grade.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

double Score(const std::string& list, const LoadedDocument& doc) {
  auto parsed = ParseChecks(list);
  if (!std::holds_alternative<CheckList>(parsed)) return -1;
  return GradeChecks(
             std::get<CheckList>(parsed), [&](const std::string&) { return doc; }, 100)
      .score;
}

TEST(DeriveTablesTest, TableLooksAndDrawingsRoundTripInBothFormats) {
  const std::vector<std::string> want = {
      "table 1 border",
      "table 1 border-style single 0.5pt outside",
      "table 1 shading 1 1 FFFF00",
      "table 1 cell-align 1 1 center",
      "table 1 cell-valign 1 1 center",
      "table 1 cell-align 1 2 right",
      "table 1 row-height 1 exactly 1.2cm",
      "table 1 row-height 2 at-least 0.8cm",
      "table 1 align center",
      "table 3 border-style dashed 1.5pt outside",
      "table 3 align right",
      "picture 1 size 4cm 3cm",
      "picture 3 wrap top-bottom",
      "picture 4 wrap behind",
      "picture 5 wrap front",
      "picture 6 wrap tight",
      "textbox 公司简介文本框",
      "wordart 艺术字标题",
  };
  for (const char* format : {"odt", "docx"}) {
    const std::string folder = "suite-made/table/";
    const LoadedDocument original =
        LoadDocumentBytes(testing::FixtureBytes(folder + "tables-plain." + format), Limits{});
    const LoadedDocument answer =
        LoadDocumentBytes(testing::FixtureBytes(folder + "tables." + format), Limits{});
    auto derived =
        DeriveCheckList(original, "original", answer, "answer", std::string("tables.") + format);
    ASSERT_TRUE(std::holds_alternative<std::string>(derived)) << format;
    const std::string& list = std::get<std::string>(derived);
    std::vector<std::string> lines;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const std::string& check : want) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), check), lines.end())
          << format << ": " << check << "\n"
          << list;
    }
    // Picture 2 was wrapped square in both: nothing to check.
    EXPECT_EQ(list.find("picture 2 wrap"), std::string::npos) << list;
    EXPECT_EQ(Score(list, answer), 100) << format << "\n" << list;
    EXPECT_LT(Score(list, original), 30) << format << "\n" << list;
  }
}

// Word's own table borders: double lines top and bottom, thin ones between
// the rows, none at the sides. The styles of the lines drawn are named; the
// table is not "bordered" all round.
TEST(DeriveTablesTest, WordTableBordersByWhereTheyAreDrawn) {
  auto docx = [](const std::string& borders) {
    std::string rows;
    for (const char* text : {"甲", "乙"}) {
      rows += std::string("<w:tr><w:tc><w:p><w:r><w:t>") + text +
              "</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr>";
    }
    return testing::DocxWithDocument(
        "<?xml version=\"1.0\"?><w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:tbl><w:tblPr>" +
        borders +
        "</w:tblPr><w:tblGrid><w:gridCol w:w=\"1000\"/><w:gridCol w:w=\"1000\"/>"
        "</w:tblGrid>" +
        rows + "</w:tbl><w:p/></w:body></w:document>");
  };
  const LoadedDocument original = LoadDocumentBytes(docx(""), Limits{});
  const LoadedDocument answer = LoadDocumentBytes(
      docx("<w:tblBorders><w:top w:val=\"double\" w:sz=\"12\"/><w:bottom w:val=\"double\" "
           "w:sz=\"12\"/><w:insideH w:val=\"single\" w:sz=\"4\"/></w:tblBorders>"),
      Limits{});
  auto derived = DeriveCheckList(original, "original", answer, "answer", "a.docx");
  ASSERT_TRUE(std::holds_alternative<std::string>(derived));
  const std::string& list = std::get<std::string>(derived);
  EXPECT_NE(list.find("\ntable 1 border-style double 1.5pt outside\n"), std::string::npos) << list;
  EXPECT_NE(list.find("\ntable 1 border-style single 0.5pt inside\n"), std::string::npos) << list;
  EXPECT_EQ(list.find("\ntable 1 border\n"), std::string::npos) << list;
  EXPECT_EQ(Score(list, answer), 100) << list;
  EXPECT_EQ(Score(list, original), 0) << list;
}

}  // namespace
}  // namespace pingfen::office
