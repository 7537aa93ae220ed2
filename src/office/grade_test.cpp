// Every check against documents made by real office libraries (see
// tests/office/make_fixtures.py): passes, fails with its note, and the
// element it names missing. "" as the note means the check passes.
#include "office/grade.h"

#include <gtest/gtest.h>

#include <variant>

#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

// One check line and the note it must produce. The note also decides the expected score, so a case
// needs no separate pass or fail flag.
struct Case {
  const char* check;
  const char* note;
};

// Loads the fixture once, then parses and grades each case as a check list of its own. A wrong
// verdict is recorded and the loop goes on, while a load or parse failure ends the function, as
// nothing after it could be judged.
void ExpectVerdicts(const std::string& fixture, std::initializer_list<Case> cases) {
  const LoadedDocument doc = LoadDocumentBytes(testing::FixtureBytes(fixture), Limits{});
  ASSERT_EQ(doc.problem, Problem::kNone) << fixture;
  for (const Case& c : cases) {
    // A check needs a file line before it, so each case is put under one that names the fixture.
    auto parsed = ParseChecks("file " + fixture + "\n" + c.check);
    // The message after the assertion is evaluated only on failure. That matters because
    // std::get<NotationError> would throw when parsing has succeeded.
    ASSERT_TRUE(std::holds_alternative<CheckList>(parsed))
        << c.check << ": " << std::get<NotationError>(parsed).message;
    // The loader ignores the name it is given and hands back the document already loaded, which
    // spares reading the fixture again for each case.
    const auto result = GradeChecks(
        std::get<CheckList>(parsed), [&](const std::string&) { return doc; }, 10);
    // Stops here if the count is wrong, since the next line reads the first verdict.
    ASSERT_EQ(result.verdicts.size(), 1u);
    EXPECT_EQ(result.verdicts[0].note, c.note) << fixture << ": " << c.check;
    // With a single check the score is all or nothing: an empty note starts with the terminating
    // zero and expects 10, any other note expects 0.
    EXPECT_EQ(result.score, *c.note ? 0 : 10) << fixture << ": " << c.check;
  }
}

// What report.docx and report.odt hold alike.
const std::initializer_list<Case> kTextCases = {
    {"exists", ""},
    {"contains 利润创历史新高", ""},
    {"contains 亏损", "文档中没有文字“亏损”"},
    {"paragraph 1 text 年度工作报告", ""},
    {"paragraph 1 text 年度报告", "第1段的文字不是“年度报告”"},
    {"paragraph 9 text x", "文档中没有第9段"},
    {"paragraph 99999999999999999999999 align center", "文档中没有第99999999999999999999999段"},
    {"paragraph 1 style \"Heading 1\"", ""},
    {"paragraph 1 style \"标题 1\"", ""},
    {"paragraph 1 style \"Heading 2\"", "第1段没有应用样式“Heading 2”"},
    {"paragraph 1 align center", ""},
    {"paragraph 1 align 居中", ""},
    {"paragraph 年度 align left", "“年度”所在段落不是左对齐"},
    {"paragraph 不存在 align left", "文档中没有文字“不存在”"},
    {"paragraph 2 indent-first 2ch", ""},
    {"paragraph 2 indent-first 21pt", ""},
    {"paragraph 2 indent-first 4ch", "第2段的首行缩进不是4字符"},
    {"paragraph 2 hanging 2ch", "第2段的悬挂缩进不是2字符"},
    {"paragraph 2 indent-left 1cm", ""},
    {"paragraph 2 indent-left 2cm", "第2段的左缩进不是2厘米"},
    {"paragraph 2 line-spacing 1.5", ""},
    {"paragraph 2 line-spacing 2", "第2段的行距不是2倍"},
    {"paragraph 2 line-spacing 20pt", "第2段的行距不是20磅"},
    {"paragraph 2 space-after 6pt", ""},
    {"paragraph 2 space-before 6pt", "第2段的段前间距不是6磅"},
    {"text 年度工作报告 bold", ""},
    {"text 年度工作报告 bold no", "“年度工作报告”不应加粗"},
    {"text 本年度 bold", "“本年度”没有加粗"},
    {"text 年度工作报告 font 黑体", ""},
    {"text 年度工作报告 font 宋体", "“年度工作报告”的字体不是宋体"},
    {"text 年度工作报告 size 16", ""},
    {"text 年度工作报告 size 14", "“年度工作报告”的字号不是14磅"},
    {"text 年度工作报告 color ff0000", ""},
    {"text 年度工作报告 color 0000FF", "“年度工作报告”的颜色不是0000FF"},
    {"text 稳步增长 italic", ""},
    {"text 稳步增长 underline", ""},
    {"text 业务稳步 italic", "“业务稳步”没有设置为倾斜"},  // half of it only
    {"text 年度工作报告 underline", "“年度工作报告”没有加下划线"},
    {"text 不存在 bold", "文档中没有文字“不存在”"},
    {"page size A4", ""},
    {"page size 21cm 29.7cm", ""},
    {"page size A3", "纸张大小不是A3"},
    {"header 内部资料", ""},
    {"header 外部", "页眉中没有“外部”"},
    {"footer 机密文件", ""},
    {"footer 公开", "页脚中没有“公开”"},
    {"table 1 rows 3", ""},
    {"table 1 rows 4", "第1个表格不是4行"},
    {"table 1 columns 2", ""},
    {"table 1 columns 3", "第1个表格不是3列"},
    {"table 1 cell 2 2 120", ""},
    {"table 1 cell 3 2 100", "第1个表格第3行第2列的内容不是“100”"},
    {"table 1 cell 9 1 x", "第1个表格中没有第9行第1列"},
    {"table 2 rows 1", "文档中没有第2个表格"},
    {"picture", ""},
    {"picture 2", "文档中的图片少于2张"},
};

