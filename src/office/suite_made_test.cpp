// Every kind of check graded on documents LibreOffice wrote, in both of
// the formats it saves (tests/office/suite-made/lo-*: our flat ODF sources
// and what LibreOffice 7.4 made of them): checks that pass on the model
// answer, checks that fail on it with their notes, and checks whose
// element a plain document lacks. One table serves both formats: a
// document reads the same whichever format the suite saved it in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

// Runs tables of checks against saved text, spreadsheet and presentation files and compares the
// note each check gives with the expected one. ExpectOnBoth is the single path for this: it loads
// a document once per extension and grades the cases one at a time, choosing the expected note for
// the format at hand. For text, sheets and slides alike there are tables for a model answer that
// passes, the same answer failing, a plain document and a document with other constructs. Two
// further tables hold the values on which the formats differ.
struct MadeCase {
  const char* check;
  const char* note;  // "" = passes
  // What the OOXML save gives where it differs from the ODF (nullptr: the same).
  const char* ooxml_note = nullptr;
};

// Grades the cases on FOLDER/STEM saved as ODF and as OOXML.
void ExpectOnBoth(const std::string& folder, const std::string& stem,
                  const std::vector<std::string>& extensions, const std::vector<MadeCase>& cases) {
  // The extensions come without a dot and serve two purposes: they complete the file name and they
  // tell the two format families apart.
  for (const std::string& extension : extensions) {
    const std::string file = stem + "." + extension;
    const std::string bytes = testing::FixtureBytes("suite-made/" + folder + "/" + file);
    // The length is enough to tell them apart because odt, ods and odp have three letters. An
    // extension that breaks this pattern would be given the wrong column of notes.
    const bool ooxml = extension.size() == 4;  // docx, xlsx, pptx
    for (const MadeCase& c : cases) {
      // The test is for a null pointer, not for an empty string. With ooxml_note left out, OOXML
      // expects the same note as ODF; with ooxml_note set to "", OOXML must pass even where ODF
      // has a failure note. The choice depends on the format, so a one-case list is built for each
      // call instead of passing the whole table on.
      testing::ExpectVerdicts(file, bytes,
                              {{c.check, ooxml && c.ooxml_note ? c.ooxml_note : c.note}});
    }
  }
}

// Paragraphs count from the table of contents' two lines: "目录" is the first.
TEST(SuiteMadeTest, TextChecksPassOnTheModelAnswer) {
  // Several rows ask for one property in two ways. A first-line indent of 2ch equals 0.847cm
  // because a character here is 12 pt wide: 2 x 12 = 24 pt, and 24 / 72 x 2.54 = 0.847. A line
  // spacing given only in points matches both an at-least value (paragraph 5, 18pt) and an exact
  // one (paragraph 6, 20pt). "2" passes as superscript and as subscript, which one run cannot be,
  // so different occurrences can satisfy a text check. A merge gives row, column, rows spanned and
  // columns spanned.
  ExpectOnBoth(
      "lo-text", "checks", {"odt", "docx"},
      {
          {"contains 稳步增长", ""},
          {"paragraph 3 text 年度工作报告", ""},
          {"paragraph 3 style \"Heading 1\"", ""},
          {"paragraph 3 style \"标题 1\"", ""},
          {"paragraph 3 align center", ""},
          {"paragraph 4 style \"Text body\"", ""},
          {"paragraph 4 style 正文文本", ""},
          {"paragraph 4 align justify", ""},
          {"paragraph 4 indent-left 1cm", ""},
          {"paragraph 4 indent-right 0.5cm", ""},
          {"paragraph 4 indent-first 2ch", ""},
          {"paragraph 4 indent-first 0.847cm", ""},
          {"paragraph 4 line-spacing 1.5", ""},
          {"paragraph 4 space-before 6pt", ""},
          {"paragraph 4 space-after 12pt", ""},
          {"paragraph 5 hanging 0.847cm", ""},
          {"paragraph 5 indent-left 1cm", ""},
          {"paragraph 5 align right", ""},
          {"paragraph 5 line-spacing at-least 18pt", ""},
          {"paragraph 5 line-spacing 18pt", ""},
          {"paragraph 6 line-spacing exactly 20pt", ""},
          {"paragraph 6 line-spacing 20pt", ""},
          {"paragraph 6 border", ""},
          {"paragraph 6 shading D9D9D9", ""},
          {"paragraph 7 text 下一年度的计划如下。第一，扩大市场。第二，提高质量。第三，培养人才。",
           ""},
          {"paragraph 8 text 附图", ""},
          {"text 年度工作报告 bold", ""},
          {"text 年度工作报告 color FF0000", ""},
          {"text 年度工作报告 size 16", ""},
          {"text 年度工作报告 font 宋体", ""},
          {"text 稳步增长 italic", ""},
          {"text 稳步增长 underline", ""},
          {"text 稳步增长 underline-style single", ""},
          {"text 双线标注 underline-style double", ""},
          {"text 波浪标注 underline-style wavy", ""},
          {"text 九十九元 strikethrough", ""},
          {"text 旧价格 strikethrough no", ""},
          {"text 2 superscript", ""},
          {"text 2 subscript", ""},
          {"text 重点内容 highlight", ""},
          {"text 重点内容 highlight FFFF00", ""},
          {"text Report font Arial", ""},
          {"text 报告 font 黑体", ""},
          {"text Report报告 size 14", ""},
          {"text Report报告 color 0070C0", ""},
          {"text 本年度 font 宋体", ""},
          {"text 本年度 bold no", ""},
          {"page size A4", ""},
          {"page orientation landscape", ""},
          {"page margin-left 3cm", ""},
          {"page margin-right 2.8cm", ""},
          {"header 公司内部资料", ""},
          {"footer 机密文件", ""},
          {"table 1 rows 3", ""},
          {"table 1 columns 3", ""},
          {"table 1 merged 1 1 1 3", ""},
          {"table 1 cell 2 2 120", ""},
          {"table 1 cell 3 1 二季度", ""},
          {"columns 2 line", ""},
          {"footnote 统计局", ""},
          {"endnote 年鉴", ""},
          {"hyperlink 学校网站 http://www.example.edu.cn", ""},
          // The link shows in LibreOffice's "Internet link" style.
          {"text 学校网站 underline", ""},
          {"text 学校网站 color 000080", ""},
          {"toc", ""},
          {"picture 1", ""},
      });
}

