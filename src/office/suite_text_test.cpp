// Text documents as Word, WPS and LibreOffice write them (not as the
// libraries that make test files do): theme fonts, a font per script,
// mc:AlternateContent, text boxes and frames, built-in styles by any name,
// and parts that cannot be read. Each fixture is the structure alone, by hand.
#include <gtest/gtest.h>

#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"

namespace pingfen::office {
namespace {

using testing::Case;
using testing::ExpectVerdicts;
using testing::Ooxml;
using testing::Part;

// Builds small word-processing packages from string fragments and checks the messages the grader
// gives for them. Text goes through WordRun, WordParagraph and Document, style definitions go
// through Styles, and Ooxml or testing::DocxWithDocument makes the package; the OpenDocument cases
// start from testing::Odt instead. ExpectVerdicts then takes a file name, the package and pairs of
// a requirement and its expected message. The helpers paste strings without escaping or checking
// them, so the caller's nesting decides whether the XML is well formed. The tests share only
// constants and these helpers, so they can run in any order.
constexpr const char* kW =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
    " xmlns:wps=\"http://schemas.microsoft.com/office/word/2010/wordprocessingShape\""
    " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
    " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
    " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\"";

std::string Document(const std::string& body) {
  // kW begins with a blank, so it can follow the element name directly. It binds the prefixes the
  // fixtures put in the body; a new prefix must be added there or declared on its own element, as
  // w99 is further down.
  return std::string("<?xml version=\"1.0\"?><w:document") + kW + "><w:body>" + body +
         "</w:body></w:document>";
}

// The content goes in unchecked, and the last test relies on that: an empty string still gives a
// well-formed part, while a lone opening w:style gives a broken one.
std::string Styles(const std::string& inside) {
  return std::string("<w:styles") + kW + ">" + inside + "</w:styles>";
}

// The style argument is a styleId, not the name a user sees: "1" reaches the style named "heading
// 1". An empty one leaves out w:pPr altogether, so the paragraph falls back to the default style.
std::string WordParagraph(const std::string& style, const std::string& runs) {
  // The conditional yields a std::string because one of its branches is one; that is what lets the
  // literal before it be joined with +.
  return "<w:p>" + (style.empty() ? "" : "<w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>") +
         runs + "</w:p>";
}

// Both arguments are raw XML, so an ampersand or angle bracket in the text must arrive already
// escaped. The w:t carries no xml:space, so don't rely on blanks at either end of the text.
std::string WordRun(const std::string& text, const std::string& rpr = "") {
  return "<w:r>" + (rpr.empty() ? "" : "<w:rPr>" + rpr + "</w:rPr>") + "<w:t>" + text +
         "</w:t></w:r>";
}

// Word 2007 and later: no font named anywhere but the theme's, the East
// Asian one in the script of the document's theme language.
TEST(SuiteTextTest, ThemeFontsResolveThroughTheThemeAndItsLanguage) {
  // Jpan stands before Hans in both font groups, so a reader that simply took the first entry
  // would report 游明朝 where 等线 is expected.
  const std::string theme =
      "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>"
      "<a:fontScheme name=\"Office\"><a:majorFont><a:latin typeface=\"Calibri Light\"/>"
      "<a:ea typeface=\"\"/><a:cs typeface=\"\"/><a:font script=\"Jpan\" typeface=\"游ゴシック "
      "Light\"/>"
      "<a:font script=\"Hans\" typeface=\"等线 Light\"/></a:majorFont>"
      "<a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>"
      "<a:font script=\"Jpan\" typeface=\"游明朝\"/><a:font script=\"Hans\" typeface=\"等线\"/>"
      "</a:minorFont></a:fontScheme></a:themeElements></a:theme>";
  // The defaults point at the minor fonts and heading 1 replaces them with the major ones. The
  // unstyled second paragraph therefore ends at Calibri and 等线, the heading at Calibri Light and
  // 等线 Light.
  const std::string styles = Styles(
      "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" "
      "w:eastAsiaTheme=\"minorEastAsia\" w:hAnsiTheme=\"minorHAnsi\" w:cstheme=\"minorBidi\"/>"
      "</w:rPr></w:rPrDefault></w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/>"
      "</w:style><w:style w:type=\"paragraph\" w:styleId=\"1\"><w:name w:val=\"heading 1\"/>"
      "<w:basedOn w:val=\"a\"/><w:rPr><w:rFonts w:asciiTheme=\"majorHAnsi\" "
      "w:eastAsiaTheme=\"majorEastAsia\" w:hAnsiTheme=\"majorHAnsi\"/></w:rPr></w:style>");
  // The two languages differ on purpose: zh-CN in w:eastAsia selects the Hans entry, and en-US in
  // w:val must not affect that choice.
  const std::string settings = std::string("<w:settings") + kW +
                               "><w:themeFontLang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/>"
                               "</w:settings>";
  const std::string docx = Ooxml("word/document.xml",
                                 Document(WordParagraph("1", WordRun("Summary 总结")) +
                                          WordParagraph("", WordRun("Hello 你好"))),
                                 {{"styles", "word/styles.xml", styles},
                                  {"theme", "word/theme/theme1.xml", theme},
                                  {"settings", "word/settings.xml", settings}});
  // "Summary 总结" is a single run, yet its halves resolve to different fonts, so the lookup has to
  // go by character and not by run. The last two cases swap the scripts to show that neither font
  // is accepted for the other.
  ExpectVerdicts("a.docx", docx,
                 {
                     {"text Hello font Calibri", ""},
                     {"text 你好 font 等线", ""},
                     {"text Summary font \"Calibri Light\"", ""},
                     {"text 总结 font \"等线 Light\"", ""},
                     {"text 你好 font Calibri", "“你好”的字体不是Calibri"},
                     {"text Hello font 等线", "“Hello”的字体不是等线"},
                 });
}

// A run that names only its Western font keeps the style's East Asian one
// (and the reverse): each character is judged by the font of its script.
TEST(SuiteTextTest, EachScriptKeepsItsOwnFont) {
  const std::string styles = Styles(
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
      "w:val=\"Normal\"/>"
      "<w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
      "w:eastAsia=\"宋体\"/></w:rPr></w:style>");
  // Each run sets only part of w:rFonts. The attributes must be merged one by one with the
  // style's: if the run's element replaced the whole set, 报告 would lose 宋体 and Word would lose
  // Times New Roman.
  const std::string docx = Ooxml(
      "word/document.xml",
      Document(WordParagraph(
                   "", WordRun("Report报告", "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>")) +
               WordParagraph("", WordRun("Word文字", "<w:rFonts w:eastAsia=\"黑体\"/>"))),
      {{"styles", "word/styles.xml", styles}});
  // SimSun is the English name of 宋体, so both spellings must match. "Report报告" fails for 宋体
  // because the requirement covers the whole phrase: 报告 fits, but Report is in Arial.
  ExpectVerdicts("a.docx", docx,
                 {
                     {"text 报告 font 宋体", ""},
                     {"text 报告 font SimSun", ""},
                     {"text Report font Arial", ""},
                     {"text Report报告 font 宋体", "“Report报告”的字体不是宋体"},
                     {"text Word font \"Times New Roman\"", ""},
                     {"text 文字 font 黑体", ""},
                     {"text 文字 font 宋体", "“文字”的字体不是宋体"},
                 });
}

const std::string kInlinePicture =
    "<w:drawing><wp:inline><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed=\"x\"/>"
    "</pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing>";

// Takes whole paragraphs, not runs, since w:txbxContent holds block content. The result is a
// w:drawing and has to be placed inside a w:r.
std::string TextBox(const std::string& paragraphs) {
  return "<w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent>" +
         paragraphs +
         "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor>"
         "</w:drawing>";
}

// LibreOffice and Word 2010 put pictures and shapes in mc:AlternateContent:
// the understood choice is read, once; an unknown one gives way to the
// fallback.
TEST(SuiteTextTest, AlternateContentReadsTheOneBranchOfficeShows) {
  // Both branches hold a picture, so reading both would count two. Requires names a prefix, which
  // kW binds to a namespace.
  const std::string picture =
      "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\">" + kInlinePicture +
      "</mc:Choice><mc:Fallback><w:pict><v:shape><v:imagedata r:id=\"x\"/></v:shape></w:pict>"
      "</mc:Fallback></mc:AlternateContent></w:r>";
  // The prefix is declared here so that Requires refers to a real namespace, just not one the
  // reader knows. The two branches carry different words, which shows which of them was read.
  const std::string unknown =
      "<w:r><mc:AlternateContent xmlns:w99=\"urn:example:not-understood\">"
      "<mc:Choice Requires=\"w99\">" +
      TextBox(WordParagraph("", WordRun("新写法"))) +
      "</mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>"
      "<w:txbxContent>" +
      WordParagraph("", WordRun("旧写法")) +
      "</w:txbxContent></v:textbox></v:shape>"
      "</w:pict></mc:Fallback></mc:AlternateContent></w:r>";
  const std::string docx = testing::DocxWithDocument(
      Document(WordParagraph("", picture) + WordParagraph("", WordRun("正文") + unknown)));
  // "picture 2" asks for at least two pictures; only one branch counts, so the total is 1 and the
  // message appears.
  ExpectVerdicts("a.docx", docx,
                 {
                     {"picture", ""},
                     {"picture 2", "文档中的图片少于2张"},
                     {"contains 旧写法", ""},
                     {"contains 新写法", "文档中没有文字“新写法”"},
                 });
}

// Text in text boxes and shapes is found by text, and does not change
// which paragraph of the body has which number.
TEST(SuiteTextTest, TextBoxesAreReadButNotNumbered) {
  // The box's paragraph is nested in the first body paragraph. Numbering every w:p in document
  // order would make it number 2 and push 第二段 to 3.
  const std::string docx = testing::DocxWithDocument(Document(
      WordParagraph("", WordRun("第一段") + "<w:r>" +
                            TextBox(WordParagraph("", WordRun("框里的字", "<w:b/>"))) + "</w:r>") +
      WordParagraph("", WordRun("第二段"))));
  ExpectVerdicts("a.docx", docx,
                 {
                     {"contains 框里的字", ""},
                     {"text 框里的字 bold", ""},
                     {"paragraph 框里的字 text 框里的字", ""},
                     {"paragraph 2 text 第二段", ""},
                     {"paragraph 3 text 框里的字", "文档中没有第3段"},
                 });
  // Here the shape stands between the two paragraphs instead of inside one, so its text:p must be
  // passed over in numbering as well.
  const std::string odt = testing::Odt(
      "<text:p>第一段<draw:frame><draw:text-box><text:p>框里的字</text:p></draw:text-box>"
      "</draw:frame></text:p><draw:custom-shape><text:p>形状里的字</text:p></draw:custom-shape>"
      "<text:p>第二段</text:p>");
  ExpectVerdicts("a.odt", odt,
                 {
                     {"contains 框里的字", ""},
                     {"contains 形状里的字", ""},
                     {"paragraph 2 text 第二段", ""},
                     {"paragraph 3 text 框里的字", "文档中没有第3段"},
                 });
}

// Word keeps built-in styles under their English names whatever language
// shows them; LibreOffice has its own names for some: one style each.
TEST(SuiteTextTest, BuiltInStylesMatchWhateverLanguageNamesThem) {
  // Ids such as a3 or ab say nothing about the style, so a match has to go from the paragraph's id
  // to w:name.
  const std::string styles = Styles(
      "<w:style w:type=\"paragraph\" w:styleId=\"a3\"><w:name w:val=\"Body Text\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"a5\"><w:name w:val=\"List Paragraph\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"a7\"><w:name w:val=\"Quote\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"a9\"><w:name w:val=\"Subtitle\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"2\"><w:name w:val=\"heading 2\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"ab\"><w:name w:val=\"header\"/></w:style>");
  const std::string docx =
      Ooxml("word/document.xml",
            Document(WordParagraph("a3", WordRun("一")) + WordParagraph("a5", WordRun("二")) +
                     WordParagraph("a7", WordRun("三")) + WordParagraph("a9", WordRun("四")) +
                     WordParagraph("2", WordRun("五")) + WordParagraph("ab", WordRun("六"))),
            {{"styles", "word/styles.xml", styles}});
  // 正文 is the Chinese name of Normal and also the beginning of 正文文本, so names must match whole;
  // matching a prefix would wrongly accept it for Body Text.
  ExpectVerdicts("a.docx", docx,
                 {
                     {"paragraph 1 style 正文文本", ""},
                     {"paragraph 1 style \"Text Body\"", ""},
                     {"paragraph 1 style 正文", "第1段没有应用样式“正文”"},
                     {"paragraph 2 style 列表段落", ""},
                     {"paragraph 3 style 引用", ""},
                     {"paragraph 4 style 副标题", ""},
                     {"paragraph 5 style \"标题 2\"", ""},
                     {"paragraph 5 style 标题2", ""},
                     {"paragraph 6 style 页眉", ""},
                 });
  // ODF writes a blank in a style name as _20_, so Text_20_body stands for "Text body". The test
  // passes no definitions for these styles.
  const std::string odt = testing::Odt(
      "<text:p text:style-name=\"Text_20_body\">一</text:p>"
      "<text:p text:style-name=\"Quotations\">二</text:p>");
  ExpectVerdicts("a.odt", odt,
                 {
                     {"paragraph 1 style 正文文本", ""},
                     {"paragraph 1 style \"Body Text\"", ""},
                     {"paragraph 2 style 引用", ""},
                 });
}

// ODF's Western, Asian and complex fonts, each through its own chain.
TEST(SuiteTextTest, OdfFontsPerScript) {
  // T1 sets only the Western font, so 汉字 inside the span must still take 宋体 from the paragraph
  // style P1.
  const std::string odt = testing::Odt(
      "<text:p text:style-name=\"P1\">Report报告<text:span "
      "text:style-name=\"T1\">Arial汉字</text:span>"
      "</text:p>",
      "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:text-properties "
      "style:font-name=\"Liberation Serif\" style:font-name-asian=\"宋体\"/></style:style>"
      "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
      "style:font-name=\"Arial\"/></style:style>");
  // In the last case the letters are in Arial but 汉字 is in 宋体, so the phrase as a whole fails.
  ExpectVerdicts("a.odt", odt,
                 {
                     {"text Report font \"Liberation Serif\"", ""},
                     {"text 报告 font 宋体", ""},
                     {"text 汉字 font 宋体", ""},
                     {"text Arial font Arial", ""},
                     {"text Arial汉字 font Arial", "“Arial汉字”的字体不是Arial"},
                 });
}

// A part that is there but cannot be read is the document's problem: never
// styles dropped without a word.
TEST(SuiteTextTest, AStylesPartThatCannotBeReadIsANote) {
  // The body is readable and contains 正文, so the requirement would be met if the damaged part were
  // merely skipped; the expected notes rule that out.
  const std::string body = Document(WordParagraph("", WordRun("正文")));
  // The DTD case is otherwise well formed, which leaves the declaration as the only cause for its
  // note. The other leaves w:style open, so the closing w:styles doesn't match.
  const struct {
    const char* what;
    std::string styles;
    const char* note;
  } cases[] = {
      {"DTD", "<?xml version=\"1.0\"?><!DOCTYPE w:styles []>" + Styles(""),
       "文件a.docx含有不允许的DTD声明，无法评分"},
      {"bad XML", Styles("<w:style>"), "文件a.docx已损坏，无法打开"},
  };
  for (const auto& c : cases) {
    // Both rounds fail at the same source line; the trace tells which fixture was running.
    SCOPED_TRACE(c.what);
    ExpectVerdicts("a.docx",
                   Ooxml("word/document.xml", body, {{"styles", "word/styles.xml", c.styles}}),
                   {{"contains 正文", c.note}});
  }
  // The same rule holds for the theme, even though no text here asks about fonts.
  ExpectVerdicts("a.docx",
                 Ooxml("word/document.xml", body,
                       {{"theme", "word/theme/theme1.xml", "<!DOCTYPE a []><a:theme/>"}}),
                 {{"contains 正文", "文件a.docx含有不允许的DTD声明，无法评分"}});
}

}  // namespace
}  // namespace pingfen::office
