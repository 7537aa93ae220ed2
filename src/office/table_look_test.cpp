// Tables' looks and drawings in documents LibreOffice wrote from our flat
// ODF source (tests/office/suite-made/table/tables.fodt), in both formats:
// the same check gives the same verdict on the .odt and the .docx.
#include <gtest/gtest.h>

#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::Case;
using testing::ExpectVerdicts;

// The test parameter is the extension added to "tables.", so one list of cases runs against the
// ODF file and then the Word file. A message that differs between the two formats fails in one of
// the runs.
class SuiteMadeTables : public ::testing::TestWithParam<const char*> {
 protected:
  void Expect(std::initializer_list<Case> cases) {
    const std::string file = std::string("tables.") + GetParam();
    ExpectVerdicts(file, testing::FixtureBytes("suite-made/table/" + file), cases);
  }
};

// Table 1 has single 0.5pt lines outside and inside, table 2 has none, and table 3 has only a
// dashed 1.5pt outline. Table 3 passes "dashed 1.5pt" with no scope named, although the same check
// with "inside" reports that inner lines are missing. A table without borders gets the no-border
// message rather than a wrong-style one, and table 4 is reported as absent.
TEST_P(SuiteMadeTables, Borders) {
  Expect({
      {"table 1 border", ""},
      {"table 1 border yes", ""},
      {"not table 1 border", "第1个表格不应有边框"},
      {"table 2 border no", ""},
      {"table 2 border", "第2个表格没有边框"},
      {"table 1 border no", "第1个表格不应有边框"},
      {"table 1 border-style single", ""},
      {"table 1 border-style 单实线 0.5pt", ""},
      {"table 1 border-style single 0.5pt outside", ""},
      {"table 1 border-style single inside", ""},
      {"table 1 border-style double", "第1个表格的边框不是双实线"},
      {"table 1 border-style single 1.5pt 外框", "第1个表格的外框线宽度不是1.5磅"},
      {"table 3 border-style dashed 1.5pt", ""},
      {"table 3 border-style dotted", "第3个表格的边框不是点线"},
      {"table 3 border-style dashed inside", "第3个表格没有内框线"},
      {"table 2 border-style single", "第2个表格没有边框"},
      {"table 4 border", "文档中没有第4个表格"},
  });
}

// Table 1 is 2 by 2, counted from 1, so row 3, column 3 and column 9 are reported as absent rather
// than as mismatches. Row 1 is exactly 1.2cm high: the check passes with no rule or with 固定值, but
// at-least fails although the number agrees. Column 2 matches 50mm and fails 3cm, so the unit is
// part of the comparison.
TEST_P(SuiteMadeTables, CellsRowsAndColumns) {
  Expect({
      {"table 1 shading 1 1 FFFF00", ""},
      {"table 1 shading 1 1 FF0000", "第1个表格第1行第1列的底纹颜色不是FF0000"},
      {"table 1 shading 1 2 FFFF00", "第1个表格第1行第2列没有设置底纹"},
      {"table 1 shading 3 1 FFFF00", "第1个表格中没有第3行第1列"},
      {"table 1 cell-align 1 1 center", ""},
      {"table 1 cell-align 1 2 右对齐", ""},
      {"table 1 cell-align 2 1 left", ""},
      {"table 1 cell-align 2 1 center", "第1个表格第2行第1列不是居中对齐"},
      {"table 1 cell-valign 1 1 center", ""},
      {"table 1 cell-valign 1 2 底端对齐", ""},
      {"table 1 cell-valign 1 1 top", "第1个表格第1行第1列的垂直对齐方式不是顶端对齐"},
      {"table 1 cell-valign 1 9 top", "第1个表格中没有第1行第9列"},
      {"table 1 row-height 1 1.2cm", ""},
      {"table 1 row-height 1 固定值 1.2cm", ""},
      {"table 1 row-height 1 at-least 1.2cm", "第1个表格第1行的行高不是最小值1.2厘米"},
      {"table 1 row-height 2 最小值 0.8cm", ""},
      {"table 1 row-height 1 1cm", "第1个表格第1行的行高不是1厘米"},
      {"table 2 row-height 1 1cm", "第2个表格第1行没有设置行高"},
      {"table 1 row-height 5 1cm", "第1个表格中没有第5行"},
      {"table 1 column-width 1 3cm", ""},
      {"table 1 column-width 2 50mm", ""},
      {"table 1 column-width 2 3cm", "第1个表格第2列的列宽不是3厘米"},
      {"table 1 column-width 3 3cm", "第1个表格中没有第3列"},
  });
}

