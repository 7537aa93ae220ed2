// A cell's look as Excel's styles part and LibreOffice's cell styles keep
// it: B1 a bold red 14 pt 黑体 title centred on yellow, wrapped, boxed and
// top aligned; B2 plain; the same checks alike in both formats, passing,
// failing with their notes, and on a cell or a sheet that is not there.
#include <gtest/gtest.h>

#include <sstream>
#include <variant>

#include "office/derive.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::Case;

// Goes on the styleSheet, workbook and worksheet roots alike; the r prefix is needed by r:id in
// the workbook.
constexpr const char* kSheetNamespaces =
    " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// cellXfs holds two formats: 0 is plain, and 1 joins font 1, fill 2 and border 1 with an
// alignment. Fill 1 is the gray125 pattern, which is not solid and so counts as no colour. With
// styled false the styles part stays as it is and just the s attribute of B1 goes, which puts B1
// back on format 0 with its text unchanged.
std::string Xlsx(bool styled = true) {
  const std::string styles =
      std::string("<styleSheet") + kSheetNamespaces +
      "><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
      "<font><b/><sz val=\"14\"/><color rgb=\"FFFF0000\"/><name val=\"黑体\"/></font></fonts>"
      "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill>"
      "<fill><patternFill patternType=\"gray125\"/></fill>"
      "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/></patternFill></fill>"
      "</fills><borders count=\"2\"><border><left/><right/><top/><bottom/></border>"
      "<border><left style=\"thin\"/><right style=\"thin\"/><top style=\"thin\"/>"
      "<bottom style=\"thin\"/></border></borders>"
      "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
      "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"1\" applyFont=\"1\">"
      "<alignment horizontal=\"center\" vertical=\"top\" wrapText=\"1\"/></xf></cellXfs>"
      "</styleSheet>";
  // B1 is an inline string, so the package needs no shared strings part; B2 has no s attribute and
  // takes format 0.
  return testing::Ooxml(
      "xl/workbook.xml",
      std::string("<workbook") + kSheetNamespaces +
          "><sheets><sheet name=\"成绩\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
      {{"worksheet", "xl/worksheets/sheet1.xml",
        std::string("<worksheet") + kSheetNamespaces + "><sheetData><row r=\"1\"><c r=\"B1\"" +
            (styled ? " s=\"1\"" : "") +
            " t=\"inlineStr\"><is><t>成绩表</t></is></c>"
            "</row><row r=\"2\"><c r=\"B2\"><v>90</v></c></row></sheetData></worksheet>"},
       {"styles", "xl/styles.xml", styles}});
}

// The same sheet in ODF, where cells carry no address: the empty first cell of each row is what
// moves the value to column B. The border shorthand stands for all four sides, and the font is
// named by its Asian attribute alone. With styled false ce1 remains defined but B1 no longer
// refers to it.
std::string Ods(bool styled = true) {
  return testing::Ods(
      std::string("<table:table table:name=\"成绩\"><table:table-row><table:table-cell/>") +
          "<table:table-cell" + (styled ? " table:style-name=\"ce1\"" : "") +
          " office:value-type=\"string\"><text:p>成绩表</text:p>"
          "</table:table-cell></table:table-row><table:table-row><table:table-cell/>"
          "<table:table-cell office:value-type=\"float\" office:value=\"90\"><text:p>90</text:p>"
          "</table:table-cell></table:table-row></table:table>",
      "<style:style style:name=\"ce1\" style:family=\"table-cell\">"
      "<style:table-cell-properties fo:background-color=\"#ffff00\" fo:border=\"0.06pt solid "
      "#000000\""
      " style:vertical-align=\"top\" fo:wrap-option=\"wrap\"/>"
      "<style:paragraph-properties fo:text-align=\"center\"/>"
      "<style:text-properties fo:font-weight=\"bold\" fo:font-size=\"14pt\" fo:color=\"#ff0000\""
      " style:font-name-asian=\"黑体\"/></style:style>");
}