// Runs on the same file as the passing table, so these failures come from a wrong value or a wrong
// place and not from an empty document. The notes are compared as text, so a change in wording has
// to be made here too.
TEST(SuiteMadeTest, TextChecksFailWithTheirNotes) {
  // An absent property and a wrong value have different notes: paragraph 4 has no shading, while
  // paragraph 6 has shading that is not FFFF00. Qualifiers count, so "exactly 18pt" fails on
  // paragraph 5, whose 18 pt is a minimum. A merge size must match in full: 1 by 2 fails on the 1
  // by 3 cell. "picture 2" asks for at least two pictures. Words are looked for only in their own
  // place: 机密 is in the footer, so the header check fails, and the footnote and endnote rows swap
  // their sources in the same way.
  ExpectOnBoth("lo-text", "checks", {"odt", "docx"},
               {
                   {"contains 稳定增长", "文档中没有文字“稳定增长”"},
                   {"paragraph 3 text 年度报告", "第3段的文字不是“年度报告”"},
                   {"paragraph 3 style \"Heading 2\"", "第3段没有应用样式“Heading 2”"},
                   {"paragraph 3 align left", "第3段不是左对齐"},
                   {"paragraph 4 indent-left 2cm", "第4段的左缩进不是2厘米"},
                   {"paragraph 4 indent-right 1cm", "第4段的右缩进不是1厘米"},
                   {"paragraph 4 indent-first 4ch", "第4段的首行缩进不是4字符"},
                   {"paragraph 5 hanging 2cm", "第5段的悬挂缩进不是2厘米"},
                   {"paragraph 4 line-spacing 2", "第4段的行距不是2倍"},
                   {"paragraph 5 line-spacing exactly 18pt", "第5段的行距不是固定值18磅"},
                   {"paragraph 6 line-spacing at-least 20pt", "第6段的行距不是最小值20磅"},
                   {"paragraph 4 space-before 12pt", "第4段的段前间距不是12磅"},
                   {"paragraph 4 space-after 6pt", "第4段的段后间距不是6磅"},
                   {"paragraph 4 border", "第4段没有加边框"},
                   {"paragraph 4 shading D9D9D9", "第4段没有设置底纹"},
                   {"paragraph 6 shading FFFF00", "第6段的底纹颜色不是FFFF00"},
                   {"text 稳步增长 bold", "“稳步增长”没有加粗"},
                   {"text 年度工作报告 italic", "“年度工作报告”没有设置为倾斜"},
                   {"text 年度工作报告 underline", "“年度工作报告”没有加下划线"},
                   {"text 稳步增长 underline-style double", "“稳步增长”的下划线不是双线"},
                   {"text 双线标注 underline-style wavy", "“双线标注”的下划线不是波浪线"},
                   {"text 稳步增长 strikethrough", "“稳步增长”没有加删除线"},
                   {"text 九十九元 superscript", "“九十九元”没有设置为上标"},
                   {"text 九十九元 subscript", "“九十九元”没有设置为下标"},
                   {"text 重点内容 highlight 00FF00", "“重点内容”的突出显示颜色不是00FF00"},
                   {"text 稳步增长 highlight", "“稳步增长”没有设置突出显示"},
                   {"text Report font Calibri", "“Report”的字体不是Calibri"},
                   {"text Report报告 font 宋体", "“Report报告”的字体不是宋体"},
                   {"text 年度工作报告 size 14", "“年度工作报告”的字号不是14磅"},
                   {"text 年度工作报告 color 0000FF", "“年度工作报告”的颜色不是0000FF"},
                   {"page size A3", "纸张大小不是A3"},
                   {"page orientation portrait", "纸张方向不是纵向"},
                   {"page margin-left 2cm", "左页边距不是2厘米"},
                   {"page margin-right 3cm", "右页边距不是3厘米"},
                   {"header 机密", "页眉中没有“机密”"},
                   {"footer 内部", "页脚中没有“内部”"},
                   {"table 1 rows 4", "第1个表格不是4行"},
                   {"table 1 columns 2", "第1个表格不是2列"},
                   {"table 1 merged 2 1", "第1个表格第2行第1列没有合并单元格"},
                   {"table 1 merged 1 1 1 2", "第1个表格第1行第1列起没有合并1行2列单元格"},
                   {"table 1 cell 2 2 150", "第1个表格第2行第2列的内容不是“150”"},
                   {"columns 3", "文档没有分为3栏"},
                   {"footnote 年鉴", "脚注中没有“年鉴”"},
                   {"endnote 统计局", "尾注中没有“统计局”"},
                   {"hyperlink 学校网站 http://www.example.com",
                    "“学校网站”的超链接没有指向http://www.example.com"},
                   {"hyperlink 公司网站", "文档中没有文字为“公司网站”的超链接"},
                   {"picture 2", "文档中的图片少于2张"},
               });
}