TEST_P(SuiteMadeTables, TableAlignment) {
  Expect({
      {"table 1 align center", ""},
      {"table 2 align 左对齐", ""},
      {"table 3 align right", ""},
      {"table 1 align left", "第1个表格不是左对齐"},
      {"not table 1 align center", "第1个表格不应是居中对齐"},
      {"table 1 style 网格型", "第1个表格没有应用表格样式“网格型”"},
  });
}

// LibreOffice keeps a table's template in ODF only: its Word copy carries
// the template's formats as the table's own.
TEST(SuiteMadeTablesStyle, TemplateNameInOdfOnly) {
  // The name matches without regard to case or spaces, as "defaultstyle" shows.
  ExpectVerdicts("tables.odt", testing::FixtureBytes("suite-made/table/tables.odt"),
                 {{"table 2 style \"Default Style\"", ""},
                  {"table 2 style defaultstyle", ""},
                  {"table 1 style \"Default Style\"", "第1个表格没有应用表格样式“Default Style”"}});
  ExpectVerdicts("tables.docx", testing::FixtureBytes("suite-made/table/tables.docx"),
                 {{"table 2 style \"Default Style\"", "第2个表格没有应用表格样式“Default Style”"}});
}

// Pictures 1 to 6 take one wrapping each: inline, square, top-bottom, behind, front, tight.
// Picture 1 is 4cm by 3cm, so 40mm passes as its width and 4cm by 4cm fails on the height alone.
TEST_P(SuiteMadeTables, PicturesSizeAndWrap) {
  Expect({
      {"picture 6", ""},
      {"picture 1 size 4cm 3cm", ""},
      {"picture 1 width 40mm", ""},
      {"picture 1 height 3cm", ""},
      {"picture 1 size 4cm 4cm", "第1张图片的大小不是4厘米×4厘米"},
      {"picture 2 width 4cm", "第2张图片的宽度不是4厘米"},
      {"picture 1 wrap inline", ""},
      {"picture 1 wrap 嵌入型", ""},
      {"picture 2 wrap 四周型", ""},
      {"picture 3 wrap top-bottom", ""},
      {"picture 4 wrap 衬于文字下方", ""},
      {"picture 5 wrap front", ""},
      {"picture 6 wrap 紧密型", ""},
      {"picture 2 wrap inline", "第2张图片的环绕方式不是嵌入型"},
      {"not picture 4 wrap behind", "第4张图片的环绕方式不应是衬于文字下方"},
      {"picture 7 wrap inline", "文档中没有第7张图片"},
      {"picture 7 size 1cm 1cm", "文档中没有第7张图片"},
  });
}

// Text boxes and WordArt are looked up separately, so neither kind finds the other's text. The
// last case needs the WordArt's words to be found by a plain text search as well.
TEST_P(SuiteMadeTables, TextBoxesAndWordArt) {
  Expect({
      {"textbox", ""},
      {"textbox 公司简介", ""},
      {"textbox 艺术字", "文档中没有文字为“艺术字”的文本框"},
      {"wordart", ""},
      {"wordart 艺术字标题", ""},
      {"wordart 公司简介", "文档中没有文字为“公司简介”的艺术字"},
      {"not wordart 艺术字标题", "文档中不应有艺术字“艺术字标题”"},
      {"contains 艺术字标题", ""},
  });
}

// The TEST_P bodies run only through this line. Another value here needs a fixture of that
// extension beside the two.
INSTANTIATE_TEST_SUITE_P(BothFormats, SuiteMadeTables, ::testing::Values("odt", "docx"));

}  // namespace
}  // namespace pingfen::office
