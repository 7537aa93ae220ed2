// Tables and drawings as Word writes them where LibreOffice writes them
// otherwise: borders from a table style (Word's Chinese interface keeps
// "Table Grid" under the id "a3"), table-wide borders with a cell's own
// over them, Word 2013's WordArt (a text box whose text has text effects),
// text warps, VML pictures, WordArt and groups; and ODF's table templates,
// contour wrapping and shapes holding text. Each fixture is the structure
// alone, by hand.
#include <gtest/gtest.h>

#include "office/table_words.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::ExpectVerdicts;
using testing::Ooxml;

// Declares the prefixes the hand-written XML below uses; without them it could not be read as
// namespaced XML. The leading space lets it follow the root element's name in both the document
// and the styles part.
constexpr const char* kW =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
    " xmlns:wpg=\"http://schemas.microsoft.com/office/word/2010/wordprocessingGroup\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:w10=\"urn:schemas-microsoft-com:office:word\"";

std::string Document(const std::string& body) {
  return std::string("<?xml version=\"1.0\"?><w:document") + kW + "><w:body>" + body +
         "</w:body></w:document>";
}

// `tcpr` holds the cell's own properties and `ppr` those of its single paragraph. The paragraph is
// always written, as a Word cell must contain one, but its properties are left out when empty.
std::string Cell(const std::string& tcpr, const std::string& text, const std::string& ppr = "") {
  return "<w:tc><w:tcPr>" + tcpr + "</w:tcPr><w:p>" +
         (ppr.empty() ? "" : "<w:pPr>" + ppr + "</w:pPr>") + "<w:r><w:t>" + text +
         "</w:t></w:r></w:p></w:tc>";
}

// Gives the same line to the four outer sides and the two inner directions, which makes a full
// grid when put in w:tblBorders.
std::string Sides(const std::string& line) {
  std::string sides;
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
    sides += std::string("<w:") + side + " " + line + "/>";
  return sides;
}