// Covers what a check says when its subject does not exist. That note has to name the missing
// thing, so asking for a cell's content reports that there is no first table.
TEST(SuiteMadeTest, TextChecksOnAPlainDocument) {
  // The document has one paragraph, so paragraph 2 is already out of range, and a paragraph picked
  // by its text reports that the text is missing. "columns 1 line" gets past the count, because
  // undivided text is one column, and fails only on the separator line. The last rows pass on
  // defaults: the Standard style, also called 正文, A4 paper, 2 cm margins and text that is not
  // bold.
  ExpectOnBoth("lo-text", "plain", {"odt", "docx"},
               {
                   {"contains 稳步增长", "文档中没有文字“稳步增长”"},
                   {"paragraph 9 text 年度工作报告", "文档中没有第9段"},
                   {"paragraph 2 align center", "文档中没有第2段"},
                   {"paragraph 年度 align center", "文档中没有文字“年度”"},
                   {"paragraph 1 border", "第1段没有加边框"},
                   {"paragraph 1 shading D9D9D9", "第1段没有设置底纹"},
                   {"text 年度 bold", "文档中没有文字“年度”"},
                   {"page orientation landscape", "纸张方向不是横向"},
                   {"header 公司内部资料", "页眉中没有“公司内部资料”"},
                   {"footer 机密文件", "页脚中没有“机密文件”"},
                   {"table 1 rows 3", "文档中没有第1个表格"},
                   {"table 1 cell 1 1 x", "文档中没有第1个表格"},
                   {"columns 2", "文档没有分为2栏"},
                   {"columns 1 line", "分栏没有加分隔线"},
                   {"footnote", "文档中没有脚注"},
                   {"endnote", "文档中没有尾注"},
                   {"hyperlink 学校网站", "文档中没有文字为“学校网站”的超链接"},
                   {"toc", "文档中没有插入目录"},
                   {"picture", "文档中没有插入图片"},
                   {"paragraph 1 style Standard", ""},
                   {"paragraph 1 style 正文", ""},
                   {"page size A4", ""},
                   {"page margin-top 2cm", ""},
                   {"page margin-left 2cm", ""},
                   {"text 一段 bold no", ""},
               });
}

