// Columns (a section of two with a line between), a paragraph boxed and
// shaded, a footnote and an endnote, as Word and LibreOffice write them.
#include <gtest/gtest.h>

#include <variant>

#include "office/derive.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::Case;

// Builds a Word package whose root relationships lead to word/document.xml, which leads on to the
// two notes parts. Paragraph 1 has a border on four sides and a D9D9D9 fill, paragraph 2 closes a
// two-column section through the sectPr in its own properties, and paragraph 3 falls in the last
// section, which states no column count. The body holds no reference marks, so the note checks
// have to be met from the notes parts alone.
std::string Docx() {
  // A plain pointer, so a chain that appends it starts from a std::string: two pointers cannot be
  // joined with +.
  const char* kRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  // Writes a notes part from its element name: "footnote" gives a footnotes root with footnote
  // children. Entry -1 is a separator without text, and entry 1 carries the words. The first
  // letter picks them, 'f' for 统计局 and otherwise 年鉴, so a case can tell whether the right kind of
  // note was searched.
  auto notes = [](const char* element) {
    return std::string("<w:") + element +
           "s xmlns:w=\"http://schemas.openxmlformats.org/"
           "wordprocessingml/2006/main\"><w:" +
           element +
           " w:type=\"separator\" w:id=\"-1\">"
           "<w:p><w:r><w:separator/></w:r></w:p></w:" +
           element + "><w:" + element + " w:id=\"1\"><w:p><w:r><w:t>资料来源：" +
           (element[0] == 'f' ? "统计局" : "年鉴") + "</w:t></w:r></w:p></w:" + element +
           "></w:" + element + "s>";
  };
  return testing::ZipBytes(
      {{"[Content_Types].xml",
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
       {"_rels/.rels",
        std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/"
                    "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"") +
            kRels + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
       {"word/_rels/document.xml.rels",
        std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                    "relationships\"><Relationship Id=\"rId1\" Type=\"") +
            kRels + "footnotes\" Target=\"footnotes.xml\"/><Relationship Id=\"rId2\" Type=\"" +
            kRels + "endnotes\" Target=\"endnotes.xml\"/></Relationships>"},
       {"word/footnotes.xml", notes("footnote")},
       {"word/endnotes.xml", notes("endnote")},
       {"word/document.xml",
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:pPr><w:pBdr><w:top w:val=\"single\"/><w:left w:val=\"single\"/>"
        "<w:bottom w:val=\"single\"/><w:right w:val=\"single\"/></w:pBdr><w:shd w:val=\"clear\" "
        "w:fill=\"D9D9D9\"/></w:pPr><w:r><w:t>加框的段落</w:t></w:r></w:p><w:p><w:pPr><w:sectPr>"
        "<w:cols w:num=\"2\" w:space=\"425\" w:sep=\"1\"/></w:sectPr></w:pPr><w:r><w:t>分栏的段落"
        "</w:t></w:r></w:p><w:p><w:r><w:t>普通段落</w:t></w:r></w:p><w:sectPr><w:cols "
        "w:space=\"425\"/></w:sectPr></w:body></w:document>"}});
}

// Gives the same three paragraphs in the same order as Docx(), since both answer to one list of
// cases. Here the columns come from the section's style, and the notes sit inside paragraphs 2 and
// 3, so their text must be kept out of the paragraph's own. The fill is written in lower case
// while the checks ask for D9D9D9.
std::string Odt() {
  return testing::Odt(
      "<text:p text:style-name=\"P1\">加框的段落</text:p><text:section text:name=\"区域1\" "
      "text:style-name=\"Sect1\"><text:p>分栏的段落<text:note text:note-class=\"footnote\">"
      "<text:note-citation>1</text:note-citation><text:note-body><text:p>资料来源：统计局</text:p>"
      "</text:note-body></text:note></text:p></text:section><text:p>普通段落<text:note "
      "text:note-class=\"endnote\"><text:note-citation>i</text:note-citation><text:note-body>"
      "<text:p>资料来源：年鉴</text:p></text:note-body></text:note></text:p>",
      "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:border=\"0.5pt solid #000000\" fo:background-color=\"#d9d9d9\"/></style:style>"
      "<style:style style:name=\"Sect1\" style:family=\"section\"><style:section-properties>"
      "<style:columns fo:column-count=\"2\" fo:column-gap=\"0.5cm\"><style:column-sep "
      "style:style=\"solid\" style:width=\"0.02cm\"/></style:columns></style:section-properties>"
      "</style:style>");
}

// Each case pairs a check with the note it must give, empty when the check passes. A trailing "no"
// asks for absence, so it passes on paragraph 2 and fails on paragraph 1. "contains 统计局" fails
// although the footnote has the word, because that check does not count note text.
const std::initializer_list<Case> kCases = {
    {"columns 2", ""},
    {"columns 2 line", ""},
    {"columns 3", "文档没有分为3栏"},
    {"paragraph 1 border", ""},
    {"paragraph 加框 border", ""},
    {"paragraph 2 border", "第2段没有加边框"},
    {"paragraph 2 border no", ""},
    {"paragraph 1 border no", "第1段不应加边框"},
    {"paragraph 9 border", "文档中没有第9段"},
    {"paragraph 1 shading D9D9D9", ""},
    {"paragraph 1 shading FFFF00", "第1段的底纹颜色不是FFFF00"},
    {"paragraph 3 shading D9D9D9", "第3段没有设置底纹"},
    {"footnote", ""},
    {"footnote 统计局", ""},
    {"footnote 年鉴", "脚注中没有“年鉴”"},
    {"endnote 年鉴", ""},
    {"contains 统计局", "文档中没有文字“统计局”"},
    {"paragraph 2 text 分栏的段落", ""},
    {"not columns 2", "文档不应分为2栏"},
    {"not paragraph 1 border", "第1段不应加边框"},
    {"not footnote", "文档中不应有脚注"},
    {"not footnote 统计局", "文档中不应有脚注“统计局”"},
};

TEST(LayoutTest, WordAndOdfAlike) {
  testing::ExpectVerdicts("a.docx", Docx(), kCases);
  testing::ExpectVerdicts("a.odt", Odt(), kCases);
  // Nothing of it in a plain document.
  for (const char* file : {"report.docx", "report.odt"}) {
    // A document without column settings counts as one column, so "columns 1" passes. Where a kind
    // of note is absent altogether, "endnote x" says so instead of reporting that x was not found
    // in one.
    testing::ExpectVerdicts(file, testing::FixtureBytes(file),
                            {{"columns 2", "文档没有分为2栏"},
                             {"columns 1", ""},
                             {"footnote", "文档中没有脚注"},
                             {"endnote x", "文档中没有尾注"},
                             {"paragraph 1 shading D9D9D9", "第1段没有设置底纹"}});
  }
}

// --derive against the same texts plain.
TEST(LayoutTest, DeriveNamesLayoutAndNotes) {
  // Same texts as Odt() with no styles, section or notes, so what the derived list names can come
  // only from layout and notes.
  const std::string plain = testing::Odt(
      "<text:p>加框的段落</text:p><text:p>分栏的段落</text:p><text:p>普通段落</text:p>");
  auto derived = DeriveCheckList(LoadDocumentBytes(plain, Limits{}), "o",
                                 LoadDocumentBytes(Odt(), Limits{}), "a", "a.odt");
  // ASSERT ends the test here on the other alternative, where std::get would throw.
  ASSERT_TRUE(std::holds_alternative<std::string>(derived));
  const std::string& list = std::get<std::string>(derived);
  // The newlines pin whole lines: "columns 2 line" cannot stand in for "columns 2". The first
  // entry also fixes that the shading follows directly after the border.
  for (const char* check :
       {"\nparagraph 1 border\nparagraph 1 shading D9D9D9\n", "\ncolumns 2\n", "\ncolumns 2 line\n",
        "\nfootnote 资料来源：统计局\n", "\nendnote 资料来源：年鉴\n"}) {
    EXPECT_NE(list.find(check), std::string::npos) << check << list;
  }
  // The phrase says that the original already meets a check, which the plain text does for none of
  // these.
  EXPECT_EQ(list.find("原文档已满足"), std::string::npos) << list;
}

}  // namespace
}  // namespace pingfen::office
