// Backgrounds, speaker notes and automatic advance, in PowerPoint's p:bg,
// notes slides and
// p:transition advTm and in ODF's presentation:notes and automatic
// transitions: the fixtures' second slide moves on after 1 second and gets
// notes here.
#include <gtest/gtest.h>

#include <tuple>
#include <variant>

#include "office/derive.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"
#include "office/testing/zip_edit.h"

namespace pingfen::office {
namespace {

using testing::Case;

// Grades slide backgrounds, title fonts, notes and advance times on a PowerPoint and an ODF copy
// of the same deck, then checks what can be derived from them. Builder functions patch the XML
// inside the slides.pptx and slides.odp fixtures and return the edited file's bytes. One table of
// checks and expected notes runs over both files of a pair, so a format that reads differently
// shows up as a failure. The derive tests go the other way: they load an original and an answer
// and search the resulting list for check lines.
std::string PptxWithNotes() {
  return testing::EditedFixture(
      "slides.pptx",
      {{"ppt/slides/_rels/slide2.xml.rels", "</Relationships>",
        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/notesSlide\" Target=\"../notesSlides/notesSlide2.xml\"/></Relationships>"}},
      {{"ppt/notesSlides/notesSlide2.xml",
        "<p:notes xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld><p:spTree>"
        "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"i\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"sldImg\"/>"
        "</p:nvPr></p:nvSpPr></p:sp><p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"n\"/><p:cNvSpPr/>"
        "<p:nvPr><p:ph type=\"body\" idx=\"1\"/></p:nvPr></p:nvSpPr><p:txBody><a:p><a:r>"
        "<a:t>强调增长原因</a:t></a:r></a:p></p:txBody></p:sp><p:sp><p:nvSpPr><p:cNvPr id=\"4\" "
        "name=\"s\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"sldNum\"/></p:nvPr></p:nvSpPr><p:txBody><a:p>"
        "<a:r><a:t>2</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:notes>"}});
}

// The search text spans the end of one page and the start of page3, so the notes land inside slide
// 2, after its last frame. The thumbnail frame holds no text, so the notes text comes from the
// frame of class "notes".
std::string OdpWithNotes() {
  return testing::EditedFixture(
      "slides.odp", {{"content.xml", "</draw:frame></draw:page><draw:page draw:name=\"page3\"",
                      "</draw:frame><presentation:notes><draw:page-thumbnail "
                      "presentation:class=\"page\"/><draw:frame presentation:class=\"notes\">"
                      "<draw:text-box><text:p>强调增长原因</text:p></draw:text-box></draw:frame>"
                      "</presentation:notes></draw:page><draw:page draw:name=\"page3\""}});
}

// Slide 1 on a gradient, slide 2 on orange, slide 3 the master's.
std::string PptxWithBackgrounds() {
  // The edit replaces the opening p:cSld tag, so the tag has to be written back before the
  // background. p:bg must also come first inside p:cSld, ahead of the shape tree.
  auto bg = [](const std::string& fill) {
    return "<p:cSld><p:bg><p:bgPr>" + fill + "<a:effectLst/></p:bgPr></p:bg>";
  };
  return testing::EditedFixture(
      "slides.pptx",
      {{"ppt/slides/slide1.xml", "<p:cSld>",
        bg("<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"FFFFFF\"/></a:gs></a:gsLst>"
           "</a:gradFill>")},
       {"ppt/slides/slide2.xml", "<p:cSld>",
        bg("<a:solidFill><a:srgbClr val=\"FFC000\"/></a:solidFill>")}});
}

// The first edit works by splitting a style. It adds the orange fill to the properties holding the
// one-second duration, closes that style and opens dp2, leaving dp2 unclosed because the fixture's
// own closing tag now ends it. The second edit points page1 at dp2.
std::string OdpWithBackgrounds() {
  return testing::EditedFixture(
      "slides.odp",
      {{"content.xml", "presentation:duration=\"PT1S\"/>",
        "presentation:duration=\"PT1S\" draw:fill=\"solid\" draw:fill-color=\"#ffc000\"/>"
        "</style:style><style:style style:name=\"dp2\" style:family=\"drawing-page\">"
        "<style:drawing-page-properties draw:fill=\"gradient\"/>"},
       {"content.xml", "<draw:page draw:name=\"page1\"",
        "<draw:page draw:name=\"page1\" draw:style-name=\"dp2\""}});
}

// An empty note means the check passes. Slide 3 fails the bare check because a background
// inherited from the master does not count as its own. "slide 1 background FFFFFF" fails although
// the pptx gradient has a stop of that colour: a colour matches a solid fill only.
const std::initializer_list<Case> kBackgrounds = {
    {"slide 2 background", ""},
    {"slide 2 background FFC000", ""},
    {"slide 2 background FF0000", "第2张幻灯片的背景颜色不是FF0000"},
    {"slide 2 background gradient", "第2张幻灯片的背景不是渐变填充"},
    {"slide 1 background 渐变", ""},
    {"slide 1 background FFFFFF", "第1张幻灯片的背景颜色不是FFFFFF"},
    {"slide 3 background", "第3张幻灯片没有设置背景"},
    {"slide 9 background", "演示文稿中没有第9张幻灯片"},
    {"not slide 2 background", "第2张幻灯片不应设置背景"},
    {"not slide 1 background gradient", "第1张幻灯片的背景不应是渐变填充"},
    {"not slide 3 background", ""},
};

TEST(SlideShowTest, BackgroundsAlike) {
  testing::ExpectVerdicts("a.pptx", PptxWithBackgrounds(), kBackgrounds);
  testing::ExpectVerdicts("a.odp", OdpWithBackgrounds(), kBackgrounds);
  // The first entry spells out std::tuple because the list's element type is deduced from it; a
  // bare braced entry gives the compiler no type to deduce.
  for (const auto& [file, fixture, answer] :
       {std::tuple{"a.pptx", "slides.pptx", PptxWithBackgrounds()},
        {"a.odp", "slides.odp", OdpWithBackgrounds()}}) {
    auto derived = DeriveCheckList(LoadDocumentBytes(testing::FixtureBytes(fixture), Limits{}), "o",
                                   LoadDocumentBytes(answer, Limits{}), "a", file);
    // Stops the test before std::get, which throws when the variant holds its other alternative.
    ASSERT_TRUE(std::holds_alternative<std::string>(derived));
    const std::string& list = std::get<std::string>(derived);
    EXPECT_NE(list.find("slide 1 background gradient\n"), std::string::npos) << list;
    // The ODF source writes the colour as #ffc000, so this also pins the upper-case form without
    // "#" in the derived line.
    EXPECT_NE(list.find("slide 2 background FFC000\n"), std::string::npos) << list;
  }
}

// Slide 1's title set bold, 44 pt, red, in 黑体 on the slide itself.
std::string PptxWithTitleFont() {
  // The search text runs on into the title's first characters, which ties the edit to that run and
  // not to another with the same properties. sz counts hundredths of a point, so 4400 is 44 pt.
  // The Latin font stays Arial; only the East Asian font becomes 黑体.
  return testing::EditedFixture(
      "slides.pptx",
      {{"ppt/slides/slide1.xml",
        "<a:rPr b=\"0\" lang=\"zh-CN\" sz=\"4400\" spc=\"-1\" strike=\"noStrike\"><a:solidFill>"
        "<a:srgbClr val=\"000000\"/></a:solidFill><a:latin typeface=\"Arial\"/></a:rPr><a:t>年度",
        "<a:rPr b=\"1\" lang=\"zh-CN\" sz=\"4400\"><a:solidFill><a:srgbClr val=\"FF0000\"/>"
        "</a:solidFill><a:latin typeface=\"Arial\"/><a:ea typeface=\"黑体\"/></a:rPr><a:t>年度"}});
}

// T9 must be both defined and used: one edit wraps the title text in a span naming it, the other
// inserts its definition just before pr1.
std::string OdpWithTitleFont() {
  return testing::EditedFixture(
      "slides.odp",
      {{"content.xml", "<text:p>年度工作汇报</text:p>",
        "<text:p><text:span text:style-name=\"T9\">年度工作汇报</text:span></text:p>"},
       {"content.xml", "<style:style style:name=\"pr1\" style:family=\"presentation\"",
        "<style:style style:name=\"T9\" style:family=\"text\"><style:text-properties "
        "fo:font-weight=\"bold\" fo:font-size=\"44pt\" fo:color=\"#ff0000\" "
        "style:font-name-asian=\"黑体\"/></style:style><style:style style:name=\"pr1\" "
        "style:family=\"presentation\""}});
}

// 黑体 and SimHei are two names of one font and both must match. The slide 2 rows show that the
// formatting put on slide 1's title does not leak into another slide.
const std::initializer_list<Case> kTitleFonts = {
    {"slide 1 title-bold", ""},
    {"slide 1 title-font 黑体", ""},
    {"slide 1 title-font SimHei", ""},
    {"slide 1 title-size 44", ""},
    {"slide 1 title-color FF0000", ""},
    {"slide 1 title-italic", "第1张幻灯片标题没有设置为倾斜"},
    {"slide 1 title-italic no", ""},
    {"slide 1 title-size 40", "第1张幻灯片标题的字号不是40磅"},
    {"slide 1 title-font 宋体", "第1张幻灯片标题的字体不是宋体"},
    {"slide 1 title-color 0000FF", "第1张幻灯片标题的颜色不是0000FF"},
    {"slide 2 title-bold", "第2张幻灯片标题没有加粗"},
    {"slide 9 title-bold", "演示文稿中没有第9张幻灯片"},
    {"not slide 1 title-bold", "第1张幻灯片标题不应加粗"},
    {"not slide 2 title-bold", ""},
};

TEST(SlideShowTest, TitleFontsAlike) {
  testing::ExpectVerdicts("a.pptx", PptxWithTitleFont(), kTitleFonts);
  testing::ExpectVerdicts("a.odp", OdpWithTitleFont(), kTitleFonts);
  for (const auto& [file, fixture, answer] :
       {std::tuple{"a.pptx", "slides.pptx", PptxWithTitleFont()},
        {"a.odp", "slides.odp", OdpWithTitleFont()}}) {
    auto derived = DeriveCheckList(LoadDocumentBytes(testing::FixtureBytes(fixture), Limits{}), "o",
                                   LoadDocumentBytes(answer, Limits{}), "a", file);
    ASSERT_TRUE(std::holds_alternative<std::string>(derived));
    const std::string& list = std::get<std::string>(derived);
    // A newline on both sides makes the search match a whole line, so a longer check that merely
    // contains these words would not satisfy it.
    for (const char* check : {"\nslide 1 title-bold\n", "\nslide 1 title-color FF0000\n",
                              "\nslide 1 title-font 黑体\n"}) {
      EXPECT_NE(list.find(check), std::string::npos) << check << list;
    }
    // These two phrases say that the original already meets a check and that a difference cannot
    // be expressed as one. Neither may appear, since the title's changes all have checks and the
    // plain fixture lacks them.
    EXPECT_EQ(list.find("原文档已满足"), std::string::npos) << list;
    EXPECT_EQ(list.find("无法用检查项表达"), std::string::npos) << list;
  }
}

// The first thing missing decides the note: on slide 1, asking for 增长原因 reports that there are no
// notes, not that the words are absent from them. Given words need only occur within the notes, as
// 增长 does in 强调增长原因.
const std::initializer_list<Case> kCases = {
    {"slide 2 notes", ""},
    {"slide 2 notes 增长原因", ""},
    {"slide 2 notes 其他", "第2张幻灯片的备注中没有“其他”"},
    {"slide 1 notes", "第1张幻灯片没有备注"},
    {"slide 1 notes 增长原因", "第1张幻灯片没有备注"},
    {"slide 9 notes", "演示文稿中没有第9张幻灯片"},
    {"slide 2 advance", ""},
    {"slide 2 advance 1", ""},
    {"slide 2 advance 3", "第2张幻灯片的自动换片时间不是3秒"},
    {"slide 1 advance", "第1张幻灯片没有设置自动换片时间"},
    {"slide 9 advance", "演示文稿中没有第9张幻灯片"},
    {"not slide 2 notes", "第2张幻灯片不应有备注"},
    {"not slide 2 notes 增长", "第2张幻灯片不应有备注“增长”"},
    {"not slide 1 notes", ""},
    {"not slide 2 advance", "第2张幻灯片不应设置自动换片时间"},
};

TEST(SlideShowTest, PowerPointAndOdfAlike) {
  testing::ExpectVerdicts("a.pptx", PptxWithNotes(), kCases);
  testing::ExpectVerdicts("a.odp", OdpWithNotes(), kCases);
}

// --derive names the notes and the advance put on slide 2.
TEST(SlideShowTest, DeriveNamesNotesAndAdvance) {
  struct Pair {
    std::string original, answer;
    const char* file;
  };
  // The fixtures already advance on slide 2, so the originals have that setting removed to make it
  // a difference. For ODF only the "automatic" type goes; the duration stays, and alone it must
  // not count as an advance.
  for (const Pair& pair : {
           Pair{testing::EditedFixture("slides.pptx",
                                       {{"ppt/slides/slide2.xml", " advTm=\"1000\"", ""}}),
                PptxWithNotes(), "a.pptx"},
           Pair{testing::EditedFixture(
                    "slides.odp",
                    {{"content.xml", "presentation:transition-type=\"automatic\" ", ""}}),
                OdpWithNotes(), "a.odp"},
       }) {
    const LoadedDocument original = LoadDocumentBytes(pair.original, Limits{});
    const LoadedDocument answer = LoadDocumentBytes(pair.answer, Limits{});
    auto derived = DeriveCheckList(original, "o", answer, "a", pair.file);
    ASSERT_TRUE(std::holds_alternative<std::string>(derived));
    const std::string& list = std::get<std::string>(derived);
    // Searching for both lines as one string also pins their order, advance before notes. 1000
    // milliseconds becomes 1 second, and the line break right after the notes text shows that the
    // slide number placeholder's "2" was left out.
    EXPECT_NE(list.find("\nslide 2 advance 1\nslide 2 notes 强调增长原因\n"), std::string::npos)
        << list;
    EXPECT_EQ(list.find("原文档已满足"), std::string::npos) << list;
  }
}

}  // namespace
}  // namespace pingfen::office