// With a header, LibreOffice's page margin ends where the header starts;
// the margin it writes for Word ends at the body, below the header (2.5 cm
// + the header and its spacing = 3.61 cm), which is what Word shows.
TEST(SuiteMadeTest, MarginsAboveAHeaderAreWhatEachSuiteShows) {
  // The second string is the ODF note and the third the OOXML one. The 2.5cm row passes for odt
  // and fails for docx; the 3.61cm row is the reverse, its empty third string meaning a pass. The
  // difference of 1.11 cm is the header with its spacing. The bottom margin splits in the same
  // way, but only the ODF value is given for it.
  ExpectOnBoth("lo-text", "checks", {"odt", "docx"},
               {
                   {"page margin-top 2.5cm", "", "上页边距不是2.5厘米"},
                   {"page margin-top 3.61cm", "上页边距不是3.61厘米", ""},
                   {"page margin-bottom 2cm", "", "下页边距不是2厘米"},
               });
}

// Formats from named styles, a list, a cell merged down, a text box, and a
// chart, whose preview image is not a picture of the document.
TEST(SuiteMadeTest, TextChecksInOtherShapes) {
  // Formatting that comes from a named style must count as if set directly, and styles answer to
  // both names, such as Quotations and 引用. Indents are again given in two units, 2ch and 24pt at
  // 12 pt a character. List items are matched by their text alone, without a number or bullet. The
  // cell merged down spans 2 rows and 1 column, and the table still counts 2 rows and 2 columns.
  // The text box is reached through "contains".
  ExpectOnBoth("lo-text", "more", {"odt", "docx"},
               {
                   {"paragraph 1 text 工作总结", ""},
                   {"paragraph 1 style Title", ""},
                   {"paragraph 1 style 标题", ""},
                   {"paragraph 1 align center", ""},
                   {"text 工作总结 bold", ""},
                   {"text 工作总结 size 22", ""},
                   {"text 工作总结 font 楷体", ""},
                   {"paragraph 2 indent-first 2ch", ""},
                   {"paragraph 2 indent-first 24pt", ""},
                   {"paragraph 2 line-spacing 2", ""},
                   {"paragraph 2 space-before 12pt", ""},
                   {"text 超额完成 bold", ""},
                   {"text 全部任务 italic", ""},
                   {"text 今年 bold no", ""},
                   {"paragraph 3 style Quotations", ""},
                   {"paragraph 3 style 引用", ""},
                   {"paragraph 3 indent-left 1cm", ""},
                   {"paragraph 3 indent-right 1cm", ""},
                   {"paragraph 4 hanging 2ch", ""},
                   {"paragraph 4 hanging 24pt", ""},
                   {"paragraph 4 indent-left 24pt", ""},
                   {"paragraph 5 text 第一项工作", ""},
                   {"paragraph 6 text 第二项工作", ""},
                   {"table 1 rows 2", ""},
                   {"table 1 columns 2", ""},
                   {"table 1 merged 1 1 2 1", ""},
                   {"table 1 cell 2 2 二季度", ""},
                   {"contains 文本框里的重要文字", ""},
                   {"paragraph 7 text 结束语。", ""},
                   {"page size A3", ""},
                   {"page orientation portrait", ""},
                   {"not picture", ""},
                   {"contains 是一个图表，不是图片。", ""},
               });
}

