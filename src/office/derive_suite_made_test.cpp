// --derive on pairs LibreOffice saved from sources of our own
// (tests/office/suite-made/lo-*/pairN-original and pairN-answer, each
// source saying the edits that make the answer): for each pair, in both
// formats, the derived list names exactly those edits, the answer scores
// 100 on it and the original what it already had.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "office/derive.h"
#include "office/testing/derived_lists.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using Lines = std::vector<std::string>;

struct MadePair {
  const char* folder;
  const char* pair;
  Lines checks;             // what the derived list must say, in order
  int original_passes = 0;  // of those checks, how many the original passes
  Lines ooxml_checks = {};  // where the OOXML save differs (empty: the same)
};

void ExpectPairs(const std::vector<std::string>& extensions, const std::vector<MadePair>& pairs) {
  for (const MadePair& pair : pairs) {
    for (const std::string& extension : extensions) {
      const bool ooxml = extension.size() == 4;  // docx, xlsx, pptx
      const std::string stem = std::string("suite-made/") + pair.folder + "/" + pair.pair;
      const std::string original_file = std::string(pair.pair) + "-original." + extension;
      const LoadedDocument original =
          LoadDocumentBytes(testing::FixtureBytes(stem + "-original." + extension), Limits{});
      const LoadedDocument answer =
          LoadDocumentBytes(testing::FixtureBytes(stem + "-answer." + extension), Limits{});
      ASSERT_EQ(original.problem, Problem::kNone) << original_file;
      ASSERT_EQ(answer.problem, Problem::kNone) << original_file;
      auto derived = DeriveCheckList(original, "original", answer, "answer", original_file);
      ASSERT_TRUE(std::holds_alternative<std::string>(derived)) << original_file;
      const std::string& list = std::get<std::string>(derived);
      const Lines& want = ooxml && !pair.ooxml_checks.empty() ? pair.ooxml_checks : pair.checks;
      EXPECT_EQ(testing::CheckLines(list), want) << original_file << ":\n" << list;
      EXPECT_EQ(testing::Score(list, answer), 100) << original_file << ":\n" << list;
      EXPECT_NEAR(testing::Score(list, original), 100.0 * pair.original_passes / want.size(), 1e-3)
          << original_file << ":\n"
          << list;
    }
  }
}

TEST(DeriveSuiteMadeTest, TextPairsYieldTheirEdits) {
  ExpectPairs(
      {"odt", "docx"},
      {
          {"lo-text",
           "pair1",
           {"paragraph 1 align center", "text 年度工作报告 bold", "text 年度工作报告 color FF0000",
            "contains 计划如", "not contains 计化如", "table 1 cell 2 2 120"}},
          // 稳步增长 is italic in the third paragraph already: the original
          // passes that check. A header LibreOffice puts in adds its height
          // to the top margin it writes for Word.
          {"lo-text",
           "pair2",
           {"header 公司内部资料", "paragraph 2 indent-first 2ch", "paragraph 2 line-spacing 1.5",
            "paragraph 2 space-after 6pt", "text 稳步增长 italic", "text 创历史新高 underline",
            "footnote 数据来自统计局。"},
           1,
           {"page margin-top 2.61cm", "header 公司内部资料", "paragraph 2 indent-first 2ch",
            "paragraph 2 line-spacing 1.5", "paragraph 2 space-after 6pt", "text 稳步增长 italic",
            "text 创历史新高 underline", "footnote 数据来自统计局。"}},
          // The link takes LibreOffice's "Internet link" style.
          {"lo-text",
           "pair3",
           {"paragraph 2 border", "paragraph 2 shading D9D9D9", "text 八十元 font 黑体",
            "text 八十元 size 14", "text 九十九元 strikethrough", "text 学校网站 underline",
            "text 学校网站 color 000080", "columns 2", "columns 2 line",
            "hyperlink 学校网站 http://www.example.edu.cn/", "picture 1"}},
      });
}

TEST(DeriveSuiteMadeTest, SpreadsheetPairsYieldTheirEdits) {
  ExpectPairs(
      {"ods", "xlsx"},
      {
          // LibreOffice's .xlsx gives B1 and C1, under the merged title, the
          // title's format: no check of theirs.
          {"lo-sheet",
           "pair1",
           {"cell B4 value 800", "cell B8 formula =SUM(B3:B7)", "cell A1 bold", "merged A1:C1"}},
          // A 20-character column (3.836 cm) is 18.86 in LibreOffice's .xlsx.
          {"lo-sheet",
           "pair2",
           {"cell B3 format #,##0.00", "cell B4 format #,##0.00", "cell B5 format #,##0.00",
            "cell B6 format #,##0.00", "cell B7 format #,##0.00", "cell B8 format #,##0.00",
            "column A width 20", "row 5 hidden", "chart pie 预算!A3:B7"},
           0,
           {"cell B3 format #,##0.00", "cell B4 format #,##0.00", "cell B5 format #,##0.00",
            "cell B6 format #,##0.00", "cell B7 format #,##0.00", "cell B8 format #,##0.00",
            "column A width 18.86", "row 5 hidden", "chart pie 预算!A3:B7"}},
          {"lo-sheet",
           "pair3",
           {"sheet 1 name 预算", "cell A2 fill FFFF00", "autofilter A2:B8",
            "conditional B3:B7 greater 1000", "sheet 预算 tab-color FF0000",
            "conditional B3:B7 fill C6EFCE"}},
      });
}

TEST(DeriveSuiteMadeTest, PresentationPairsYieldTheirEdits) {
  ExpectPairs(
      {"odp", "pptx"},
      {
          {"lo-slides",
           "pair1",
           {"slide 2 title 主要成绩", "slide 2 text 新增客户50家", "not slide 2 text 老客户50家",
            "slide 2 transition fade", "slide 2 transition-duration 2"},
           0,
           // LibreOffice's .pptx keeps a 2-second transition of no effect on
           // the original's slide too: the fade changes the effect only.
           {"slide 2 title 主要成绩", "slide 2 text 新增客户50家", "not slide 2 text 老客户50家",
            "slide 2 transition fade"}},
          {"lo-slides",
           "pair2",
           {"slide 1 title-bold", "slide 1 title-color FF0000", "slide 2 picture",
            "slide 2 background FFC000", "slide 2 notes 讲一讲增长原因。"}},
          // The new slide's title as LibreOffice sets it: in the .pptx with
          // its colour and only its Western font.
          {"lo-slides",
           "pair3",
           {"slides 3", "slide 2 text 销售额增长20%", "slide 2 text 新增客户50家",
            "slide 2 layout title-content", "slide 3 title 明年展望", "slide 3 layout title-only",
            "slide 3 title-size 44", "slide 3 title-font \"Noto Sans CJK SC\""},
           0,
           {"slides 3", "slide 2 text 销售额增长20%", "slide 2 text 新增客户50家",
            "slide 2 layout title-content", "slide 3 title 明年展望", "slide 3 layout title-only",
            "slide 3 title-size 44", "slide 3 title-color 000000", "slide 3 title-font Arial"}},
      });
}

}  // namespace
}  // namespace pingfen::office