// Each pair is a check and the note it must fail with, an empty note meaning that it passes. C9
// stands in neither file and still gets the ordinary bold note, while an unknown sheet gets a note
// of its own. Values may come under another name, such as 居中 for center or SimHei for 黑体. A
// leading "not" turns the verdict round: bold on B1 passes as it is and fails under "not".
const std::initializer_list<Case> kCases = {
    {"cell B1 bold", ""},
    {"cell B2 bold", "单元格B2没有加粗"},
    {"cell B2 bold no", ""},
    {"cell B1 bold no", "单元格B1不应加粗"},
    {"cell C9 bold", "单元格C9没有加粗"},
    {"cell 成绩!B1 bold", ""},
    {"cell 其他!B1 bold", "工作簿中没有工作表“其他”"},
    {"cell B1 italic", "单元格B1没有设置为倾斜"},
    {"cell B1 underline no", ""},
    {"cell B1 font 黑体", ""},
    {"cell B1 font SimHei", ""},
    {"cell B1 font 宋体", "单元格B1的字体不是宋体"},
    {"cell B1 size 14", ""},
    {"cell B2 size 14", "单元格B2的字号不是14磅"},
    {"cell B1 color FF0000", ""},
    {"cell B2 color FF0000", "单元格B2的字体颜色不是FF0000"},
    {"cell B1 fill FFFF00", ""},
    {"cell B1 fill 00FF00", "单元格B1的填充颜色不是00FF00"},
    {"cell B2 fill FFFF00", "单元格B2没有设置填充颜色"},
    {"cell B1 align center", ""},
    {"cell B1 align 居中", ""},
    {"cell B2 align center", "单元格B2的水平对齐方式不是居中"},
    {"cell B2 align general", ""},
    {"cell B1 valign top", ""},
    {"cell B1 valign 垂直居中", "单元格B1的垂直对齐方式不是垂直居中"},
    {"cell B2 valign bottom", ""},
    {"cell B1 wrap", ""},
    {"cell B2 wrap", "单元格B2没有设置自动换行"},
    {"cell B1 border", ""},
    {"cell B2 border", "单元格B2没有设置边框"},
    {"cell B2 border no", ""},
    {"cell B1 border no", "单元格B1不应有边框"},
    {"not cell B1 bold", "单元格B1不应加粗"},
    {"not cell B1 fill FFFF00", "单元格B1的填充颜色不应是FFFF00"},
    {"not cell B1 align center", "单元格B1的水平对齐方式不应是居中对齐"},
    {"not cell B2 border", ""},
};

// One list serves both formats, so a difference in what the two readers make of the same look
// shows up as a failed case.
TEST(CellStyleTest, ExcelAndOdfAlike) {
  testing::ExpectVerdicts("a.xlsx", Xlsx(), kCases);
  testing::ExpectVerdicts("a.ods", Ods(), kCases);
}

// --derive names every part of the look put on B1, and the answer passes
// them all while the plain original passes none.
TEST(CellStyleTest, DeriveNamesTheLook) {
  // The comparison below goes position by position, so the order counts as well as the content. B2
  // is plain in both documents and must add no line.
  const std::vector<std::string> want = {
      "cell B1 bold",         "cell B1 font 黑体",   "cell B1 size 14",
      "cell B1 color FF0000", "cell B1 fill FFFF00", "cell B1 align center",
      "cell B1 valign top",   "cell B1 wrap",        "cell B1 border"};
  for (bool odf : {false, true}) {
    // Original and answer differ just in B1's reference to its format, so the derived cell checks
    // can come from the look alone and not from text or values.
    const LoadedDocument original = LoadDocumentBytes(odf ? Ods(false) : Xlsx(false), Limits{});
    const LoadedDocument answer = LoadDocumentBytes(odf ? Ods() : Xlsx(), Limits{});
    auto derived = DeriveCheckList(original, "o", answer, "a", odf ? "a.ods" : "a.xlsx");
    ASSERT_TRUE(std::holds_alternative<std::string>(derived));
    std::vector<std::string> lines;
    std::istringstream in(std::get<std::string>(derived));
    // Lines that do not begin with "cell " are passed over, which leaves the rest of the derived
    // text free to change.
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("cell ")) lines.push_back(line);
    }
    EXPECT_EQ(lines, want) << std::get<std::string>(derived);
    // The phrase says that the original already meets a check; its absence shows that the derived
    // checks tell the two documents apart.
    EXPECT_EQ(std::get<std::string>(derived).find("原文档已满足"), std::string::npos);
  }
}

}  // namespace
}  // namespace pingfen::office