// A cell without a sheet name is read from the first sheet, 预算; 说明!A1 names the other one. Checks
// on 预算 can therefore leave the prefix out.
TEST(SuiteMadeTest, SpreadsheetChecksPassOnTheModelAnswer) {
  // Values are compared as stored, not as displayed: C3 is =B3/B$7, so 500 / 5000 = 0.1, and the
  // check asks for 0.1 although the format 0.0% shows a percentage. The formula keeps its $ sign.
  // "sorted" with no column or direction means ascending by the range's first column, so B3:B6
  // needs neither. The chart is found by its English type and by the Chinese 柱形图.
  ExpectOnBoth("lo-sheet", "checks", {"ods", "xlsx"},
               {
                   {"sheet 预算", ""},
                   {"sheet 说明", ""},
                   {"sheet 1 name 预算", ""},
                   {"sheet 2 name 说明", ""},
                   {"sheet 预算 tab-color FF0000", ""},
                   {"cell A1 value 部门预算", ""},
                   {"cell B3 value 500", ""},
                   {"cell B7 value 5000", ""},
                   {"cell 说明!A1 value 编制：办公室", ""},
                   {"cell B7 formula =SUM(B3:B6)", ""},
                   {"cell C3 formula =B3/B$7", ""},
                   {"cell B3 format \"#,##0.00\"", ""},
                   {"cell C3 format 0.0%", ""},
                   {"cell C3 value 0.1", ""},
                   {"cell A1 bold", ""},
                   {"cell A2 bold no", ""},
                   {"cell A2 italic", ""},
                   {"cell A2 underline", ""},
                   {"cell A1 font 黑体", ""},
                   {"cell A1 size 14", ""},
                   {"cell A1 color FF0000", ""},
                   {"cell A1 fill FFFF00", ""},
                   {"cell A1 align center", ""},
                   {"cell A1 valign center", ""},
                   {"cell A2 valign top", ""},
                   {"cell A2 wrap", ""},
                   {"cell A1 border", ""},
                   {"cell A2 border", ""},
                   {"cell B3 align right", ""},
                   {"cell A3 align general", ""},
                   {"cell C3 fill C6EFCE", ""},
                   {"cell C3 color 006100", ""},
                   {"range B3:B6 sorted", ""},
                   {"range A3:B6 sorted B ascending", ""},
                   {"merged A1:C1", ""},
                   {"column B width 11.48", ""},
                   {"row 1 height 30", ""},
                   {"row 5 hidden", ""},
                   {"row 4 hidden no", ""},
                   {"column D hidden", ""},
                   {"column C hidden no", ""},
                   {"autofilter A2:C7", ""},
                   {"conditional B3:B6 greater 1000", ""},
                   {"chart column A3:B6", ""},
                   {"chart 柱形图", ""},
               });
}

// Pairs of rows separate "not set" from "set differently". Sheet 说明 has no tab colour while 预算 has
// another one, and A3 has no fill while A1 has a different fill. One note for both would mislead
// the reader.
TEST(SuiteMadeTest, SpreadsheetChecksFailWithTheirNotes) {
  // Ranges must match exactly. A1:B1 fails as a merge although it lies inside the merged A1:C1,
  // and the column chart on A3:B6 does not satisfy A2:B7. The note for A3:A6 spells out the
  // default sort, column A ascending, which the check itself never states. A conditional format on
  // the right range with another comparison gets a note naming the comparison; a range with none
  // is told so.
  ExpectOnBoth("lo-sheet", "checks", {"ods", "xlsx"},
               {
                   {"sheet 汇总", "工作簿中没有名为“汇总”的工作表"},
                   {"sheet 说明 tab-color FF0000", "工作表“说明”没有设置标签颜色"},
                   {"sheet 预算 tab-color 00FF00", "工作表“预算”的标签颜色不是00FF00"},
                   {"sheet 1 name 说明", "第1个工作表的名称不是“说明”"},
                   {"cell B3 value 5000", "单元格B3的值不是5000"},
                   {"cell A3 value 财务", "单元格A3的值不是财务"},
                   {"cell B7 formula =SUM(B3:B5)", "单元格B7的公式不是=SUM(B3:B5)"},
                   {"cell B3 formula =SUM(B3:B6)", "单元格B3中没有公式"},
                   {"cell B3 format 0.00%", "单元格B3的数字格式不是0.00%"},
                   {"cell A1 bold no", "单元格A1不应加粗"},
                   {"cell A3 bold", "单元格A3没有加粗"},
                   {"cell A3 italic", "单元格A3没有设置为倾斜"},
                   {"cell A3 underline", "单元格A3没有加下划线"},
                   {"cell A1 font 宋体", "单元格A1的字体不是宋体"},
                   {"cell A1 size 12", "单元格A1的字号不是12磅"},
                   {"cell A1 color 0000FF", "单元格A1的字体颜色不是0000FF"},
                   {"cell A1 fill 00FF00", "单元格A1的填充颜色不是00FF00"},
                   {"cell A3 fill FFFF00", "单元格A3没有设置填充颜色"},
                   {"cell A1 align left", "单元格A1的水平对齐方式不是左对齐"},
                   {"cell A1 valign bottom", "单元格A1的垂直对齐方式不是底端对齐"},
                   {"cell A3 wrap", "单元格A3没有设置自动换行"},
                   {"cell A3 border", "单元格A3没有设置边框"},
                   {"range B3:B6 sorted B descending", "区域B3:B6没有按B列降序排序"},
                   {"range A3:A6 sorted", "区域A3:A6没有按A列升序排序"},
                   {"merged A1:B1", "单元格A1:B1没有合并"},
                   {"merged A2:C2", "单元格A2:C2没有合并"},
                   {"column A width 10", "A列的列宽不是10"},
                   {"row 1 height 20", "第1行的行高不是20磅"},
                   {"row 4 hidden", "第4行没有隐藏"},
                   {"column B hidden", "B列没有隐藏"},
                   {"autofilter A1:D10", "自动筛选的区域不是A1:D10"},
                   {"conditional B3:B6 less 1000", "区域B3:B6的条件格式不是小于1000"},
                   {"conditional C3:C6", "区域C3:C6没有设置条件格式"},
                   {"chart pie", "图表不是饼图"},
                   {"chart column A2:B7", "没有基于A2:B7的柱形图"},
               });
}

