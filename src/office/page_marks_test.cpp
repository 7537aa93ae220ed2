// Page borders, page numbers as fields and their format, watermarks and
// drop caps: documents LibreOffice made from our flat sources
// (tests/office/suite-made/page), and the structures Word writes that
// LibreOffice does not (a drop cap's framed paragraph, the VML watermark of
// Word's 水印 dialog, field switches), by hand.
#include <gtest/gtest.h>

#include <variant>

#include "office/checks.h"
#include "office/derive.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::Case;
using testing::ExpectVerdicts;
using testing::FixtureBytes;
using testing::Ooxml;
using testing::Part;

// Starts with a space so that it can follow a root element's name directly. The prefixes for VML
// and relationships are declared along with Word's own because the header fragments use them
// without declaring them.
constexpr const char* kW =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:w10=\"urn:schemas-microsoft-com:office:word\"";

// Wraps a fragment in a root element with the w: prefix, used for the opening and the closing tag
// alike: Part("hdr", x) gives a w:hdr element around x, with all the namespaces declared on it.
std::string Part(const char* root, const std::string& inside) {
  return std::string("<?xml version=\"1.0\"?><w:") + root + kW + ">" + inside + "</w:" + root + ">";
}

// Word's text watermark: a VML text path in the header, in the content
// control of the watermark gallery; the shape type carries a text path too,
// without a text.
const char* const kWordTextWatermark =
    "<w:sdt><w:sdtPr><w:id w:val=\"-1\"/><w:docPartObj><w:docPartGallery w:val=\"Watermarks\"/>"
    "<w:docPartUnique/></w:docPartObj></w:sdtPr><w:sdtContent><w:p><w:pPr><w:pStyle "
    "w:val=\"a3\"/></w:pPr><w:r><w:rPr><w:noProof/></w:rPr><w:pict><v:shapetype id=\"_x0000_t136\" "
    "coordsize=\"21600,21600\" o:spt=\"136\" adj=\"10800\" path=\"m@7,l@8,m@5,21600l@6,21600e\">"
    "<v:path textpathok=\"t\" o:connecttype=\"custom\"/><v:textpath on=\"t\" fitshape=\"t\"/>"
    "<o:lock v:ext=\"edit\" text=\"t\" shapetype=\"t\"/></v:shapetype><v:shape "
    "id=\"PowerPlusWaterMarkObject357831064\" o:spid=\"_x0000_s2049\" type=\"#_x0000_t136\" "
    "style=\"position:absolute;margin-left:0;margin-top:0;width:412.4pt;height:137.45pt;"
    "rotation:315;z-index:-251657216;mso-position-horizontal:center;"
    "mso-position-horizontal-relative:margin;mso-position-vertical:center;"
    "mso-position-vertical-relative:margin\" o:allowincell=\"f\" fillcolor=\"silver\" "
    "stroked=\"f\"><v:fill opacity=\".5\"/><v:textpath style=\"font-family:&quot;宋体&quot;;"
    "font-size:1pt\" string=\"严禁复制\"/><w10:wrap anchorx=\"margin\" anchory=\"margin\"/>"
    "</v:shape></w:pict></w:r></w:p></w:sdtContent></w:sdt>";

// Word's picture watermark: a VML picture behind the text.
const char* const kWordPictureWatermark =
    "<w:p><w:r><w:rPr><w:noProof/></w:rPr><w:pict><v:shape id=\"WordPictureWatermark52398\" "
    "o:spid=\"_x0000_s2050\" type=\"#_x0000_t75\" style=\"position:absolute;margin-left:0;"
    "margin-top:0;width:415.2pt;height:415.2pt;z-index:-251656192;"
    "mso-position-horizontal:center;mso-position-horizontal-relative:margin\" "
    "o:allowincell=\"f\"><v:imagedata r:id=\"rId1\" o:title=\"logo\" gain=\"19661f\" "
    "blacklevel=\"22938f\"/></v:shape></w:pict></w:r></w:p>";

// A logo in the header, in front of the text: not a watermark.
const char* const kWordLogo =
    "<w:p><w:r><w:pict><v:shape id=\"_x0000_i1025\" type=\"#_x0000_t75\" "
    "style=\"width:30pt;height:30pt\"><v:imagedata r:id=\"rId1\" o:title=\"logo\"/></v:shape>"
    "</w:pict></w:r><w:r><w:t>公司文件</w:t></w:r></w:p>";

