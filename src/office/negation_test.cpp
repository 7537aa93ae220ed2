// Negated checks ("not contains 错别字"): pass when the check fails, fail with
// a note of their own when it passes, on every format alike; an element the
// check names that is not there makes the negated check pass.
#include <gtest/gtest.h>

#include <variant>

#include "office/checks.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::Case;

// An empty note means that the negated check passes. Paragraph 9, the text 不存在 and table 2 are not
// in the fixtures, so their checks pass. "NOT" in capitals and a number before "not" are accepted
// and leave the note unchanged. Negating "bold no" turns the demand round, so its note asks for
// bold.
const std::initializer_list<Case> kText = {
    {"not contains 亏损", ""},
    {"not contains 利润创历史新高", "文档中不应有文字“利润创历史新高”"},
    {"2 not contains 利润", "文档中不应有文字“利润”"},
    {"NOT paragraph 1 align center", "第1段不应是居中对齐"},
    {"not paragraph 1 align left", ""},
    {"not paragraph 年度 align 居中", "“年度”所在段落不应是居中对齐"},
    {"not paragraph 9 align center", ""},
    {"not paragraph 2 indent-left 1cm", "第2段的左缩进不应是1厘米"},
    {"not paragraph 2 indent-first 2ch", "第2段的首行缩进不应是2字符"},
    {"not paragraph 2 line-spacing 1.5", "第2段的行距不应是1.5倍"},
    {"not paragraph 1 style \"Heading 1\"", "第1段不应应用样式“Heading 1”"},
    {"not text 年度工作报告 bold", "“年度工作报告”不应加粗"},
    {"not text 本年度 bold no", "“本年度”应加粗"},
    {"not text 稳步增长 italic", "“稳步增长”不应倾斜"},
    {"not text 年度工作报告 font 黑体", "“年度工作报告”的字体不应是黑体"},
    {"not text 年度工作报告 size 16", "“年度工作报告”的字号不应是16磅"},
    {"not text 年度工作报告 color FF0000", "“年度工作报告”的颜色不应是FF0000"},
    {"not text 不存在 bold", ""},
    {"not header 内部资料", "页眉中不应有“内部资料”"},
    {"not footer 机密", "页脚中不应有“机密”"},
    {"not table 1 rows 3", "第1个表格不应是3行"},
    {"not table 1 cell 2 2 120", "第1个表格第2行第2列的内容不应是“120”"},
    {"not table 2 rows 3", ""},
    {"not picture", "文档中不应插入图片"},
    {"not page size A4", "纸张大小不应是A4"},
    {"not exists", "文档不应存在"},
};

TEST(NegationTest, TextDocuments) {
  // Both fixtures must hold the same content, as one list serves them.
  for (const char* file : {"report.docx", "report.odt"}) {
    testing::ExpectVerdicts(file, testing::FixtureBytes(file), kText);
  }
  // Run on the Word fixture only. Its page is 29.7 by 21 cm and still counts as A4 in the list
  // above, so the paper's name matches a sheet lying on its side.
  testing::ExpectVerdicts("report.docx", testing::FixtureBytes("report.docx"),
                          {{"not page orientation landscape", "纸张方向不应是横向"},
                           {"not page margin-left 3cm", "左页边距不应是3厘米"},
                           {"not page size 29.7cm 21cm", "纸张大小不应是29.7厘米×21厘米"}});
}

TEST(NegationTest, Spreadsheets) {
  // B2 holds 5000, so denying the value 1 passes. Z99 does not have the formula, which is enough
  // for its negated check to pass. A sheet sought by name and one addressed by position have notes
  // of their own.
  for (const char* file : {"budget.xlsx", "budget.ods"}) {
    testing::ExpectVerdicts(file, testing::FixtureBytes(file),
                            {{"not sheet 预算", "工作簿中不应有名为“预算”的工作表"},
                             {"not sheet 1 name 预算", "第1个工作表的名称不应是“预算”"},
                             {"not cell B2 value 5000", "单元格B2的值不应是5000"},
                             {"not cell B2 value 1", ""},
                             {"not cell B7 formula =SUM(B2:B6)", "单元格B7的公式不应是=SUM(B2:B6)"},
                             {"not cell Z99 formula =SUM(B2:B6)", ""},
                             {"not merged A1:C1", "单元格A1:C1不应合并"},
                             {"not range B2:B3 sorted descending", "区域B2:B3不应已排序"}});
  }
  // A chart exists but is not a pie, so denying that type passes while denying 柱形图 fails.
  testing::ExpectVerdicts("budget.xlsx", testing::FixtureBytes("budget.xlsx"),
                          {{"not chart 柱形图", "工作簿中不应有柱形图"},
                           {"not chart pie", ""},
                           {"not column A width 20", "A列的列宽不应是20"}});
}

TEST(NegationTest, Presentations) {
  for (const char* file : {"slides.pptx", "slides.odp"}) {
    // Naming the effect does not change the note: both transition checks on slide 2 answer that no
    // transition should be set. Slide 3 has none and slide 9 does not exist, so those pass.
    testing::ExpectVerdicts(
        file, testing::FixtureBytes(file),
        {{"not slides 3", "演示文稿不应是3张幻灯片"},
         {"not slide 1 title 年度工作汇报", "第1张幻灯片的标题不应是“年度工作汇报”"},
         {"not slide 3 text 谢谢", "第3张幻灯片中不应有文字“谢谢”"},
         {"not slide 2 picture", "第2张幻灯片中不应有图片"},
         {"not slide 2 transition", "第2张幻灯片不应设置切换效果"},
         {"not slide 2 transition fade", "第2张幻灯片不应设置切换效果"},
         {"not slide 3 transition", ""},
         {"not slide 9 title x", ""}});
  }
}

TEST(NegationTest, TheNegationWordAloneOrOnAnotherKindIsRefused) {
  struct Refused {
    const char* list;
    const char* message;
  };
  for (const Refused& r : {
           Refused{"file a.docx\nnot", "评分约定有误（第2行：not）：无法识别的检查项"},
           Refused{"file a.docx\nnot slides 3",
                   "评分约定有误（第2行：not slides 3）：检查项“slides”不适用于文件a.docx"},
           Refused{"file a.docx\nnot not contains x",
                   "评分约定有误（第2行：not not contains x）：无法识别的检查项"},
       }) {
    auto parsed = ParseChecks(r.list);
    // Stops the test on a list that parsed, since std::get would throw on it.
    ASSERT_TRUE(std::holds_alternative<NotationError>(parsed)) << r.list;
    EXPECT_EQ(std::get<NotationError>(parsed).message, r.message);
  }
}

}  // namespace
}  // namespace pingfen::office