// An empty cell is not an error. B7 has nothing in it here, and the check simply reports that its
// value is not 5000, whereas a missing sheet is named as missing before its cell is looked at.
TEST(SuiteMadeTest, SpreadsheetChecksOnAPlainWorkbook) {
  // The last three rows pass on untouched cells: number format General, alignment to the bottom
  // and the default column width of 11.48. Column B of the model answer is checked against that
  // same width, so its row there does not prove that a width was set.
  ExpectOnBoth("lo-sheet", "plain", {"ods", "xlsx"},
               {
                   {"sheet 预算", "工作簿中没有名为“预算”的工作表"},
                   {"sheet 2 name 说明", "工作簿中没有第2个工作表"},
                   {"sheet Sheet1 tab-color FF0000", "工作表“Sheet1”没有设置标签颜色"},
                   {"cell B7 value 5000", "单元格B7的值不是5000"},
                   {"cell B1 formula =SUM(B1:B1)", "单元格B1中没有公式"},
                   {"cell A1 bold", "单元格A1没有加粗"},
                   {"cell A1 fill FFFF00", "单元格A1没有设置填充颜色"},
                   {"cell A1 border", "单元格A1没有设置边框"},
                   {"cell A1 wrap", "单元格A1没有设置自动换行"},
                   {"cell A1 align center", "单元格A1的水平对齐方式不是居中"},
                   {"cell 说明!A1 value x", "工作簿中没有工作表“说明”"},
                   {"merged A1:C1", "单元格A1:C1没有合并"},
                   {"row 5 hidden", "第5行没有隐藏"},
                   {"column D hidden", "D列没有隐藏"},
                   {"freeze C2", "没有冻结窗格"},
                   {"autofilter", "没有设置自动筛选"},
                   {"conditional B3:B6", "区域B3:B6没有设置条件格式"},
                   {"chart column", "工作簿中没有图表"},
                   {"cell B1 format General", ""},
                   {"cell A1 valign bottom", ""},
                   {"column A width 11.48", ""},
               });
}

// LibreOffice writes an .xlsx width in its own default font's digit width
// (3.836 cm = 145 pixels is stored as 19.59), which Excel shows as 18.88
// characters: each format reads as its suite shows it.
TEST(SuiteMadeTest, ColumnWidthsAreWhatEachSuiteShows) {
  // The figures follow from Excel's usual 7-pixel digit with 5 pixels of padding. From the real
  // width, (145 - 5) / 7 = 20, which the ods gives. From the stored xlsx width, 19.59 x 7 = 137.13
  // pixels, and (137.13 - 5) / 7 = 18.88. Each row passes in one format and fails in the other, so
  // a reader that treated both alike would break one of them.
  ExpectOnBoth("lo-sheet", "checks", {"ods", "xlsx"},
               {
                   {"column A width 20", "", "A列的列宽不是20"},
                   {"column A width 18.88", "A列的列宽不是18.88", ""},
               });
}