// The dropped letter in its framed paragraph, then the rest of the text.
std::string WordDropCap(const char* kind, const char* lines, const char* space, const char* font,
                        const char* letter, const char* rest) {
  // Emits two w:p elements, one framed around the letter and one for the rest, which readers must
  // join into a single paragraph. `space` is a complete attribute with its leading space, or empty
  // to leave the distance out. The values are pasted in unescaped, so they must not contain XML
  // markup.
  return std::string("<w:p><w:pPr><w:keepNext/><w:framePr w:dropCap=\"") + kind + "\" w:lines=\"" +
         lines + "\"" + space +
         " w:wrap=\"around\" w:vAnchor=\"text\" w:hAnchor=\"text\"/><w:spacing w:line=\"1202\" "
         "w:lineRule=\"exact\"/><w:textAlignment w:val=\"baseline\"/></w:pPr><w:r><w:rPr>"
         "<w:rFonts w:ascii=\"" +
         font + "\" w:eastAsia=\"" + font + "\" w:hAnsi=\"" + font +
         "\"/><w:position w:val=\"-11\"/><w:sz w:val=\"84\"/></w:rPr><w:t>" + letter +
         "</w:t></w:r></w:p><w:p><w:r><w:t>" + rest + "</w:t></w:r></w:p>";
}

// Word's page numbers in the gallery's content control, a simple field
// with its own format switch over the section's lower-case letters; an art
// border; a text watermark; drop caps in the text and in the margin.
std::string WordMarks() {
  // The body holds five w:p elements but counts as three paragraphs, as each drop cap and its text
  // are one. The distance 142 is in twentieths of a point: 142 / 1440 inch is about 0.25 cm, the
  // value the checks ask for. The margin cap passes no distance and is expected to read as 0 cm.
  // The section's number format, lower-case letters, deliberately differs from the footer field's.
  const std::string body =
      WordDropCap("drop", "3", " w:hSpace=\"142\"", "黑体", "春", "眠不觉晓，处处闻啼鸟。") +
      WordDropCap("margin", "2", "", "Arial", "N", "ight falls on the city.") +
      "<w:p><w:r><w:t>第三段。</w:t></w:r></w:p><w:sectPr><w:headerReference "
      "w:type=\"default\" r:id=\"rId1\"/><w:footerReference w:type=\"default\" r:id=\"rId2\"/>"
      "<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1800\" "
      "w:bottom=\"1440\" w:left=\"1800\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/>"
      "<w:pgBorders w:offsetFrom=\"page\"><w:top w:val=\"apples\" w:sz=\"20\" w:space=\"24\" "
      "w:color=\"auto\"/><w:left w:val=\"apples\" w:sz=\"20\" w:space=\"24\" w:color=\"auto\"/>"
      "<w:bottom w:val=\"apples\" w:sz=\"20\" w:space=\"24\" w:color=\"auto\"/><w:right "
      "w:val=\"apples\" w:sz=\"20\" w:space=\"24\" w:color=\"auto\"/></w:pgBorders><w:pgNumType "
      "w:fmt=\"lowerLetter\" w:start=\"5\"/><w:cols w:space=\"425\"/></w:sectPr>";
  // The field carries its own ROMAN switch in capitals, which asks for upper-case numerals, and
  // its stored result V agrees with the section's start value of 5. Spelled "roman", the same
  // switch would mean lower case.
  const std::string footer =
      "<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val=\"Page Numbers (Bottom of Page)\"/>"
      "<w:docPartUnique/></w:docPartObj></w:sdtPr><w:sdtContent><w:p><w:pPr><w:jc "
      "w:val=\"center\"/></w:pPr><w:fldSimple w:instr=\" PAGE \\* ROMAN \\* MERGEFORMAT \"><w:r>"
      "<w:t>V</w:t></w:r></w:fldSimple></w:p></w:sdtContent></w:sdt>";
  // The parts are listed in the order of the ids the section refers to, header for rId1 and footer
  // for rId2; swapping them would break those references. The header holds the logo together with
  // the text watermark, so a reader that took any header picture for a watermark would be caught
  // by the "watermark picture" check.
  return Ooxml(
      "word/document.xml", Part("document", "<w:body>" + body + "</w:body>"),
      {{"header", "word/header1.xml", Part("hdr", kWordLogo + std::string(kWordTextWatermark))},
       {"footer", "word/footer1.xml", Part("ftr", footer)}});
}