// Adds to the shared cases those whose answers are particular to this fixture. Its page is
// landscape, yet the shared "page size 21cm 29.7cm" must pass too, which holds because GradePage
// compares the shorter and longer sides without regard to orientation.
TEST(GradeTest, WordDocument) {
  ExpectVerdicts("report.docx", kTextCases);
  ExpectVerdicts("report.docx", {
                                    {"page orientation landscape", ""},
                                    {"page orientation 纵向", "纸张方向不是纵向"},
                                    {"page margin-top 2.5cm", ""},
                                    {"page margin-left 30mm", ""},
                                    {"page margin-left 2cm", "左页边距不是2厘米"},
                                    {"paragraph 3 align justify", ""},
                                });
}

// The same kinds of checks with other answers: this page is portrait, its left margin is 2.5 cm
// and its third paragraph isn't justified. A reader that mixed up the two formats' settings would
// show here.
TEST(GradeTest, OdfTextDocument) {
  ExpectVerdicts("report.odt", kTextCases);
  ExpectVerdicts("report.odt", {
                                   {"page orientation portrait", ""},
                                   {"page orientation 横向", "纸张方向不是横向"},
                                   {"page margin-top 2cm", ""},
                                   {"page margin-left 2.5cm", ""},
                                   {"page margin-right 3cm", "右页边距不是3厘米"},
                                   {"paragraph 3 align justify", "第3段不是两端对齐"},
                               });
}

// Both workbooks must satisfy these. The formula cases fix what is ignored in a comparison: letter
// case, dollar signs and the name of the cell's own sheet. The sort cases fix the defaults, which
// are ascending order and the range's first column. Width 9 must fail for both files, whose column
// A is 20 and 15 wide.
const std::initializer_list<Case> kSpreadsheetCases = {
    {"sheet 预算", ""},
    {"sheet 收入", "工作簿中没有名为“收入”的工作表"},
    {"sheet 1 name 预算", ""},
    {"sheet 1 name Sheet1", "第1个工作表的名称不是“Sheet1”"},
    {"sheet 5 name x", "工作簿中没有第5个工作表"},
    {"cell B2 value 5000", ""},
    {"cell B2 value 5000.0", ""},
    {"cell B2 value 500", "单元格B2的值不是500"},
    {"cell A2 value 房租", ""},
    {"cell 预算!A7 value 合计", ""},
    {"cell Z99 value 1", "单元格Z99的值不是1"},
    {"cell 收入!A1 value 1", "工作簿中没有工作表“收入”"},
    {"cell B7 formula \"=SUM(B2:B6)\"", ""},
    {"cell B7 formula \"=Sum($B$2:$B$6)\"", ""},
    {"cell B7 formula \"=SUM(预算!B2:B6)\"", ""},
    {"cell B7 formula \"=SUM(B2:B5)\"", "单元格B7的公式不是=SUM(B2:B5)"},
    {"cell A2 formula \"=SUM(B2:B6)\"", "单元格A2中没有公式"},
    {"cell B7 format \"#,##0.00\"", ""},
    {"cell B7 format 0.00", "单元格B7的数字格式不是0.00"},
    {"cell B2 format General", ""},
    {"range A2:B6 sorted B descending", ""},
    {"range A2:B6 sorted B", "区域A2:B6没有按B列升序排序"},
    {"range A2:B6 sorted", "区域A2:B6没有按A列升序排序"},
    {"merged A1:C1", ""},
    {"merged A1:B1", "单元格A1:B1没有合并"},
    {"column A width 9", "A列的列宽不是9"},
    {"column D width 20", "D列的列宽不是20"},
};