// A sheet name with a blank (in the chart's ranges too), a formula reading
// another sheet, a date format, a named cell style, a line chart.
TEST(SuiteMadeTest, SpreadsheetChecksInOtherShapes) {
  // Names with a blank need quoting: double quotes around a whole argument of the check, single
  // quotes around the sheet inside a reference. The results can be worked out from the rows: C2:C4
  // is sorted descending with a maximum of 95 and ends in 72.5, and an average of 85.1666666666667
  // makes the middle value 88, since 95 + 88 + 72.5 = 255.5. The average is compared to 15
  // significant digits. The line chart must be found with its range and without it.
  ExpectOnBoth("lo-sheet", "more", {"ods", "xlsx"},
               {
                   {"sheet \"Sheet 1\"", ""},
                   {"sheet 1 name \"Sheet 1\"", ""},
                   {"cell 'Sheet 1'!A2 value 赵六", ""},
                   {"cell A2 value 赵六", ""},
                   {"cell C4 value 72.5", ""},
                   {"cell B2 format yyyy-mm-dd", ""},
                   {"cell 汇总!A1 formula \"=AVERAGE('Sheet 1'!C2:C4)\"", ""},
                   {"cell 汇总!A2 formula \"=MAX('Sheet 1'!C2:C4)\"", ""},
                   {"cell 汇总!A2 value 95", ""},
                   {"cell 汇总!A1 value 85.1666666666667", ""},
                   {"cell A1 bold", ""},
                   {"cell A1 wrap", ""},
                   {"cell A1 fill DDDDDD", ""},
                   {"cell A1 align center", ""},
                   {"cell C1 border", ""},
                   {"cell A2 bold no", ""},
                   {"range A2:A4 sorted descending", ""},
                   {"range C2:C4 sorted C descending", ""},
                   {"row 1 height 25.5", ""},
                   {"chart line", ""},
                   {"chart line 'Sheet 1'!A2:C4", ""},
                   {"chart 折线图", ""},
               });
}

// Layouts are asked for by fixed English names such as title-content, so the differing names the
// two formats store must come out as one.
TEST(SuiteMadeTest, PresentationChecksPassOnTheModelAnswer) {
  // Titles are given in full, but slide text and notes need only contain the words: 增长原因 is enough
  // for slide 2's notes. Advance is in seconds. "title-bold no" on slide 2 guards against slide
  // 1's bold title being applied to the whole deck.
  ExpectOnBoth("lo-slides", "checks", {"odp", "pptx"},
               {
                   {"slides 3", ""},
                   {"slide 1 title 年度工作汇报", ""},
                   {"slide 1 text 市场部", ""},
                   {"slide 1 title-font 黑体", ""},
                   {"slide 1 title-size 44", ""},
                   {"slide 1 title-bold", ""},
                   {"slide 1 title-italic", ""},
                   {"slide 1 title-color FF0000", ""},
                   {"slide 1 layout title", ""},
                   {"slide 2 layout title-content", ""},
                   {"slide 3 layout title-only", ""},
                   {"slide 2 title 主要成绩", ""},
                   {"slide 2 text 新增客户50家", ""},
                   {"slide 2 picture", ""},
                   {"slide 2 background FFC000", ""},
                   {"slide 3 background gradient", ""},
                   {"slide 2 notes 增长原因", ""},
                   {"slide 2 advance 3", ""},
                   {"slide 2 transition fade", ""},
                   {"slide 2 title-bold no", ""},
               });
}

// A background can fail in three ways, and the rows keep them apart: slide 1 has none, slide 2 has
// a colour other than FFFFFF, and slide 3 has a gradient where a picture is asked for. Transitions
// likewise separate a wrong effect from none.
TEST(SuiteMadeTest, PresentationChecksFailWithTheirNotes) {
  // "slides 2" fails on three slides, so the count is exact and not a minimum. Text belongs to its
  // slide: 新增客户 stands on slide 2 and must not be found on slide 3. Asking for "no" on a bold or
  // italic title gives a note that says it should not be so.
  ExpectOnBoth("lo-slides", "checks", {"odp", "pptx"},
               {
                   {"slides 2", "演示文稿不是2张幻灯片"},
                   {"slide 1 title 年度总结", "第1张幻灯片的标题不是“年度总结”"},
                   {"slide 1 text 销售部", "第1张幻灯片中没有文字“销售部”"},
                   {"slide 1 title-font 宋体", "第1张幻灯片标题的字体不是宋体"},
                   {"slide 1 title-size 32", "第1张幻灯片标题的字号不是32磅"},
                   {"slide 1 title-bold no", "第1张幻灯片标题不应加粗"},
                   {"slide 1 title-italic no", "第1张幻灯片标题不应倾斜"},
                   {"slide 1 title-color 0000FF", "第1张幻灯片标题的颜色不是0000FF"},
                   {"slide 1 layout title-content", "第1张幻灯片的版式不是“标题和内容”"},
                   {"slide 2 layout blank", "第2张幻灯片的版式不是“空白”"},
                   {"slide 2 title 明年展望", "第2张幻灯片的标题不是“明年展望”"},
                   {"slide 3 text 新增客户", "第3张幻灯片中没有文字“新增客户”"},
                   {"slide 1 picture", "第1张幻灯片中没有图片"},
                   {"slide 2 background FFFFFF", "第2张幻灯片的背景颜色不是FFFFFF"},
                   {"slide 2 background gradient", "第2张幻灯片的背景不是渐变填充"},
                   {"slide 3 background picture", "第3张幻灯片的背景不是图片填充"},
                   {"slide 1 background", "第1张幻灯片没有设置背景"},
                   {"slide 2 notes 下降原因", "第2张幻灯片的备注中没有“下降原因”"},
                   {"slide 1 notes", "第1张幻灯片没有备注"},
                   {"slide 2 advance 5", "第2张幻灯片的自动换片时间不是5秒"},
                   {"slide 1 advance", "第1张幻灯片没有设置自动换片时间"},
                   {"slide 2 transition push", "第2张幻灯片的切换效果不是推进"},
                   {"slide 3 transition", "第3张幻灯片没有设置切换效果"},
               });
}

