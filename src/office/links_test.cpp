// Hyperlinks (text and target) and a table of contents, as Word and
// LibreOffice write them: an external link through a relationship, a link
// to a bookmark, a TOC field / content control / ODF index.
#include <gtest/gtest.h>

#include <tuple>
#include <variant>

#include "office/derive.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::Case;

// Holds a link of each sort: the first finds its target through relationship rId7, the second
// names a bookmark in w:anchor. With `toc` a content control follows, known by its gallery value
// alone, as there is no TOC field inside it.
std::string Docx(bool toc) {
  const std::string body =
      "<w:p><w:r><w:t>请访问</w:t></w:r><w:hyperlink r:id=\"rId7\"><w:r><w:t>学校网站</w:t></w:r>"
      "</w:hyperlink></w:p><w:p><w:hyperlink w:anchor=\"附录\"><w:r><w:t>见附录</w:t></w:r>"
      "</w:hyperlink></w:p>" +
      std::string(toc ? "<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val=\"Table of "
                        "Contents\"/></w:docPartObj></w:sdtPr><w:sdtContent><w:p><w:r>"
                        "<w:t>目录</w:t></w:r></w:p></w:sdtContent></w:sdt>"
                      : "");
  // The id rId7 must be the same in the relationships part and in the body, and the root must bind
  // the r prefix, or the first link loses its target.
  return testing::ZipBytes(
      {{"[Content_Types].xml",
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
       {"_rels/.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
       {"word/_rels/document.xml.rels",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/hyperlink\" Target=\"http://www.example.edu.cn/\" "
        "TargetMode=\"External\"/></Relationships>"},
       {"word/document.xml",
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>" +
            body + "</w:body></w:document>"}});
}

// Word's other way of writing a table of contents: a field.
std::string DocxTocField() {
  // The field has a begin mark, the instruction and an end mark, but no separator and no result
  // text, so the instruction by itself must be enough to count as a table of contents.
  return testing::DocxWithDocument(
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:body><w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> TOC \\o "
      "\"1-3\" \\h </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>"
      "</w:body></w:document>");
}

// Both links keep their target in xlink:href, the bookmark one with a leading '#'. Docx() writes
// its anchor without that sign, yet the shared case "hyperlink 见附录 #附录" must pass on both, so the
// two readers have to agree on the form with '#'.
std::string Odt(bool toc) {
  return testing::Odt(
      "<text:p>请访问<text:a xlink:type=\"simple\" "
      "xlink:href=\"http://www.example.edu.cn/\">学校网站"
      "</text:a></text:p><text:p><text:a xlink:href=\"#附录\">见附录</text:a></text:p>" +
      std::string(toc ? "<text:table-of-content text:name=\"目录1\"><text:index-body><text:p>目录"
                        "</text:p></text:index-body></text:table-of-content>"
                      : ""));
}

// A check names the link's text and, if wanted, its target. The target is matched without regard
// to capitals or a final slash, as the second and third cases show. 请访问 stands in the document but
// outside the link, so it is no link text, and a missing link and a wrong target give different
// notes.
const std::initializer_list<Case> kCases = {
    {"hyperlink 学校网站", ""},
    {"hyperlink 学校网站 http://www.example.edu.cn", ""},
    {"hyperlink 学校网站 HTTP://WWW.EXAMPLE.EDU.CN/", ""},
    {"hyperlink 学校网站 http://www.example.com",
     "“学校网站”的超链接没有指向http://www.example.com"},
    {"hyperlink 请访问", "文档中没有文字为“请访问”的超链接"},
    {"hyperlink 见附录 #附录", ""},
    {"not hyperlink 学校网站", "文档中不应有文字为“学校网站”的超链接"},
    {"not hyperlink 请访问", ""},
    {"toc", ""},
    {"not toc", "文档中不应插入目录"},
};

TEST(LinksTest, WordAndOdfAlike) {
  // The list expects "toc" to pass, so both builders are called with true.
  testing::ExpectVerdicts("a.docx", Docx(true), kCases);
  testing::ExpectVerdicts("a.odt", Odt(true), kCases);
  // Without the table of contents the two verdicts swap. The first element spells out std::pair
  // because the loop takes its element type from it; the bare braces after it give no type of
  // their own.
  for (const auto& [file, bytes] : {std::pair{"a.docx", Docx(false)}, {"a.odt", Odt(false)}}) {
    testing::ExpectVerdicts(file, bytes, {{"toc", "文档中没有插入目录"}, {"not toc", ""}});
  }
  // A document with nothing but the field has a table of contents and no link.
  testing::ExpectVerdicts("a.docx", DocxTocField(),
                          {{"toc", ""}, {"hyperlink x", "文档中没有文字为“x”的超链接"}});
}

// --derive names the link and the table of contents an answer added.
TEST(LinksTest, DeriveNamesLinksAndContents) {
  // The two originals differ on purpose: the Word one already has a table of contents as a field,
  // the ODF one has a single paragraph. Only the second answer therefore adds one.
  for (const auto& [file, original, answer] :
       {std::tuple{"a.docx", DocxTocField(), Docx(true)},
        {"a.odt", testing::Odt("<text:p>x</text:p>"), Odt(true)}}) {
    auto derived = DeriveCheckList(LoadDocumentBytes(original, Limits{}), "o",
                                   LoadDocumentBytes(answer, Limits{}), "a", file);
    ASSERT_TRUE(std::holds_alternative<std::string>(derived));
    const std::string& list = std::get<std::string>(derived);
    // The links must stand on consecutive lines in document order, with the target as stored,
    // final slash included, and the bookmark with its '#'.
    EXPECT_NE(list.find("hyperlink 学校网站 http://www.example.edu.cn/\nhyperlink 见附录 #附录\n"),
              std::string::npos)
        << list;
    // The field already made a table of contents in the Word original.
    EXPECT_EQ(list.find("\ntoc\n") != std::string::npos, std::string(file) == "a.odt") << list;
  }
}

}  // namespace
}  // namespace pingfen::office