// Holds the chart cases that pass, as this fixture has a column chart over A2:B6. A type alone is
// enough, but a range that is given must match, so A1:B6 fails although it contains the chart's
// data.
TEST(GradeTest, ExcelWorkbook) {
  ExpectVerdicts("budget.xlsx", kSpreadsheetCases);
  ExpectVerdicts("budget.xlsx", {
                                    {"sheet 2 name 说明", ""},
                                    {"cell C2 format 0.00%", ""},
                                    {"cell C7 formula =B7*2", ""},
                                    {"column A width 20", ""},
                                    {"chart column A2:B6", ""},
                                    {"chart 柱形图 预算!A2:B6", ""},
                                    {"chart column", ""},
                                    {"chart column A1:B6", "没有基于A1:B6的柱形图"},
                                    {"chart pie", "图表不是饼图"},
                                });
}

// This fixture has no chart, so asking for one must give the note that the workbook holds none,
// unlike the wrong-type note expected from the Excel file.
TEST(GradeTest, OdfSpreadsheet) {
  ExpectVerdicts("budget.ods", kSpreadsheetCases);
  ExpectVerdicts("budget.ods", {
                                   {"column A width 15", ""},
                                   {"chart column", "工作簿中没有图表"},
                               });
}

// Layouts and transitions are asked for by English and by Chinese names, which must lead to the
// same result. A transition check without a name accepts whatever effect the slide has, so slide 2
// passes it and slide 3, which has none, fails.
const std::initializer_list<Case> kPresentationCases = {
    {"slides 3", ""},
    {"slides 4", "演示文稿不是4张幻灯片"},
    {"slide 1 title 年度工作汇报", ""},
    {"slide 1 title 年度汇报", "第1张幻灯片的标题不是“年度汇报”"},
    {"slide 2 title 主要成绩", ""},
    {"slide 2 text 新增客户", ""},
    {"slide 2 text 亏损", "第2张幻灯片中没有文字“亏损”"},
    {"slide 1 layout title", ""},
    {"slide 1 layout 标题幻灯片", ""},
    {"slide 2 layout 标题和内容", ""},
    {"slide 3 layout title-only", ""},
    {"slide 3 layout blank", "第3张幻灯片的版式不是“空白”"},
    {"slide 2 picture", ""},
    {"slide 1 picture", "第1张幻灯片中没有图片"},
    {"slide 2 transition", ""},
    {"slide 2 transition 淡出", ""},
    {"slide 2 transition push", "第2张幻灯片的切换效果不是推进"},
    {"slide 3 transition", "第3张幻灯片没有设置切换效果"},
    {"slide 4 title x", "演示文稿中没有第4张幻灯片"},
};

// Runs the shared list alone: both presentation formats must give identical verdicts and notes,
// with no exceptions of their own.
TEST(GradeTest, PowerPointPresentation) { ExpectVerdicts("slides.pptx", kPresentationCases); }

TEST(GradeTest, OdfPresentation) { ExpectVerdicts("slides.odp", kPresentationCases); }

// Covers what ExpectVerdicts can't, as it grades one check at a time: weights, several files in
// one list, and the collected notes.
TEST(GradeTest, ScoreIsTheShareOfThePassedWeight) {
  // The number before each check is its weight. They add up to 3 + 1 + 2 + 2 = 8, and the bold
  // check and the first cell check pass with 3 + 2 = 5.
  auto parsed = ParseChecks(
      "file report.docx\n3 text 年度工作报告 bold\n1 text 年度工作报告 italic\n"
      "file budget.xlsx\n2 cell B2 value 5000\n2 cell B2 value 1");
  const auto& list = std::get<CheckList>(parsed);
  // Counts calls of the loader. Four checks name two files, so a count of 4 would mean that a file
  // is loaded again for each check.
  int opened = 0;
  const auto result = GradeChecks(
      list,
      [&](const std::string& file) {
        ++opened;
        return LoadDocumentBytes(testing::FixtureBytes(file), Limits{});
      },
      16);
  EXPECT_EQ(opened, 2);  // once per file
  // 16 points times 5/8 is 10.
  EXPECT_DOUBLE_EQ(result.score, 16.0 * 5 / 8);
  // Failed checks alone leave notes, in the order the checks were written, across both files.
  EXPECT_EQ(result.notes,
            (std::vector<std::string>{"“年度工作报告”没有设置为倾斜", "单元格B2的值不是1"}));
}

}  // namespace
}  // namespace pingfen::office