// The plain slide keeps the layout LibreOffice gave it (标题幻灯片) with
// its placeholders removed.
TEST(SuiteMadeTest, PresentationChecksOnAPlainSlide) {
  // With no title on the slide, a check of the title's text says only that it differs, while a
  // check of its font or weight says there is no title. The word 空白 is found as text on the slide,
  // yet the layout check for blank fails: the layout is read from the slide's layout, not from
  // what is left on it or written there.
  ExpectOnBoth("lo-slides", "plain", {"odp", "pptx"},
               {
                   {"slides 1", ""},
                   {"slide 2 title 主要成绩", "演示文稿中没有第2张幻灯片"},
                   {"slide 2 text x", "演示文稿中没有第2张幻灯片"},
                   {"slide 1 title 年度工作汇报", "第1张幻灯片的标题不是“年度工作汇报”"},
                   {"slide 1 title-font 黑体", "第1张幻灯片没有标题"},
                   {"slide 1 title-bold", "第1张幻灯片没有标题"},
                   {"slide 1 text 空白", ""},
                   {"slide 1 layout title", ""},
                   {"slide 1 layout blank", "第1张幻灯片的版式不是“空白”"},
                   {"slide 1 picture", "第1张幻灯片中没有图片"},
                   {"slide 1 background", "第1张幻灯片没有设置背景"},
                   {"slide 1 notes", "第1张幻灯片没有备注"},
                   {"slide 1 advance", "第1张幻灯片没有设置自动换片时间"},
                   {"slide 1 transition", "第1张幻灯片没有设置切换效果"},
                   {"slide 4 transition fade", "演示文稿中没有第4张幻灯片"},
               });
}

// Two contents, a table on a slide (its preview image is no picture), a
// picture background, push and wipe, a title formatted by its paragraph.
TEST(SuiteMadeTest, PresentationChecksInOtherShapes) {
  // Words in table cells count as slide text, so 120万 and 销售额 are found although they stand in no
  // ordinary text box. The table's preview must not be taken for a picture, which the last row
  // checks on the same slide. 图片 is accepted as another word for a picture background. The title's
  // size, colour and font must be found even though its runs carry no formatting of their own.
  ExpectOnBoth("lo-slides", "more", {"odp", "pptx"},
               {
                   {"slides 2", ""},
                   {"slide 1 layout two-content", ""},
                   {"slide 1 title 两年对比", ""},
                   {"slide 1 title-size 36", ""},
                   {"slide 1 title-color 0070C0", ""},
                   {"slide 1 title-font 微软雅黑", ""},
                   {"slide 1 text 去年", ""},
                   {"slide 1 text 今年", ""},
                   {"slide 1 transition wipe", ""},
                   {"slide 2 transition push", ""},
                   {"slide 2 background picture", ""},
                   {"slide 2 background 图片", ""},
                   {"slide 2 text 120万", ""},
                   {"slide 2 text 销售额", ""},
                   {"slide 2 layout title-content", ""},
                   {"slide 2 title 季度数据", ""},
                   {"not slide 2 picture", ""},
               });
}

}  // namespace
}  // namespace pingfen::office