// A picture watermark; the page number a complex field in the header whose
// instruction comes in two pieces; a page count in the footer, which is not
// a page number; a border of no line.
std::string WordPicture() {
  // The section has no page number settings, so the format of the header's field must fall back to
  // Arabic numerals. Its border element exists but has the style "none", which has to count as no
  // border at all.
  const std::string body =
      "<w:p><w:r><w:t>正文第一段。</w:t></w:r></w:p><w:sectPr><w:headerReference "
      "w:type=\"default\" r:id=\"rId1\"/><w:footerReference w:type=\"default\" r:id=\"rId2\"/>"
      "<w:pgBorders><w:top w:val=\"none\" w:sz=\"0\" w:space=\"0\" w:color=\"auto\"/>"
      "</w:pgBorders></w:sectPr>";
  // Builds a complex field run by run: begin, the instruction in two parts, separate, the shown
  // result, end. A reader must join the instruction's parts before looking at it, since neither "
  // PA" nor "GE " names a field by itself.
  auto field = [](const char* first, const char* second, const char* shown) {
    return std::string(
               "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
               "xml:space=\"preserve\">") +
           first + "</w:instrText></w:r><w:r><w:instrText>" + second +
           "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>" +
           shown + "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  };
  // The first operand has to be a std::string, because two C strings cannot be added. The
  // watermark stands in a paragraph of its own before the one with the page number.
  const std::string header = std::string(kWordPictureWatermark) + "<w:p><w:r><w:t>第</w:t></w:r>" +
                             field(" PA", "GE ", "1") + "<w:r><w:t>页</w:t></w:r></w:p>";
  // NUMPAGES contains the letters PAGE, so a plain substring search would take this page count for
  // a page number. The checks expect the footer to have none.
  const std::string footer = "<w:p><w:r><w:t>共</w:t></w:r>" + field(" NUMPAGES", " ", "3") +
                             "<w:r><w:t>页</w:t></w:r></w:p>";
  return Ooxml("word/document.xml", Part("document", "<w:body>" + body + "</w:body>"),
               {{"header", "word/header1.xml", Part("hdr", header)},
                {"footer", "word/footer1.xml", Part("ftr", footer)}});
}

// What LibreOffice wrote: a double red border, lower-case Roman page numbers
// from 3 in the footer, the text watermark of Format > Watermark.
const std::initializer_list<Case> kMarks = {
    {"page border", ""},
    {"page border yes", ""},
    {"page border no", "页面不应设置边框"},
    {"page border-style double", ""},
    {"page border-style 双线", ""},
    {"page border-style single", "页面边框不是单线"},
    {"page border-color FF0000", ""},
    {"page border-color 0000FF", "页面边框的颜色不是0000FF"},
    {"page-number", ""},
    {"page-number footer", ""},
    {"page-number 页脚", ""},
    {"page-number header", "页眉中没有插入页码"},
    {"page-number format lower-roman", ""},
    {"page-number format 罗马数字", ""},
    {"page-number format 阿拉伯数字", "页码的格式不是阿拉伯数字"},
    {"page-number format upper-roman", "页码的格式不是大写罗马数字"},
    {"page-number start 3", ""},
    {"page-number start 1", "页码的起始值不是1"},
    {"watermark", ""},
    {"watermark text", ""},
    {"watermark text 内部资料", ""},
    {"watermark 文字 机密", "水印的文字不是“机密”"},
    {"watermark picture", "文档中没有图片水印"},
    {"header 公司文件", ""},
    {"header 内部资料", "页眉中没有“内部资料”"},  // the watermark's text is its own
    {"not watermark", "文档中不应有水印"},
    {"not page-number format 小写罗马数字", "页码的格式不应是小写罗马数字"},
    {"not page border", "页面不应设置边框"},
    {"not page-number footer", "页脚中不应插入页码"},
};

// LibreOffice's drop cap (not written to .docx by LibreOffice 7.4).
const std::initializer_list<Case> kOdfDropCap = {
    {"paragraph 1 drop-cap", ""},
    {"paragraph 春眠 drop-cap", ""},
    {"paragraph 1 drop-cap 下沉", ""},
    {"paragraph 1 drop-cap margin", "第1段的首字下沉位置不是悬挂"},
    {"paragraph 1 drop-cap-lines 3", ""},
    {"paragraph 1 drop-cap-lines 2", "第1段的首字下沉行数不是2行"},
    {"paragraph 1 drop-cap-distance 0.5cm", ""},
    {"paragraph 1 drop-cap-distance 1cm", "第1段的首字下沉距正文不是1厘米"},
    {"paragraph 1 drop-cap-font 黑体", ""},
    {"paragraph 1 drop-cap-font SimHei", ""},
    {"paragraph 1 drop-cap-font 宋体", "第1段的下沉首字字体不是宋体"},
    {"paragraph 2 drop-cap", "第2段没有设置首字下沉"},
    {"paragraph 2 drop-cap no", ""},
    {"paragraph 2 drop-cap-lines 3", "第2段没有设置首字下沉"},
    {"paragraph 9 drop-cap", "文档中没有第9段"},
    {"paragraph 夏日 drop-cap-font 黑体", "文档中没有文字“夏日”"},
    {"not paragraph 1 drop-cap", "第1段不应设置首字下沉"},
    {"not paragraph 1 drop-cap-lines 3", "第1段的首字下沉行数不应是3行"},
};

// Both formats of one document must give the same verdicts. In these lists an empty string means
// that the check passes; other text is the exact note it must fail with. The drop cap list is run
// on the .odt alone because the .docx does not contain the drop cap.
TEST(PageMarksTest, WhatLibreOfficeWrites) {
  for (const char* file : {"suite-made/page/page-marks.odt", "suite-made/page/page-marks.docx"}) {
    SCOPED_TRACE(file);
    ExpectVerdicts(file, FixtureBytes(file), kMarks);
  }
  ExpectVerdicts("page-marks.odt", FixtureBytes("suite-made/page/page-marks.odt"), kOdfDropCap);
  // A picture behind the text in the header, the page number there in
  // Arabic numerals, from 1.
  for (const char* file :
       {"suite-made/page/page-picture.odt", "suite-made/page/page-picture.docx"}) {
    // Names the file in any failure below, which would otherwise be ambiguous since the same list
    // is run on two files.
    SCOPED_TRACE(file);
    // Without a border, "page border no" passes, while the style and colour checks fail with the
    // note that there is no border, not that its style or colour is wrong. The mark's absence is
    // reported before any of its properties.
    ExpectVerdicts(file, FixtureBytes(file),
                   {{"watermark", ""},
                    {"watermark picture", ""},
                    {"watermark 图片", ""},
                    {"watermark text", "文档中没有文字水印"},
                    {"page-number header", ""},
                    {"page-number footer", "页脚中没有插入页码"},
                    {"page-number format decimal", ""},
                    {"page-number format 罗马数字", "页码的格式不是罗马数字"},
                    {"page-number start 1", ""},
                    {"page border", "页面没有设置边框"},
                    {"page border no", ""},
                    {"page border-style double", "页面没有设置边框"},
                    {"page border-color FF0000", "页面没有设置边框"},
                    {"not watermark picture", "文档中不应有图片水印"}});
  }
}

// Chinese numerals from the page style (Word's taiwaneseCountingThousand in
// LibreOffice's .docx), a dotted border on two sides.
TEST(PageMarksTest, ChineseNumeralsAndABorderOnSomeSides) {
  for (const char* file :
       {"suite-made/page/page-chinese.odt", "suite-made/page/page-chinese.docx"}) {
    SCOPED_TRACE(file);
    // A border on some sides is enough for "page border" and for its style and colour. The footer
    // check covers text that runs through a field: the numeral is the field's shown result, and it
    // must be joined with the characters around it to give 第一页.
    ExpectVerdicts(file, FixtureBytes(file),
                   {{"page-number format 中文数字", ""},
                    {"page-number format chinese", ""},
                    {"page-number format decimal", "页码的格式不是阿拉伯数字"},
                    {"page-number footer", ""},
                    {"footer 第一页", ""},  // the field's shown number where it stands
                    {"page border", ""},
                    {"page border-style dotted", ""},
                    {"page border-style 点线", ""},
                    {"page border-style dashed", "页面边框不是虚线"},
                    {"page border-color 0000FF", ""},
                    {"watermark", "文档中没有水印"}});
  }
}

// None of them: the page number typed as text, a logo in front of the
// text, a drop cap of one line.
TEST(PageMarksTest, EachAbsentMarkHasItsOwnNote) {
  // The first check shows that the footer does hold the text 第1页, so the page number notes after
  // it prove that typed digits are not mistaken for a field.
  for (const char* file : {"suite-made/page/page-plain.odt", "suite-made/page/page-plain.docx"}) {
    SCOPED_TRACE(file);
    // Checks on a property of an absent mark, such as its format, start value or font, give the
    // note for the missing mark. The negated forms at the end pass for the same reason: there is
    // nothing to forbid.
    ExpectVerdicts(file, FixtureBytes(file),
                   {{"footer 第1页", ""},
                    {"page-number", "页眉和页脚中没有插入页码"},
                    {"page-number footer", "页脚中没有插入页码"},
                    {"page-number format decimal", "页眉和页脚中没有插入页码"},
                    {"page-number start 1", "页眉和页脚中没有插入页码"},
                    {"watermark", "文档中没有水印"},
                    {"watermark text 内部资料", "文档中没有文字水印"},
                    {"watermark picture", "文档中没有图片水印"},
                    {"page border", "页面没有设置边框"},
                    {"paragraph 1 drop-cap", "第1段没有设置首字下沉"},
                    {"paragraph 1 drop-cap-font 黑体", "第1段没有设置首字下沉"},
                    {"not page-number", ""},
                    {"not watermark", ""},
                    {"not paragraph 1 drop-cap", ""}});
  }
  // The existing fixtures have none either.
  for (const char* file : {"report.docx", "report.odt"}) {
    // Guards against false finds in ordinary documents that were not made for these marks.
    ExpectVerdicts(file, FixtureBytes(file),
                   {{"page border", "页面没有设置边框"},
                    {"page-number", "页眉和页脚中没有插入页码"},
                    {"watermark", "文档中没有水印"},
                    {"paragraph 1 drop-cap", "第1段没有设置首字下沉"}});
  }
}

// Covers structures that the LibreOffice files lack, built by WordMarks and WordPicture. The files
// are given as bytes, so the name "a.docx" has no file behind it.
TEST(PageMarksTest, WhatWordWrites) {
  // The paragraph numbers test the joining: 第三段。 is the fifth w:p of the body yet must be
  // paragraph 3, and "Night" is found although its N stands in another w:p than "ight". The
  // border's colour "auto" is expected to read as 000000.
  ExpectVerdicts("a.docx", WordMarks(),
                 {// The letter's framed paragraph is one paragraph with the text it starts.
                  {"paragraph 1 text 春眠不觉晓，处处闻啼鸟。", ""},
                  {"paragraph 3 text 第三段。", ""},
                  {"paragraph 1 drop-cap", ""},
                  {"paragraph 1 drop-cap drop", ""},
                  {"paragraph 1 drop-cap 悬挂", "第1段的首字下沉位置不是悬挂"},
                  {"paragraph 1 drop-cap-lines 3", ""},
                  {"paragraph 1 drop-cap-distance 0.25cm", ""},
                  {"paragraph 1 drop-cap-font 黑体", ""},
                  {"paragraph 2 text \"Night falls on the city.\"", ""},
                  {"paragraph Night drop-cap margin", ""},
                  {"paragraph 2 drop-cap-lines 2", ""},
                  {"paragraph 2 drop-cap-distance 0cm", ""},
                  {"paragraph 2 drop-cap-font Arial", ""},
                  {"paragraph 2 drop-cap-font 黑体", "第2段的下沉首字字体不是黑体"},
                  {"paragraph 3 drop-cap", "第3段没有设置首字下沉"},
                  {"text 春眠 bold no", ""},
                  // The field's own switch wins over the section's format.
                  {"page-number footer", ""},
                  {"page-number format upper-roman", ""},
                  {"page-number format lower-letter", "页码的格式不是小写字母"},
                  {"page-number start 5", ""},
                  {"page border", ""},
                  {"page border-style art", ""},
                  {"page border-style 艺术型", ""},
                  {"page border-color 000000", ""},
                  {"watermark text 严禁复制", ""},
                  {"watermark picture", "文档中没有图片水印"},
                  {"header 公司文件", ""}});
  // The mirror image of the first document: a picture watermark and no text one, the number in the
  // header and not in the footer. The format passes as Arabic numerals although neither the field
  // nor the section states one.
  ExpectVerdicts("a.docx", WordPicture(),
                 {{"watermark picture", ""},
                  {"watermark text", "文档中没有文字水印"},
                  {"page-number header", ""},
                  {"page-number footer", "页脚中没有插入页码"},
                  {"page-number format 阿拉伯数字", ""},
                  {"page border", "页面没有设置边框"}});
}

// Fields nested deeper than any suite writes are only counted to their
// ends: the page number after them is still found, and one thousand page
// numbers are as good as a few.
TEST(PageMarksTest, FieldsInAFooterAreBounded) {
  // The footer is one paragraph in three stages: 40 fields opened inside each other with PAGE in
  // the innermost, then a complete field with a lower-case roman switch, then a thousand simple
  // fields.
  std::string footer = "<w:p>";
  for (int i = 0; i < 40; ++i) footer += "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>";
  footer += "<w:r><w:instrText> PAGE </w:instrText></w:r>";
  // As many ends as begins, so the nesting is back to zero before the next field. A reader that
  // stopped counting at some depth would pair these ends wrongly and take the next field for a
  // nested one.
  for (int i = 0; i < 40; ++i) footer += "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  footer +=
      "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE \\* "
      "roman </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  // These have no format switch and the section sets none, so they count as Arabic numerals. They
  // are also far more than a document needs, to press against the cap on stored page numbers.
  for (int i = 0; i < 1000; ++i) footer += "<w:fldSimple w:instr=\"PAGE\"/>";
  footer += "</w:p>";
  const std::string docx =
      Ooxml("word/document.xml",
            Part("document",
                 "<w:body><w:p><w:r><w:t>正文</w:t></w:r></w:p><w:sectPr><w:footerReference "
                 "w:type=\"default\" r:id=\"rId1\"/></w:sectPr></w:body>"),
            {{"footer", "word/footer1.xml", Part("ftr", footer)}});
  // Two different formats both pass, because the footer really holds numbers of both kinds: a
  // format check is met when one of the page numbers has it. The lower-roman check is the proof
  // that the field after the deep nesting was found.
  ExpectVerdicts("a.docx", docx,
                 {{"page-number footer", ""},
                  {"page-number format lower-roman", ""},
                  {"page-number format decimal", ""}});
  // Loaded again directly, since verdicts do not show how many page numbers were stored. The test
  // compares with the constant, so changing the cap needs no change here.
  const auto loaded = LoadDocumentBytes(docx, Limits{});
  EXPECT_LE(loaded.text.page_numbers.size(), kMaxPageMarks);
}

TEST(PageMarksTest, RefusesWordsThatDoNotFit) {
  // Pairs of a faulty check and a phrase its message must contain. A length fails both without a
  // unit and with one outside the four listed, as "2ch" does. "watermark picture logo" is refused
  // because a picture takes no further word, unlike "watermark text", which may be followed by the
  // text to find.
  const std::pair<const char*, const char*> cases[] = {
      {"paragraph 1 drop-cap-distance 2", "长度要带单位（cm、mm、pt或in）"},
      {"paragraph 1 drop-cap-distance 2ch", "长度要带单位（cm、mm、pt或in）"},
      {"paragraph 1 drop-cap-lines 0", "无法识别的检查项"},
      {"paragraph 1 drop-cap sideways", "无法识别的检查项"},
      {"page border-style zigzag", "无法识别的检查项"},
      {"page border-color red", "颜色要写成RRGGBB"},
      {"page-number format hex", "无法识别的检查项"},
      {"page-number start x", "无法识别的检查项"},
      {"watermark picture logo", "无法识别的检查项"},
  };
  for (const auto& [check, says] : cases) {
    auto parsed = ParseChecks(std::string("file a.docx\n") + check);
    // Asserted, because std::get in the next statement would throw if the list had parsed after
    // all.
    ASSERT_TRUE(std::holds_alternative<NotationError>(parsed)) << check;
    // Searches for the phrase instead of comparing the whole message, so the message may say more
    // around it.
    EXPECT_NE(std::get<NotationError>(parsed).message.find(says), std::string::npos)
        << check << ": " << std::get<NotationError>(parsed).message;
  }
}

// Derives the checks that lead from one document to the other. A failure is recorded and then
// returned as an empty list, so the caller's searches fail with a message instead of std::get
// throwing. ASSERT cannot be used here, as it needs a function that returns void.
std::string Derived(const std::string& original, const std::string& answer, const char* file) {
  auto derived = DeriveCheckList(LoadDocumentBytes(original, Limits{}), "o",
                                 LoadDocumentBytes(answer, Limits{}), "a", file);
  EXPECT_TRUE(std::holds_alternative<std::string>(derived));
  return std::holds_alternative<std::string>(derived) ? std::get<std::string>(derived) : "";
}

TEST(PageMarksTest, DeriveNamesTheMarksAdded) {
  const std::string list = Derived(FixtureBytes("suite-made/page/page-plain.odt"),
                                   FixtureBytes("suite-made/page/page-marks.odt"), "a.odt");
  // The newlines on both sides make each search match a whole line. Without them "page border"
  // would also be found inside "page border-style double", and a missing line would go unnoticed.
  for (const char* check :
       {"\npage border\n", "\npage border-style double\n", "\npage border-color FF0000\n",
        "\npage-number footer\n", "\npage-number format lower-roman\n", "\npage-number start 3\n",
        "\nwatermark text 内部资料\n", "\nparagraph 1 drop-cap\n",
        "\nparagraph 1 drop-cap-lines 3\n", "\nparagraph 1 drop-cap-distance 0.5cm\n",
        "\nparagraph 1 drop-cap-font 黑体\n"}) {
    EXPECT_NE(list.find(check), std::string::npos) << check << list;
  }
  // Taken away again: each mark's negation.
  const std::string back = Derived(FixtureBytes("suite-made/page/page-marks.odt"),
                                   FixtureBytes("suite-made/page/page-plain.odt"), "a.odt");
  // The two spellings of absence differ by mark: borders and drop caps are derived with the value
  // "no", page numbers and watermarks with a leading "not".
  for (const char* check : {"\npage border no\n", "\nnot page-number\n", "\nnot watermark\n",
                            "\nparagraph 1 drop-cap no\n"}) {
    EXPECT_NE(back.find(check), std::string::npos) << check << back;
  }
  // Word's: the drop caps of the framed paragraphs, the picture watermark.
  const std::string plain = testing::DocxWithDocument(Part(
      "document",
      "<w:body><w:p><w:r><w:t>春眠不觉晓，处处闻啼鸟。</w:t></w:r></w:p><w:p><w:r><w:t>Night "
      "falls on the city.</w:t></w:r></w:p><w:p><w:r><w:t>第三段。</w:t></w:r></w:p></w:body>"));
  // The plain document has the same three paragraphs with their first letters in place, so the
  // text agrees once the framed letters are joined and the marks are what remains to derive.
  const std::string word = Derived(plain, WordMarks(), "a.docx");
  // An ordinary dropped letter is derived without a position word, while one in the margin is
  // named as such. The number format must be the field's upper-roman, not the lower-case letters
  // of the section.
  for (const char* check : {"\nparagraph 1 drop-cap\n", "\nparagraph 2 drop-cap margin\n",
                            "\npage-number format upper-roman\n", "\npage-number start 5\n",
                            "\npage border-style art\n", "\nwatermark text 严禁复制\n"}) {
    EXPECT_NE(word.find(check), std::string::npos) << check << word;
  }
  // The phrase says that something cannot be expressed as a check. Its absence means that no
  // difference between the two documents was reported that way.
  EXPECT_EQ(word.find("无法用检查项表达"), std::string::npos) << word;
  EXPECT_NE(Derived(plain, WordPicture(), "a.docx").find("\nwatermark picture\n"),
            std::string::npos);
}

}  // namespace
}  // namespace pingfen::office