// Word's Table Grid under a Chinese interface's ids, two tables: one in the
// style (a cell of it shaded, centred, and its last cell's bottom line
// taken away), one with borders of its own (double lines top and bottom,
// thin lines between rows, nothing at the sides).
TEST(WordTablesTest, StyleBordersCellsAndRows) {
  // The style's id "a3" says nothing about it; its w:name "Table Grid" does. The checks below ask
  // for it both by that name and by the Chinese one, and both must match. Its lines have w:sz 4,
  // in eighths of a point, so they are 0.5pt wide.
  const std::string styles =
      std::string("<w:styles") + kW +
      "><w:style w:type=\"table\" w:default=\"1\" w:styleId=\"a1\"><w:name w:val=\"Normal "
      "Table\"/><w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/></w:tblPr></w:style>"
      "<w:style w:type=\"table\" w:styleId=\"a3\"><w:name w:val=\"Table Grid\"/>"
      "<w:basedOn w:val=\"a1\"/><w:tblPr><w:tblBorders>" +
      Sides("w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"") +
      "</w:tblBorders></w:tblPr></w:style></w:styles>";
  // Widths are in twentieths of a point: 1701 is 85.05pt or 3cm, and 2835 is 141.75pt or 5cm, the
  // values the column-width checks expect.
  const std::string grid =
      "<w:tblGrid><w:gridCol w:w=\"1701\"/><w:gridCol w:w=\"2835\"/></w:tblGrid>";
  // The row heights use the same unit: 567 is 28.35pt or 1cm, marked exact, and 454 is about
  // 0.8cm, without a rule and so "at least". The last cell spans both columns, and its own bottom
  // "nil" must win over the line from the style.
  const std::string styled =
      "<w:tbl><w:tblPr><w:tblStyle w:val=\"a3\"/><w:tblW w:w=\"0\" w:type=\"auto\"/>"
      "<w:jc w:val=\"center\"/></w:tblPr>" +
      grid + "<w:tr><w:trPr><w:trHeight w:val=\"567\" w:hRule=\"exact\"/></w:trPr>" +
      Cell(
          "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"D9D9D9\"/><w:vAlign w:val=\"center\"/>",
          "项目", "<w:jc w:val=\"center\"/>") +
      Cell("", "金额") + "</w:tr><w:tr><w:trPr><w:trHeight w:val=\"454\"/></w:trPr>" +
      Cell("<w:gridSpan w:val=\"2\"/><w:tcBorders><w:bottom w:val=\"nil\"/></w:tcBorders>",
           "合计") +
      "</w:tr></w:tbl>";
  // No w:tblStyle here, so the lines come from the table alone: w:sz 12 is 1.5pt for the double
  // ones, 4 is 0.5pt for those between rows. With no w:trPr and no shading, the checks for row
  // height and shading must report that none is set.
  const std::string own =
      "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>"
      "<w:top w:val=\"double\" w:sz=\"12\"/><w:bottom w:val=\"double\" w:sz=\"12\"/>"
      "<w:insideH w:val=\"single\" w:sz=\"4\"/><w:left w:val=\"none\"/><w:right w:val=\"none\"/>"
      "<w:insideV w:val=\"none\"/></w:tblBorders></w:tblPr>" +
      grid + "<w:tr>" + Cell("", "甲") + Cell("", "乙") + "</w:tr><w:tr>" + Cell("", "丙") +
      Cell("", "丁") + "</w:tr></w:tbl>";
  // The empty paragraph between the tables keeps them two, as Word joins tables that touch. The
  // one at the end is there because Word wants a paragraph after a last table.
  const std::string docx = Ooxml("word/document.xml", Document(styled + "<w:p/>" + own + "<w:p/>"),
                                 {{"styles", "word/styles.xml", styles}});
  // The border checks look at different things. "border" wants every line present and names the
  // first cell that lacks one, while "border-style" judges the lines that are there: table 1 fails
  // the first over its missing bottom line and still passes the second. In table 2 "single" holds
  // for the inside but not for the whole table, whose outer lines are double.
  ExpectVerdicts(
      "a.docx", docx,
      {
          {"table 1 style 网格型", ""},
          {"table 1 style \"Table Grid\"", ""},
          {"table 1 style 浅色底纹", "第1个表格没有应用表格样式“浅色底纹”"},
          {"table 2 style 网格型", "第2个表格没有应用表格样式“网格型”"},
          {"table 1 border", "第1个表格的边框不完整（第1个表格第2行第1列的下边没有框线）"},
          {"table 1 border-style single 0.5pt", ""},
          {"table 1 merged 2 1 1 2", ""},
          {"table 1 shading 1 1 D9D9D9", ""},
          {"table 1 cell-align 1 1 居中", ""},
          {"table 1 cell-valign 1 1 垂直居中", ""},
          {"table 1 cell-valign 1 2 top", ""},
          {"table 1 row-height 1 exactly 1cm", ""},
          {"table 1 row-height 2 at-least 0.8cm", ""},
          {"table 1 column-width 1 3cm", ""},
          {"table 1 column-width 2 5cm", ""},
          {"table 1 align center", ""},
          {"table 2 align left", ""},
          {"table 2 border", "第2个表格的边框不完整（第2个表格第1行第1列的左边没有框线）"},
          {"table 2 border-style double 1.5pt outside", ""},
          {"table 2 border-style single inside", ""},
          {"table 2 border-style single", "第2个表格的边框不是单实线"},
          {"table 2 border-style double 0.5pt 外框", "第2个表格的外框线宽度不是0.5磅"},
          {"table 2 shading 1 1 D9D9D9", "第2个表格第1行第1列没有设置底纹"},
          {"table 2 row-height 1 1cm", "第2个表格第1行没有设置行高"},
      });
}

// The extent is in EMU, 12700 to the point, so each anchor measures 100pt by 50pt. With
// wp:wrapNone, `behind` alone decides whether the object lies behind the text ("1") or in front of
// it ("0").
std::string Anchor(const std::string& wrap, const std::string& graphic,
                   const std::string& behind = "0") {
  return "<w:r><w:drawing><wp:anchor behindDoc=\"" + behind +
         "\" simplePos=\"0\" relativeHeight=\"1\" locked=\"0\" layoutInCell=\"1\" "
         "allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/><wp:extent cx=\"1270000\" "
         "cy=\"635000\"/>" +
         wrap + "<wp:docPr id=\"1\" name=\"x\"/><a:graphic><a:graphicData>" + graphic +
         "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
}

// Without `ext` the picture has no transform and its size can come only from the anchor; inside a
// group each picture needs its own. The id rId9 has no relationship in these packages, so the
// checks must work without the image itself.
std::string Picture(const std::string& ext = "") {
  return "<pic:pic><pic:blipFill><a:blip r:embed=\"rId9\"/></pic:blipFill><pic:spPr>" +
         (ext.empty() ? "" : "<a:xfrm><a:off x=\"0\" y=\"0\"/>" + ext + "</a:xfrm>") +
         "</pic:spPr></pic:pic>";
}

// Every shape is marked as a text box, so WordArt has to be told from a plain box by the text
// effects in `rpr` or by a warp other than "textNoShape".
std::string Shape(const std::string& text, const std::string& rpr, const std::string& warp) {
  return "<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr/><wps:txbx><w:txbxContent><w:p><w:r>"
         "<w:rPr>" +
         rpr + "</w:rPr><w:t>" + text + "</w:t></w:r></w:p></w:txbxContent></wps:txbx>" +
         "<wps:bodyPr wrap=\"square\"><a:prstTxWarp prst=\"" + warp +
         "\"><a:avLst/></a:prstTxWarp></wps:bodyPr></wps:wsp>";
}

// Word 2013's WordArt gallery makes a text box whose runs carry text
// effects (its warp "textNoShape"); a transform makes it a warp of its own.
TEST(WordTablesTest, DrawingMlPicturesBoxesAndWordArt) {
  const std::string effects =
      "<w14:textOutline w14:w=\"9525\"><w14:solidFill><w14:srgbClr w14:val=\"FF0000\"/>"
      "</w14:solidFill></w14:textOutline>";
  // A group of two pictures under one anchor. Their own extents give 254000 / 12700 = 20pt by 10pt
  // and 381000 / 12700 = 30pt by 10pt, not the 100pt by 50pt of the anchor.
  const std::string group = "<wpg:wgp><wpg:grpSpPr/>" +
                            Picture("<a:ext cx=\"254000\" cy=\"127000\"/>") +
                            Picture("<a:ext cx=\"381000\" cy=\"127000\"/>") + "</wpg:wgp>";
  // The first shape has effects and no warp, the second a warp and no effects, so each sign of
  // WordArt is tested by itself. The group comes last, with behindDoc set.
  const std::string body =
      "<w:p>" + Anchor("<wp:wrapThrough wrapText=\"bothSides\"/>", Picture()) + "</w:p><w:p>" +
      Anchor("<wp:wrapNone/>", Shape("春风十里", effects, "textNoShape")) + "</w:p><w:p>" +
      Anchor("<wp:wrapSquare wrapText=\"bothSides\"/>", Shape("弯曲的字", "", "textArchUp")) +
      "</w:p><w:p>" + Anchor("<wp:wrapNone/>", group, "1") + "</w:p>";
  // The group counts as pictures 2 and 3: each keeps its own size, takes its wrapping from the
  // shared anchor, and there is no picture 4. Both shapes count as WordArt and no longer as text
  // boxes, so "textbox" must fail, yet "contains" still finds their text.
  ExpectVerdicts("a.docx", testing::DocxWithDocument(Document(body)),
                 {
                     {"picture 1 wrap 穿越型", ""},
                     {"picture 1 size 100pt 50pt", ""},
                     {"picture 2 size 20pt 10pt", ""},
                     {"picture 3 width 30pt", ""},
                     {"picture 3 wrap behind", ""},
                     {"picture 4 wrap behind", "文档中没有第4张图片"},
                     {"wordart 春风十里", ""},
                     {"wordart 弯曲的字", ""},
                     {"contains 春风十里", ""},
                     {"textbox", "文档中没有插入文本框"},
                 });
}

// VML, as Word 2003 and documents kept in its compatibility mode write it:
// a picture in the line of text, one behind it (a negative z-index), a text
// box, and WordArt whose text is only the v:textpath's string.
TEST(WordTablesTest, VmlPicturesBoxesAndWordArt) {
  // VML keeps size and position in the style attribute. The first shape has no position and so
  // stands in the line; the second is absolute with a negative z-index. The v:shapetype before the
  // WordArt is a mere definition and must not be taken for an object.
  const std::string body =
      "<w:p><w:r><w:pict><v:shape style=\"width:100pt;height:50pt\"><v:imagedata r:id=\"rId9\"/>"
      "</v:shape></w:pict></w:r></w:p>"
      "<w:p><w:r><w:pict><v:shape style=\"position:absolute;z-index:-251658240;width:2in;"
      "height:1in\"><v:imagedata r:id=\"rId9\"/></v:shape></w:pict></w:r></w:p>"
      "<w:p><w:r><w:pict><v:shape style=\"position:absolute;width:100pt;height:30pt\">"
      "<v:textbox><w:txbxContent><w:p><w:r><w:t>通知</w:t></w:r></w:p></w:txbxContent>"
      "</v:textbox><w10:wrap type=\"square\"/></v:shape></w:pict></w:r></w:p>"
      "<w:p><w:r><w:pict><v:shapetype id=\"_x0000_t136\"/><v:shape type=\"#_x0000_t136\" "
      "style=\"position:absolute;width:200pt;height:40pt\"><v:textpath on=\"t\" "
      "string=\"春天来了\"/><w10:wrap type=\"topAndBottom\"/></v:shape></w:pict></w:r></w:p>";
  // Box and WordArt are kept apart: 通知 is found as a text box and refused as WordArt. The
  // WordArt's words stand in an attribute and in no w:t, and "contains" must find them all the
  // same.
  ExpectVerdicts("a.docx", testing::DocxWithDocument(Document(body)),
                 {
                     {"picture 1 wrap inline", ""},
                     {"picture 1 size 100pt 50pt", ""},
                     {"picture 2 wrap 衬于文字下方", ""},
                     {"picture 2 size 2in 1in", ""},
                     {"picture 2 wrap front", "第2张图片的环绕方式不是浮于文字上方"},
                     {"textbox 通知", ""},
                     {"wordart 春天来了", ""},
                     {"wordart 通知", "文档中没有文字为“通知”的艺术字"},
                     {"contains 春天来了", ""},
                 });
}

// ODF: a table template, a contour wrap into the picture's holes (Word's
// through), Word's text box as LibreOffice keeps it (a shape with text),
// and a document with none of them.
TEST(WordTablesTest, OdfTemplatesContoursAndShapesWithText) {
  // The wrapping is reached through the frame's draw:style-name, which must match "fr1" here. The
  // three wrap attributes together make it "through".
  const std::string styles =
      "<style:style style:name=\"fr1\" style:family=\"graphic\"><style:graphic-properties "
      "style:wrap=\"parallel\" style:wrap-contour=\"true\" style:wrap-contour-mode=\"full\"/>"
      "</style:style>";
  // The template is named "Academic" and asked for as "academic", so letter case must not matter.
  // The shape's text is split by a text:span and has to be joined to 会议通知. Its geometry is a plain
  // rectangle, which must not make it WordArt.
  const std::string odt = testing::Odt(
      "<table:table table:name=\"T\" table:template-name=\"Academic\"><table:table-column/>"
      "<table:table-row><table:table-cell><text:p>一</text:p></table:table-cell>"
      "</table:table-row></table:table>"
      "<text:p><draw:frame draw:style-name=\"fr1\" text:anchor-type=\"paragraph\" "
      "svg:width=\"2cm\" svg:height=\"1cm\"><draw:image xlink:href=\"Pictures/a.png\"/>"
      "</draw:frame><draw:custom-shape text:anchor-type=\"char\" svg:width=\"6cm\" "
      "svg:height=\"2cm\"><text:p>会议<text:span>通知</text:span></text:p>"
      "<draw:enhanced-geometry draw:type=\"ooxml-rect\"/></draw:custom-shape></text:p>",
      styles);
  // The table has a template but no lines of its own, so it passes the style check and still
  // counts as having no border.
  ExpectVerdicts("a.odt", odt,
                 {
                     {"table 1 style academic", ""},
                     {"table 1 border", "第1个表格没有边框"},
                     {"table 1 align left", ""},
                     {"picture 1 wrap through", ""},
                     {"picture 1 size 2cm 1cm", ""},
                     {"textbox 会议通知", ""},
                     {"wordart", "文档中没有插入艺术字"},
                 });
  const std::string plain = testing::Odt("<text:p>正文</text:p>");
  // Checks on something the document lacks must say that it is missing, rather than complain about
  // its border, style or wrapping. The last two rows ask the same question both ways: "textbox"
  // fails, so "not textbox" passes.
  ExpectVerdicts("a.odt", plain,
                 {
                     {"table 1 border", "文档中没有第1个表格"},
                     {"table 1 style 网格型", "文档中没有第1个表格"},
                     {"picture 1 wrap inline", "文档中没有第1张图片"},
                     {"textbox", "文档中没有插入文本框"},
                     {"not textbox", ""},
                 });
}

// Spans past the grid and merges over merges: what the grid has is read,
// the rest ignored, and every check still answers.
TEST(WordTablesTest, MergesPastTheGridAndOverEachOther) {
  // Each row gets 50 elements repeated 20 times, 1000 cells, and each cell claims 1024 columns by
  // 1024 rows. Over both rows that is 2000 spans of 1048576 places, some 2.1 billion if all were
  // walked in full, so the reader has to cut them to the grid.
  std::string cells;
  for (int i = 0; i < 50; ++i) {
    cells +=
        "<table:table-cell table:number-columns-spanned=\"1024\" "
        "table:number-rows-spanned=\"1024\" table:number-columns-repeated=\"20\"/>";
  }
  const std::string odt = testing::Odt("<table:table><table:table-row>" + cells +
                                       "</table:table-row><table:table-row>" + cells +
                                       "</table:table-row></table:table>");
  // The spans must not widen the table: column 999 exists and merely has no shading, while column
  // 1001 is reported as absent from a table 1000 columns wide.
  ExpectVerdicts("a.odt", odt,
                 {
                     {"table 1 border", "第1个表格没有边框"},
                     {"table 1 shading 2 999 FFFFFF", "第1个表格第2行第999列没有设置底纹"},
                     {"table 1 cell-valign 1 1001 top", "第1个表格中没有第1行第1001列"},
                 });
}

TEST(WordTablesTest, TableStylesMatchByTheirBuiltInIdentity) {
  // The names in a pair are an English and a Chinese one, or two that are close but differ.
  // "强调文字颜色 1" and "着色 1" must both match "Accent 1". The last two pairs guard against too loose a
  // key: neither the word "Light" nor the number of a style may be dropped.
  const struct {
    const char* a;
    const char* b;
    bool same;
  } kPairs[] = {
      {"Table Grid", "网格型", true},
      {"Light Shading Accent 1", "浅色底纹 - 强调文字颜色 1", true},
      {"Grid Table 4 - Accent 1", "网格表 4 - 着色 1", true},
      {"Grid Table 1 Light", "网格表 1 浅色", true},
      {"Plain Table 1", "无格式表格 1", true},
      {"Table Grid Light", "网格型浅色", true},
      {"Table Grid", "网格型浅色", false},
      {"Grid Table 4", "Grid Table 5", false},
  };
  for (const auto& pair : kPairs) {
    // Compares the keys with each other and not with a fixed text, so the form of a key may change
    // as long as the same styles still meet.
    EXPECT_EQ(TableStyleKey(pair.a) == TableStyleKey(pair.b), pair.same)
        << pair.a << " / " << pair.b;
  }
}

}  // namespace
}  // namespace pingfen::office
