// Presentations' objects: texts' formats, shapes' places and sizes,
// animations, transition timing, links and action buttons, themes and
// slide masters. The fixtures are LibreOffice's saves of our flat sources
// (suite-made/slides/show.fodp: slide 1 with a formatted text, a shape
// flying in on a click and a picture fading in after it, a slow transition
// of 3 s; slide 2 with a link to a web site and to slide 1, a shape that
// moves on to the next slide, a wipe of 2 s that moves on after 3 s; the
// master 蓝色商务 with 内部资料, a picture and a 40 pt bold title), and
// PowerPoint's own ways of writing what LibreOffice writes otherwise.
#include <gtest/gtest.h>

#include <variant>

#include "office/derive.h"
#include "office/testing/suite_cases.h"
#include "office/testing/zip_builder.h"
#include "office/testing/zip_edit.h"

namespace pingfen::office {
namespace {

using testing::Case;

const char* const kShow = "suite-made/slides/show";

std::string Fixture(const char* extension) {
  return testing::FixtureBytes(std::string(kShow) + extension);
}

// What both formats of the suite's save read alike.
const std::initializer_list<Case> kBothFormats = {
    {"slide 1 text-bold 二〇〇八年", ""},
    {"slide 1 text-size 二〇〇八年 28", ""},
    {"slide 1 text-color 二〇〇八年 c00000", ""},
    {"slide 1 text-font 二〇〇八年 黑体", ""},
    {"slide 1 text-font 二〇〇八年 SimHei", ""},
    {"slide 1 text-italic 二〇〇八年 no", ""},
    {"slide 1 text-size 员工三百人 24", ""},
    {"slide 1 text-bold 成立于", "第1张幻灯片中“成立于”没有加粗"},
    {"slide 1 text-bold 成立于二〇〇八年", "第1张幻灯片中“成立于二〇〇八年”没有加粗"},
    {"slide 1 text-size 二〇〇八年 24", "第1张幻灯片中“二〇〇八年”的字号不是24磅"},
    {"slide 1 text-color 二〇〇八年 FF0000", "第1张幻灯片中“二〇〇八年”的颜色不是FF0000"},
    {"slide 1 text-font 二〇〇八年 宋体", "第1张幻灯片中“二〇〇八年”的字体不是宋体"},
    {"slide 1 text-italic 二〇〇八年", "第1张幻灯片中“二〇〇八年”没有设置为倾斜"},
    {"slide 1 text-bold 联系我们", "第1张幻灯片中没有文字“联系我们”"},
    {"slide 9 text-bold 联系我们", "演示文稿中没有第9张幻灯片"},
    {"not slide 1 text-bold 二〇〇八年", "第1张幻灯片中“二〇〇八年”不应加粗"},
    {"not slide 1 text-bold 成立于", ""},
    {"not slide 1 text-size 二〇〇八年 28", "第1张幻灯片中“二〇〇八年”的字号不应是28磅"},
    // Places and sizes.
    {"slide 1 position 主营业务 19cm 4cm", ""},
    {"slide 1 position 主营业务 190mm 113.39pt", ""},
    {"slide 1 size 主营业务 6cm 3cm", ""},
    {"slide 1 position picture 19cm 8cm", ""},
    {"slide 1 size 图片 4cm 3cm", ""},
    {"slide 1 size picture1 4cm 3cm", ""},
    {"slide 2 size 下一页 2cm 1.5cm", ""},
    {"slide 1 position 主营业务 19.1cm 4cm",
     "第1张幻灯片中“主营业务”所在的对象的位置不是水平19.1厘米、垂直4厘米"},
    {"slide 1 size picture 3cm 4cm", "第1张幻灯片中图片的大小不是宽3厘米、高4厘米"},
    {"slide 1 size picture2 4cm 3cm", "第1张幻灯片中没有第2张图片"},
    {"slide 2 size picture 4cm 3cm", "第2张幻灯片中没有图片"},
    {"slide 1 size 联系我们 4cm 3cm", "第1张幻灯片中没有文字“联系我们”"},
    {"not slide 1 position picture 19cm 8cm", "第1张幻灯片中图片的位置不应是水平19厘米、垂直8厘米"},
    {"not slide 1 size picture 3cm 4cm", ""},
    // Animations.
    {"slide 1 animation 主营业务", ""},
    {"slide 1 animation 主营业务 fly-in", ""},
    {"slide 1 animation 主营业务 飞入", ""},
    {"slide 1 animation 主营业务 进入", ""},
    {"slide 1 animation picture fade", ""},
    {"slide 1 animation picture 淡化", ""},
    {"slide 1 animation-order 主营业务 1", ""},
    {"slide 1 animation-order picture 2", ""},
    {"slide 1 animation-trigger 主营业务 on-click", ""},
    {"slide 1 animation-trigger picture 上一动画之后", ""},
    {"slide 1 animation 主营业务 fade", "第1张幻灯片中“主营业务”所在的对象的动画效果不是“淡入”"},
    {"slide 1 animation 主营业务 退出", "第1张幻灯片中“主营业务”所在的对象没有设置退出动画"},
    {"slide 1 animation-order picture 1", "第1张幻灯片中图片的动画不是第1个播放"},
    {"slide 1 animation-trigger picture on-click", "第1张幻灯片中图片的动画开始方式不是“单击时”"},
    {"slide 1 animation 公司概况", "第1张幻灯片中“公司概况”所在的对象没有设置动画"},
    {"slide 2 animation 下一页", "第2张幻灯片中“下一页”所在的对象没有设置动画"},
    {"slide 1 animation 联系我们", "第1张幻灯片中没有文字“联系我们”"},
    {"not slide 1 animation 主营业务", "第1张幻灯片中“主营业务”所在的对象不应设置动画"},
    {"not slide 1 animation 主营业务 fly-in",
     "第1张幻灯片中“主营业务”所在的对象不应设置“飞入”动画"},
    {"not slide 1 animation-trigger picture after-previous",
     "第1张幻灯片中图片的动画开始方式不应是上一动画之后"},
    {"not slide 1 animation 公司概况", ""},
    // Transition timing.
    {"slide 1 transition-speed slow", ""},
    {"slide 1 transition-speed 慢速", ""},
    {"slide 1 transition-duration 3", ""},
    {"slide 2 transition-duration 2", ""},
    {"slide 1 advance-on-click", ""},
    {"slide 1 transition-speed fast", "第1张幻灯片的切换速度不是快速"},
    {"slide 1 transition-duration 1", "第1张幻灯片的切换持续时间不是1秒"},
    {"slide 1 advance-on-click no", "第1张幻灯片不应设置单击鼠标时换片"},
    {"not slide 1 transition-speed slow", "第1张幻灯片的切换速度不应是慢速"},
    {"not slide 1 transition-duration 3", "第1张幻灯片的切换持续时间不应是3秒"},
    // Links and action buttons.
    {"slide 2 hyperlink 公司网站", ""},
    {"slide 2 hyperlink 公司网站 http://www.example.com/", ""},
    {"slide 2 hyperlink 公司网站 www.example.com", ""},
    {"slide 2 hyperlink 公司网站 HTTP://WWW.EXAMPLE.COM", ""},
    {"slide 2 hyperlink 返回首页 1", ""},
    {"slide 2 action-button", ""},
    {"slide 2 action-button next", ""},
    {"slide 2 action-button 下一张幻灯片", ""},
    {"slide 2 hyperlink 下一页 next", ""},
    {"slide 2 hyperlink 公司网站 www.example.org",
     "第2张幻灯片中“公司网站”的超链接没有指向www.example.org"},
    {"slide 2 hyperlink 返回首页 2", "第2张幻灯片中“返回首页”的超链接没有指向第2张幻灯片"},
    {"slide 2 hyperlink 访问", "第2张幻灯片中没有文字为“访问”的超链接"},
    {"slide 2 action-button previous", "第2张幻灯片中的动作按钮不是链接到上一张幻灯片"},
    {"slide 1 action-button", "第1张幻灯片中没有动作按钮"},
    {"slide 1 hyperlink 公司网站", "第1张幻灯片中没有文字为“公司网站”的超链接"},
    {"not slide 2 action-button", "第2张幻灯片中不应有动作按钮"},
    {"not slide 2 hyperlink 公司网站", "第2张幻灯片中不应有文字为“公司网站”的超链接"},
    {"not slide 1 action-button", ""},
    // The master.
    {"master text 内部资料", ""},
    {"master picture", ""},
    {"master title-size 40", ""},
    {"master title-bold", ""},
    {"master title-color 1F4E79", ""},
    {"master text 草稿", "幻灯片母版中没有文字“草稿”"},
    {"master title-size 44", "幻灯片母版标题的字号不是44磅"},
    {"master title-bold no", "幻灯片母版标题不应加粗"},
    {"master title-color 000000", "幻灯片母版标题的颜色不是000000"},
    {"not master text 内部资料", "幻灯片母版中不应有文字“内部资料”"},
    {"not master picture", "幻灯片母版中不应有图片"},
    {"not master title-bold", "幻灯片母版标题不应加粗"},
    {"not master text 草稿", ""},
};

TEST(SlideObjectsTest, TheSuitesSavesReadAlike) {
  testing::ExpectVerdicts("a.pptx", Fixture(".pptx"), kBothFormats);
  testing::ExpectVerdicts("a.odp", Fixture(".odp"), kBothFormats);
}

// Where the two files really differ: LibreOffice's PowerPoint file names
// its theme "Office Theme" and keeps only the title's Western font on the
// master; an ODF page's automatic advance is its only way on, and its
// speed is ODF's default.
TEST(SlideObjectsTest, WhatTheSuiteWritesDifferently) {
  testing::ExpectVerdicts("a.pptx", Fixture(".pptx"),
                          {{"theme \"Office Theme\"", ""},
                           {"slide 2 theme \"office theme\"", ""},
                           {"theme 蓝色商务", "演示文稿应用的主题不是“蓝色商务”"},
                           {"slide 1 theme 蓝色商务", "第1张幻灯片应用的主题不是“蓝色商务”"},
                           {"not theme \"Office Theme\"", "演示文稿应用的主题不应是“Office Theme”"},
                           {"master title-font Arial", ""},
                           {"master title-font 楷体", "幻灯片母版标题的字体不是楷体"},
                           {"slide 2 transition-speed slow", ""}});
  testing::ExpectVerdicts("a.odp", Fixture(".odp"),
                          {{"theme 蓝色商务", ""},
                           {"slide 2 theme 蓝色商务", ""},
                           {"theme \"Office Theme\"", "演示文稿应用的主题不是“Office Theme”"},
                           {"not slide 1 theme 蓝色商务", "第1张幻灯片应用的主题不应是“蓝色商务”"},
                           {"master title-font 楷体", ""},
                           {"master title-font Arial", "幻灯片母版标题的字体不是Arial"},
                           {"slide 2 transition-speed medium", ""},
                           {"slide 2 transition-speed 慢速", "第2张幻灯片的切换速度不是慢速"}});
}

constexpr const char* kSlide1 = "ppt/slides/slide1.xml";
constexpr const char* kSlide2 = "ppt/slides/slide2.xml";

// PowerPoint's own shapes of the same things: a theme named in Chinese whose heading
// fonts the master's title style takes ("+mj-ea"), a transition of medium
// speed without PowerPoint 2010's duration that a click does not end, an
// action button that ends the show, a group scaled from its own
// coordinates holding a shape that jumps to slide 1, and the effects it,
// its group and the button get (an emphasis with the previous one, an exit
// after it, a motion path).
std::string PowerPointShow() {
  const std::string group =
      "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"60\" name=\"组合 5\"/><p:cNvGrpSpPr/><p:nvPr/>"
      "</p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off x=\"3600000\" y=\"3600000\"/>"
      "<a:ext cx=\"1440000\" cy=\"720000\"/><a:chOff x=\"0\" y=\"0\"/>"
      "<a:chExt cx=\"720000\" cy=\"360000\"/></a:xfrm></p:grpSpPr><p:sp><p:nvSpPr>"
      "<p:cNvPr id=\"61\" name=\"矩形 6\"><a:hlinkClick r:id=\"rId2\" "
      "action=\"ppaction://hlinksldjump\"/></p:cNvPr><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>"
      "<a:xfrm><a:off x=\"360000\" y=\"0\"/><a:ext cx=\"360000\" cy=\"360000\"/></a:xfrm>"
      "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr><p:txBody><a:bodyPr/>"
      "<a:lstStyle/><a:p><a:r><a:rPr lang=\"zh-CN\" altLang=\"en-US\" dirty=\"0\"/>"
      "<a:t>回到开头</a:t></a:r></a:p></p:txBody></p:sp></p:grpSp>"
      "<p:sp><p:nvSpPr><p:cNvPr id=\"62\" name=\"动作按钮: 结束 7\"><a:hlinkClick r:id=\"\" "
      "action=\"ppaction://hlinkshowjump?jump=endshow\" highlightClick=\"1\"/></p:cNvPr>"
      "<p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
      "<a:ext cx=\"360000\" cy=\"360000\"/></a:xfrm><a:prstGeom prst=\"actionButtonEnd\">"
      "<a:avLst/></a:prstGeom></p:spPr></p:sp></p:spTree>";
  auto effect = [](int id, const char* kind, long long preset, const char* node, const char* spid) {
    return "<p:par><p:cTn id=\"" + std::to_string(id) + "\" presetID=\"" + std::to_string(preset) +
           "\" presetClass=\"" + kind + "\" presetSubtype=\"0\" fill=\"hold\" nodeType=\"" + node +
           "\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst><p:childTnLst><p:animEffect "
           "transition=\"out\" filter=\"fade\"><p:cBhvr><p:cTn id=\"" +
           std::to_string(id + 1) + "\" dur=\"500\"/><p:tgtEl><p:spTgt spid=\"" + spid +
           "\"/></p:tgtEl></p:cBhvr></p:animEffect></p:childTnLst></p:cTn></p:par>";
  };
  const std::string timing =
      "<p:timing><p:tnLst><p:par><p:cTn id=\"1\" dur=\"indefinite\" restart=\"never\" "
      "nodeType=\"tmRoot\"><p:childTnLst><p:seq concurrent=\"1\" nextAc=\"seek\"><p:cTn id=\"2\" "
      "dur=\"indefinite\" nodeType=\"mainSeq\"><p:childTnLst><p:par><p:cTn id=\"3\" fill=\"hold\">"
      "<p:stCondLst><p:cond delay=\"indefinite\"/></p:stCondLst><p:childTnLst><p:par><p:cTn "
      "id=\"4\" fill=\"hold\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst><p:childTnLst>" +
      effect(5, "emph", 8, "clickEffect", "62") + effect(7, "emph", 6, "withEffect", "61") +
      effect(9, "exit", 10, "afterEffect", "61") + effect(11, "path", 42, "afterEffect", "46") +
      effect(13, "entr", 31, "afterEffect", "46") +
      effect(15, "exit", 99999999999, "afterEffect", "99") +
      effect(17, "entr", 22, "clickEffect", "60") +
      "</p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn>"
      "<p:prevCondLst><p:cond evt=\"onPrev\" delay=\"0\"><p:tgtEl><p:sldTgt/></p:tgtEl></p:cond>"
      "</p:prevCondLst><p:nextCondLst><p:cond evt=\"onNext\" delay=\"0\"><p:tgtEl><p:sldTgt/>"
      "</p:tgtEl></p:cond></p:nextCondLst></p:seq></p:childTnLst></p:cTn></p:par></p:tnLst>"
      "</p:timing>";
  return testing::EditedFixture(
      std::string(kShow) + ".pptx",
      // PowerPoint leaves zero-width spaces in some theme names.
      {{"ppt/theme/theme1.xml", "name=\"Office Theme\"", "name=\"离子会议室\u200b\u200b\""},
       {"ppt/theme/theme1.xml", "<a:ea typeface=\"DejaVu Sans\"/>        <a:cs",
        "<a:ea typeface=\"黑体\"/>        <a:cs"},
       {"ppt/slideMasters/slideMaster1.xml", "</p:sldMaster>",
        "<p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr sz=\"4400\"><a:latin typeface=\"+mj-lt\"/>"
        "<a:ea typeface=\"+mj-ea\"/></a:defRPr></a:lvl1pPr></p:titleStyle></p:txStyles>"
        "</p:sldMaster>"},
       {kSlide2, "</p:spTree>", group},
       {kSlide2,
        "<mc:AlternateContent><mc:Choice Requires=\"p14\"><p:transition spd=\"slow\" "
        "advTm=\"3000\" p14:dur=\"2000\"><p:wipe dir=\"d\"/></p:transition></mc:Choice>"
        "<mc:Fallback><p:transition spd=\"slow\" advTm=\"3000\"><p:wipe dir=\"d\"/>"
        "</p:transition></mc:Fallback></mc:AlternateContent>",
        "<p:transition spd=\"med\" advClick=\"0\" advTm=\"3000\"><p:wipe dir=\"d\"/>"
        "</p:transition>" +
            timing},
       // The title keeps the layout's place: no a:xfrm of its own.
       {kSlide1,
        "<p:spPr><a:xfrm><a:off x=\"504000\" y=\"216000\"/><a:ext cx=\"9072000\" "
        "cy=\"936000\"/></a:xfrm>",
        "<p:spPr>"}});
}

TEST(SlideObjectsTest, PowerPointsOwnShapes) {
  testing::ExpectVerdicts(
      "a.pptx", PowerPointShow(),
      {{"theme 离子会议室", ""},
       {"master title-font 黑体", ""},
       {"master title-font Arial", ""},
       {"master title-size 40", ""},
       {"slide 2 transition-speed medium", ""},
       {"slide 2 transition-duration 0.75", ""},
       {"slide 2 advance-on-click no", ""},
       {"slide 2 advance-on-click", "第2张幻灯片没有设置单击鼠标时换片"},
       {"not slide 2 advance-on-click", ""},
       {"slide 2 action-button end", ""},
       {"slide 2 action-button 结束放映", ""},
       {"slide 2 action-button 1", ""},
       {"slide 2 hyperlink 回到开头 1", ""},
       {"slide 2 hyperlink 回到开头 next", "第2张幻灯片中“回到开头”的超链接没有指向下一张幻灯片"},
       {"slide 2 position 回到开头 12cm 10cm", ""},
       {"slide 2 size 回到开头 2cm 2cm", ""},
       {"slide 2 size 回到开头 1cm 1cm",
        "第2张幻灯片中“回到开头”所在的对象的大小不是宽1厘米、高1厘米"},
       {"slide 1 position 公司概况 1.4cm 0.6cm",
        "第1张幻灯片中“公司概况”所在的对象没有设置自己的位置"},
       {"slide 1 size 公司概况 25.2cm 2.6cm",
        "第1张幻灯片中“公司概况”所在的对象没有设置自己的大小"},
       {"slide 2 animation 回到开头 grow-shrink", ""},
       {"slide 2 animation 回到开头 放大/缩小", ""},
       {"slide 2 animation 回到开头 fade-out", ""},
       {"slide 2 animation 回到开头 淡出", ""},
       {"slide 2 animation 回到开头 强调", ""},
       {"slide 2 animation 回到开头 wipe", ""},  // on its group
       {"slide 2 animation-order 回到开头 7", ""},
       {"slide 2 animation-trigger 回到开头 with-previous", ""},
       {"slide 2 animation-trigger 回到开头 after-previous", ""},
       {"slide 2 animation-order 回到开头 3", ""},
       {"slide 2 animation 下一页 path", ""},
       {"slide 2 animation 下一页 entrance-31", ""},
       {"slide 2 animation 下一页 fly-in", "第2张幻灯片中“下一页”所在的对象的动画效果不是“飞入”"},
       {"slide 2 animation 下一页 exit", "第2张幻灯片中“下一页”所在的对象没有设置退出动画"},
       {"slide 2 animation 访问 spin", "第2张幻灯片中“访问”所在的对象没有设置动画"}});
}

// What is not there gives its own note: a transition without a stated
// duration, a slide without one, a show whose slides name no master.
TEST(SlideObjectsTest, AbsentElementsHaveTheirOwnNotes) {
  const std::string no_duration = testing::EditedFixture(
      std::string(kShow) + ".odp",
      {{"content.xml",
        "<anim:par smil:begin=\"id1.begin\"><anim:transitionFilter smil:dur=\"3s\" "
        "smil:type=\"fade\" smil:subtype=\"crossfade\"/></anim:par>",
        ""},
       {"content.xml", "draw:master-page-name=\"蓝色商务\"", ""}});
  const std::initializer_list<Case> odp = {
      {"slide 1 transition-duration 3", "第1张幻灯片的切换效果没有设置持续时间"},
      {"slide 1 transition-speed slow", ""},
      {"theme 蓝色商务", "演示文稿没有应用主题"},
      {"slide 1 theme 蓝色商务", "第1张幻灯片没有应用主题"},
      {"master text 内部资料", "演示文稿中没有幻灯片母版"},
      {"not master picture", ""},
  };
  testing::ExpectVerdicts("a.odp", no_duration, odp);
  // The old fixture: slide 3 has no transition, no shapes of its own.
  testing::ExpectVerdicts(
      "a.pptx", testing::FixtureBytes("slides.pptx"),
      {{"slide 3 transition-speed slow", "第3张幻灯片没有设置切换效果"},
       {"slide 3 transition-duration 1", "第3张幻灯片没有设置切换效果"},
       {"slide 3 advance-on-click", ""},
       {"slide 3 animation picture", "第3张幻灯片中没有图片"},
       {"slide 1 hyperlink 年度", "第1张幻灯片中没有文字为“年度”的超链接"},
       {"slide 1 animation 年度", "第1张幻灯片中“年度”所在的对象没有设置动画"}});
  // A layout that names no master, and a slide that names no layout.
  const std::string no_master = testing::EditedFixture(
      std::string(kShow) + ".pptx", {{"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                                      "relationships/slideMaster", "relationships/none"},
                                     {"ppt/slideLayouts/_rels/slideLayout2.xml.rels",
                                      "relationships/slideMaster", "relationships/none"}});
  testing::ExpectVerdicts("a.pptx", no_master,
                          {{"theme \"Office Theme\"", "演示文稿没有应用主题"},
                           {"master title-bold", "演示文稿中没有幻灯片母版"},
                           {"not master title-bold", ""}});
}

// --derive on the pair of saves: the base (suite-made/slides/show-base.fodp)
// has none of the edits; each must come back as its check, and the answer
// pass them all.
TEST(SlideObjectsTest, DeriveNamesEveryEdit) {
  const std::vector<const char*> both = {"\nmaster text 内部资料\n",
                                         "\nmaster picture\n",
                                         "\nmaster title-bold\n",
                                         "\nmaster title-size 40\n",
                                         "\nmaster title-color 1F4E79\n",
                                         "\nslide 1 text-bold 二〇〇八年\n",
                                         "\nslide 1 text-size 二〇〇八年 28\n",
                                         "\nslide 1 text-color 二〇〇八年 C00000\n",
                                         "\nslide 1 text-font 二〇〇八年 黑体\n",
                                         "\nslide 1 position 主营业务 19cm 4cm\n",
                                         "\nslide 1 size picture 4cm 3cm\n",
                                         "\nslide 1 animation 主营业务 fly-in\n",
                                         "\nslide 1 animation picture fade\n",
                                         "\nslide 1 animation-trigger picture after-previous\n",
                                         "\nslide 1 animation-order picture 2\n",
                                         "\nslide 1 transition-duration 3\n",
                                         "\nslide 2 hyperlink 公司网站 http://www.example.com/\n",
                                         "\nslide 2 hyperlink 返回首页 1\n",
                                         "\nslide 2 action-button next\n"};
  for (const char* extension : {".pptx", ".odp"}) {
    const std::string file = std::string("a") + extension;
    auto derived = DeriveCheckList(
        LoadDocumentBytes(testing::FixtureBytes(std::string(kShow) + "-base" + extension),
                          Limits{}),
        "o", LoadDocumentBytes(Fixture(extension), Limits{}), "a", file);
    ASSERT_TRUE(std::holds_alternative<std::string>(derived));
    const std::string& list = std::get<std::string>(derived);
    for (const char* check : both) EXPECT_NE(list.find(check), std::string::npos) << check << list;
    EXPECT_EQ(list.find("无法用检查项表达"), std::string::npos) << list;
    EXPECT_EQ(list.find("原文档已满足"), std::string::npos) << list;
    // Undone, the edits come back as what was taken off.
    auto undone = DeriveCheckList(
        LoadDocumentBytes(Fixture(extension), Limits{}), "o",
        LoadDocumentBytes(testing::FixtureBytes(std::string(kShow) + "-base" + extension),
                          Limits{}),
        "a", file);
    ASSERT_TRUE(std::holds_alternative<std::string>(undone));
    const std::string& back = std::get<std::string>(undone);
    for (const char* check :
         {"\nslide 1 text-bold 成立于二〇〇八年 no\n", "\nslide 1 text-size 成立于二〇〇八年 24\n",
          "\nslide 1 position 主营业务 15cm 4cm\n", "\nnot slide 1 animation 主营业务\n",
          "\nnot slide 1 animation picture\n", "\nnot slide 2 hyperlink 公司网站\n",
          "\nnot slide 2 hyperlink 返回首页\n", "\nmaster title-size 44\n"}) {
      EXPECT_NE(back.find(check), std::string::npos) << check << back;
    }
    EXPECT_EQ(back.find("无法用检查项表达"), std::string::npos) << back;
  }
}

// ODF's other ways to a click: a shape in a group that shows page 1, a
// picture inside draw:a.
TEST(SlideObjectsTest, OdfShapeLinksAndGroups) {
  const std::string odp = testing::EditedFixture(
      std::string(kShow) + ".odp",
      {{"content.xml",
        "<anim:par presentation:node-type=\"timing-root\"><anim:par smil:begin=\"id4.begin\">",
        "<draw:g><draw:custom-shape svg:x=\"1cm\" svg:y=\"12cm\" svg:width=\"3cm\" "
        "svg:height=\"1cm\"><office:event-listeners><presentation:event-listener "
        "script:event-name=\"dom:click\" presentation:action=\"show\" xlink:href=\"#page1\"/>"
        "</office:event-listeners><text:p>目录</text:p></draw:custom-shape></draw:g>"
        "<draw:a xlink:href=\"https://www.example.org/about\"><draw:frame svg:x=\"5cm\" "
        "svg:y=\"12cm\" svg:width=\"2cm\" svg:height=\"2cm\"><draw:image "
        "xlink:href=\"Pictures/x.png\"/></draw:frame></draw:a>"
        "<anim:par presentation:node-type=\"timing-root\"><anim:par smil:begin=\"id4.begin\">"}});
  testing::ExpectVerdicts(
      "a.odp", odp,
      {{"slide 2 action-button 1", ""},
       {"slide 2 action-button https://www.example.org/about", ""},
       {"slide 2 action-button www.example.org/about/", ""},
       {"slide 2 hyperlink 目录 1", ""},
       {"slide 2 hyperlink 目录 2", "第2张幻灯片中“目录”的超链接没有指向第2张幻灯片"},
       {"slide 2 position 目录 1cm 12cm", ""},
       {"slide 2 size picture 2cm 2cm", ""},
       {"slide 2 position picture 5cm 13cm", "第2张幻灯片中图片的位置不是水平5厘米、垂直13厘米"}});
}

// What the new readers keep is charged to the document's budget: runs cost
// more in the model than in the XML, so a slide of short runs that parses
// within the budget is refused, not read into several times its size.
TEST(SlideObjectsTest, RunsAreChargedToTheBudget) {
  std::string pptx_runs, odp_spans;
  for (int i = 0; i < 200000; ++i) {
    pptx_runs += "<a:r><a:t>x</a:t></a:r>";
    odp_spans += "<text:span>x</text:span>";
  }
  Limits limits;
  limits.max_work_bytes = 64 << 20;
  const std::string pptx = testing::EditedFixture(
      std::string(kShow) + ".pptx",
      {{kSlide1, "<a:t>员工三百人</a:t></a:r>", "<a:t>员工三百人</a:t></a:r>" + pptx_runs}});
  const std::string odp = testing::EditedFixture(
      std::string(kShow) + ".odp", {{"content.xml", "<text:p>员工三百人</text:p>",
                                     "<text:p>员工三百人" + odp_spans + "</text:p>"}});
  EXPECT_EQ(LoadDocumentBytes(pptx, limits).problem, Problem::kTooLarge);
  EXPECT_EQ(LoadDocumentBytes(odp, limits).problem, Problem::kTooLarge);
  // The same runs with room for them are read.
  limits.max_work_bytes = 384ull << 20;
  EXPECT_EQ(LoadDocumentBytes(pptx, limits).problem, Problem::kNone);
  EXPECT_EQ(LoadDocumentBytes(odp, limits).problem, Problem::kNone);
}

}  // namespace
}  // namespace pingfen::office
