/*
 * Holds the table of checks that a check list may use and matches a line's words against it.
 * MatchCheck goes through the rows from the top, lets Match compare the words with the row's
 * tokens, and on the first fit stores what the words say in the Words and returns the row.
 * NegatedNote fills such a row's note template from the same words, for a check written with
 * "not". Word 0 is the keyword, and the numbers in the templates count from there. When no row
 * fits, the first reason given by a placeholder becomes the message.
 */
#include "office/check_kinds.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "office/decoration.h"
#include "office/grade_common.h"
#include "office/grade_slide_select.h"
#include "office/page_words.h"
#include "office/slide_effects.h"
#include "office/table_words.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using textnum::EqualsNoCase;

// Each row gives the syntax, the document kind, the grader and the note for the negated check. In
// the syntax a word all in capitals is a placeholder, "|" separates fixed alternatives and
// brackets mark a word that may be left out. In the note {3} puts in word 3 as written, and a
// letter before the number picks a form, as NegatedNote lists. Rows are tried in this order and
// the first fit wins, so a new row must not be covered by an earlier one. "exists" has no grader,
// so its null pointer must not be called.
const std::vector<CheckKind> kKinds = {
    {"exists", Kind::kUnknown, nullptr, "文档不应存在"},
    // Text documents.
    {"contains TEXT", Kind::kText, GradeText, "文档中不应有文字{q1}"},
    {"paragraph SEL text TEXT", Kind::kText, GradeParagraphCheck, "{p1}的文字不应是{q3}"},
    {"paragraph SEL style NAME", Kind::kText, GradeParagraphCheck, "{p1}不应应用样式{q3}"},
    {"paragraph SEL align left|center|right|justify|左对齐|居中|右对齐|两端对齐", Kind::kText,
     GradeParagraphCheck, "{p1}不应是{c3}"},
    {"paragraph SEL indent-left LENGTH", Kind::kText, GradeParagraphCheck,
     "{p1}的左缩进不应是{l3}"},
    {"paragraph SEL indent-right LENGTH", Kind::kText, GradeParagraphCheck,
     "{p1}的右缩进不应是{l3}"},
    {"paragraph SEL indent-first LENGTH", Kind::kText, GradeParagraphCheck,
     "{p1}的首行缩进不应是{l3}"},
    {"paragraph SEL hanging LENGTH", Kind::kText, GradeParagraphCheck, "{p1}的悬挂缩进不应是{l3}"},
    {"paragraph SEL line-spacing SPACING", Kind::kText, GradeParagraphCheck,
     "{p1}的行距不应是{l3}"},
    {"paragraph SEL line-spacing at-least|exactly|最小值|固定值 LENGTH", Kind::kText,
     GradeParagraphCheck, "{p1}的行距不应是{c3}{l4}"},
    {"paragraph SEL space-before LENGTH", Kind::kText, GradeParagraphCheck,
     "{p1}的段前间距不应是{l3}"},
    {"paragraph SEL space-after LENGTH", Kind::kText, GradeParagraphCheck,
     "{p1}的段后间距不应是{l3}"},
    {"paragraph SEL border [yes|no]", Kind::kText, GradeLayout, "{p1}{n3}加边框"},
    {"paragraph SEL shading RRGGBB", Kind::kText, GradeLayout, "{p1}的底纹颜色不应是{3}"},
    {"text TEXT bold [yes|no]", Kind::kText, GradeRunCheck, "{q1}{n3}加粗"},
    {"text TEXT italic [yes|no]", Kind::kText, GradeRunCheck, "{q1}{n3}倾斜"},
    {"text TEXT underline [yes|no]", Kind::kText, GradeRunCheck, "{q1}{n3}加下划线"},
    {"text TEXT underline-style "
     "single|double|wavy|dotted|dashed|dash-dot|thick|单线|双线|波浪线|点式|虚线|点划线|粗线",
     Kind::kText, GradeDecoration, "{q1}的下划线不应是{u3}"},
    {"text TEXT strikethrough [yes|no]", Kind::kText, GradeDecoration, "{q1}{n3}加删除线"},
    {"text TEXT superscript [yes|no]", Kind::kText, GradeDecoration, "{q1}{n3}设置为上标"},
    {"text TEXT subscript [yes|no]", Kind::kText, GradeDecoration, "{q1}{n3}设置为下标"},
    {"text TEXT highlight [RRGGBB]", Kind::kText, GradeDecoration, "{q1}不应设置突出显示"},
    {"text TEXT spacing normal|标准", Kind::kText, GradeCharacterLayout,
     "{q1}的字符间距不应是标准"},
    {"text TEXT spacing expanded|condensed|加宽|紧缩 DISTANCE", Kind::kText, GradeCharacterLayout,
     "{q1}的字符间距不应是{c3}{l4}"},
    {"text TEXT scale PERCENT", Kind::kText, GradeCharacterLayout, "{q1}的字符缩放不应是{r3}"},
    {"text TEXT emphasis [yes|no]", Kind::kText, GradeCharacterLayout, "{q1}{n3}加着重号"},
    {"text TEXT font NAME", Kind::kText, GradeRunCheck, "{q1}的字体不应是{3}"},
    {"text TEXT size POINTS", Kind::kText, GradeRunCheck, "{q1}的字号不应是{3}磅"},
    {"text TEXT color RRGGBB", Kind::kText, GradeRunCheck, "{q1}的颜色不应是{3}"},
    {"page size PAPER", Kind::kText, GradePage, "纸张大小不应是{2}"},
    {"page size WIDTH HEIGHT", Kind::kText, GradePage, "纸张大小不应是{l2}×{l3}"},
    {"page orientation portrait|landscape|纵向|横向", Kind::kText, GradePage, "纸张方向不应是{c2}"},
    {"page margin-top|margin-bottom|margin-left|margin-right MARGIN", Kind::kText, GradePage,
     "{c1}页边距不应是{l2}"},
    {"header TEXT", Kind::kText, GradeText, "页眉中不应有{q1}"},
    {"footer TEXT", Kind::kText, GradeText, "页脚中不应有{q1}"},
    {"page border [yes|no]", Kind::kText, GradePageMarks, "页面{n2}设置边框"},
    {"page border-style "
     "single|double|dotted|dashed|wavy|art|单线|实线|双线|点线|虚线|波浪线|艺术型",
     Kind::kText, GradePageMarks, "页面边框不应是{c2}"},
    {"page border-color RRGGBB", Kind::kText, GradePageMarks, "页面边框的颜色不应是{2}"},
    {"page-number", Kind::kText, GradePageMarks, "页眉和页脚中不应插入页码"},
    {"page-number header|footer|页眉|页脚", Kind::kText, GradePageMarks, "{c1}中不应插入页码"},
    {"page-number format "
     "decimal|upper-roman|lower-roman|roman|upper-letter|lower-letter|letter|chinese|阿拉伯数字|"
     "大写罗马数字|小写罗马数字|罗马数字|大写字母|小写字母|字母|中文数字",
     Kind::kText, GradePageMarks, "页码的格式不应是{c2}"},
    {"page-number start N", Kind::kText, GradePageMarks, "页码的起始值不应是{2}"},
    {"watermark", Kind::kText, GradePageMarks, "文档中不应有水印"},
    {"watermark text|文字 [TEXT]", Kind::kText, GradePageMarks, "文档中不应有文字水印{q2}"},
    {"watermark picture|图片", Kind::kText, GradePageMarks, "文档中不应有图片水印"},
    {"paragraph SEL drop-cap [yes|no]", Kind::kText, GradePageMarks, "{p1}{n3}设置首字下沉"},
    {"paragraph SEL drop-cap drop|margin|下沉|悬挂", Kind::kText, GradePageMarks,
     "{p1}的首字下沉位置不应是{c3}"},
    {"paragraph SEL drop-cap-lines N", Kind::kText, GradePageMarks,
     "{p1}的首字下沉行数不应是{3}行"},
    {"paragraph SEL drop-cap-distance MARGIN", Kind::kText, GradePageMarks,
     "{p1}的首字下沉距正文不应是{l3}"},
    {"paragraph SEL drop-cap-font NAME", Kind::kText, GradePageMarks,
     "{p1}的下沉首字字体不应是{3}"},
    {"table N rows R", Kind::kText, GradeTable, "第{1}个表格不应是{3}行"},
    {"table N columns C", Kind::kText, GradeTable, "第{1}个表格不应是{3}列"},
    {"table N merged R C [ROWS] [COLUMNS]", Kind::kText, GradeTable,
     "第{1}个表格第{3}行第{4}列不应合并单元格"},
    {"table N cell R C TEXT", Kind::kText, GradeTable, "第{1}个表格第{3}行第{4}列的内容不应是{q5}"},
    {"table N border [yes|no]", Kind::kText, GradeTableLook, "第{1}个表格{n3}有边框"},
    {"table N border-style "
     "single|double|dotted|dashed|dash-dot|wavy|thick|单实线|双实线|点线|虚线|点划线|波浪线|粗线 "
     "[WIDTH] [outside|inside|外框|内框]",
     Kind::kText, GradeTableLook, "第{1}个表格的框线不应是{c3}"},
    {"table N shading R C RRGGBB", Kind::kText, GradeTableLook,
     "第{1}个表格第{3}行第{4}列的底纹颜色不应是{5}"},
    {"table N cell-align R C left|center|right|justify|左对齐|居中|右对齐|两端对齐", Kind::kText,
     GradeTableLook, "第{1}个表格第{3}行第{4}列不应是{c5}"},
    {"table N cell-valign R C top|center|bottom|顶端对齐|垂直居中|底端对齐", Kind::kText,
     GradeTableLook, "第{1}个表格第{3}行第{4}列的垂直对齐方式不应是{c5}"},
    {"table N row-height R HEIGHT", Kind::kText, GradeTableLook,
     "第{1}个表格第{3}行的行高不应是{l4}"},
    {"table N row-height R at-least|exactly|最小值|固定值 HEIGHT", Kind::kText, GradeTableLook,
     "第{1}个表格第{3}行的行高不应是{c4}{l5}"},
    {"table N column-width C WIDTH", Kind::kText, GradeTableLook,
     "第{1}个表格第{3}列的列宽不应是{l4}"},
    {"table N align left|center|right|左对齐|居中|右对齐", Kind::kText, GradeTableLook,
     "第{1}个表格不应是{c3}"},
    {"table N style NAME", Kind::kText, GradeTableLook, "第{1}个表格不应应用表格样式{q3}"},
    {"columns N [line]", Kind::kText, GradeLayout, "文档不应分为{1}栏"},
    {"footnote [TEXT]", Kind::kText, GradeLayout, "文档中不应有脚注{q1}"},
    {"endnote [TEXT]", Kind::kText, GradeLayout, "文档中不应有尾注{q1}"},
    {"hyperlink TEXT [TARGET]", Kind::kText, GradeLinks, "文档中不应有文字为{q1}的超链接"},
    {"toc", Kind::kText, GradeLinks, "文档中不应插入目录"},
    {"picture [N]", Kind::kText, GradeText, "文档中不应插入图片"},
    {"picture N size WIDTH HEIGHT", Kind::kText, GradeDrawing, "第{1}张图片的大小不应是{l3}×{l4}"},
    {"picture N width WIDTH", Kind::kText, GradeDrawing, "第{1}张图片的宽度不应是{l3}"},
    {"picture N height HEIGHT", Kind::kText, GradeDrawing, "第{1}张图片的高度不应是{l3}"},
    {"picture N wrap "
     "inline|square|tight|through|top-bottom|behind|front|嵌入型|四周型|紧密型|穿越型|上下型|"
     "衬于文字下方|浮于文字上方",
     Kind::kText, GradeDrawing, "第{1}张图片的环绕方式不应是{c3}"},
    {"textbox [TEXT]", Kind::kText, GradeDrawing, "文档中不应有文本框{q1}"},
    {"wordart [TEXT]", Kind::kText, GradeDrawing, "文档中不应有艺术字{q1}"},
    // Spreadsheets.
    {"sheet NAME", Kind::kSpreadsheet, GradeSpreadsheet, "工作簿中不应有名为{q1}的工作表"},
    {"sheet NAME tab-color RRGGBB", Kind::kSpreadsheet, GradeSheetView,
     "工作表{q1}的标签颜色不应是{3}"},
    {"sheet N name NAME", Kind::kSpreadsheet, GradeSpreadsheet, "第{1}个工作表的名称不应是{q3}"},
    {"cell REF value V", Kind::kSpreadsheet, GradeSpreadsheet, "单元格{1}的值不应是{3}"},
    {"cell REF formula F", Kind::kSpreadsheet, GradeSpreadsheet, "单元格{1}的公式不应是{3}"},
    {"cell REF format CODE", Kind::kSpreadsheet, GradeSpreadsheet, "单元格{1}的数字格式不应是{3}"},
    {"cell REF bold [yes|no]", Kind::kSpreadsheet, GradeCellStyle, "单元格{1}{n3}加粗"},
    {"cell REF italic [yes|no]", Kind::kSpreadsheet, GradeCellStyle, "单元格{1}{n3}倾斜"},
    {"cell REF underline [yes|no]", Kind::kSpreadsheet, GradeCellStyle, "单元格{1}{n3}加下划线"},
    {"cell REF font NAME", Kind::kSpreadsheet, GradeCellStyle, "单元格{1}的字体不应是{3}"},
    {"cell REF size POINTS", Kind::kSpreadsheet, GradeCellStyle, "单元格{1}的字号不应是{3}磅"},
    {"cell REF color RRGGBB", Kind::kSpreadsheet, GradeCellStyle, "单元格{1}的字体颜色不应是{3}"},
    {"cell REF fill RRGGBB", Kind::kSpreadsheet, GradeCellStyle, "单元格{1}的填充颜色不应是{3}"},
    {"cell REF align general|left|center|right|justify|常规|左对齐|居中|右对齐|两端对齐",
     Kind::kSpreadsheet, GradeCellStyle, "单元格{1}的水平对齐方式不应是{c3}"},
    {"cell REF valign top|center|bottom|顶端对齐|垂直居中|底端对齐", Kind::kSpreadsheet,
     GradeCellStyle, "单元格{1}的垂直对齐方式不应是{c3}"},
    {"cell REF wrap [yes|no]", Kind::kSpreadsheet, GradeCellStyle, "单元格{1}{n3}自动换行"},
    {"cell REF border [yes|no]", Kind::kSpreadsheet, GradeCellStyle, "单元格{1}{n3}有边框"},
    {"range RANGE sorted [COLUMN] [ascending|descending]", Kind::kSpreadsheet, GradeSpreadsheet,
     "区域{1}不应已排序"},
    {"merged RANGE", Kind::kSpreadsheet, GradeSpreadsheet, "单元格{1}不应合并"},
    {"column COLUMN width W", Kind::kSpreadsheet, GradeSpreadsheet, "{1}列的列宽不应是{3}"},
    {"row ROW height POINTS", Kind::kSpreadsheet, GradeRowsColumns, "第{1}行的行高不应是{3}磅"},
    {"row ROW hidden [yes|no]", Kind::kSpreadsheet, GradeRowsColumns, "第{1}行{n3}隐藏"},
    {"column COLUMN hidden [yes|no]", Kind::kSpreadsheet, GradeRowsColumns, "{1}列{n3}隐藏"},
    {"freeze REF", Kind::kSpreadsheet, GradeSheetView, "不应在{1}处冻结窗格"},
    {"autofilter [RANGE]", Kind::kSpreadsheet, GradeSheetView, "不应设置自动筛选"},
    {"conditional RANGE [greater|less|between|equal|not-equal|greater-equal|less-equal|formula|"
     "data-bar|color-scale|icon-set|top|duplicate|大于|小于|介于|等于|不等于|大于或等于|小于或等于|"
     "公式|数据条|色阶|图标集|前几项|重复值] [V]",
     Kind::kSpreadsheet, GradeSheetView, "区域{1}不应设置条件格式"},
    {"chart TYPE [RANGE]", Kind::kSpreadsheet, GradeChartCheck, "工作簿中不应有{c1}"},
    {"cell REF indent N", Kind::kSpreadsheet, GradeCellStyle, "单元格{1}的缩进不应是{3}"},
    {"validation RANGE [whole|decimal|list|date|time|text-length|custom|整数|小数|序列|日期|时间|"
     "文本长度|自定义]",
     Kind::kSpreadsheet, GradeSheetRules, "区域{1}不应设置数据验证"},
    {"validation RANGE whole|decimal|date|time|text-length|整数|小数|日期|时间|文本长度 "
     "between|not-between|equal|not-equal|greater|less|greater-equal|less-equal|介于|未介于|等于|"
     "不等于|大于|小于|大于或等于|小于或等于 V [V]",
     Kind::kSpreadsheet, GradeSheetRules, "区域{1}不应设置这样的数据验证"},
    {"validation RANGE list|序列 V", Kind::kSpreadsheet, GradeSheetRules,
     "区域{1}的序列来源不应是{q3}"},
    {"autofilter COLUMN values V", Kind::kSpreadsheet, GradeSheetRules, "{1}列不应只筛选出{q3}"},
    {"autofilter COLUMN greater|less|equal|not-equal|greater-equal|less-equal|contains|"
     "not-contains|begins|ends|大于|小于|等于|不等于|大于或等于|小于或等于|包含|不包含|开头是|"
     "结尾是 V",
     Kind::kSpreadsheet, GradeSheetRules, "{1}列不应设置这样的自定义筛选"},
    {"autofilter COLUMN top|bottom|最大|最小 N [percent|百分比]", Kind::kSpreadsheet,
     GradeSheetRules, "{1}列不应筛选前{3}项"},
    {"conditional RANGE fill|color RRGGBB", Kind::kSpreadsheet, GradeSheetRules,
     "区域{1}的条件格式不应使用颜色{3}"},
    {"range RANGE sorted COLUMN ascending|descending|升序|降序 then COLUMN "
     "ascending|descending|升序|降序 [then] [COLUMN] [ascending|descending|升序|降序]",
     Kind::kSpreadsheet, GradeSheetRules, "区域{1}不应按这些关键字排序"},
    {"subtotals [sum|average|count|max|min|product|求和|平均值|计数|最大值|最小值|乘积] [COLUMN]",
     Kind::kSpreadsheet, GradeSheetRules, "工作簿中不应有分类汇总"},
    {"chart N title [TEXT]", Kind::kSpreadsheet, GradeChartParts, "第{1}个图表不应有标题{q3}"},
    {"chart N x-title|y-title|横坐标轴标题|纵坐标轴标题 [TEXT]", Kind::kSpreadsheet,
     GradeChartParts, "第{1}个图表不应有坐标轴标题{q3}"},
    {"chart N legend right|left|top|bottom|top-right|none|靠右|靠左|顶部|底部|右上|无",
     Kind::kSpreadsheet, GradeChartParts, "第{1}个图表的图例不应在此位置"},
    {"chart N series TEXT", Kind::kSpreadsheet, GradeChartParts,
     "第{1}个图表中不应有名为{q3}的系列"},
    {"chart N data-labels [yes|no]", Kind::kSpreadsheet, GradeChartParts,
     "第{1}个图表{n3}显示数据标签"},
    // Presentations.
    {"slides N", Kind::kPresentation, GradeSlides, "演示文稿不应是{1}张幻灯片"},
    {"slide N title TEXT", Kind::kPresentation, GradeSlides, "第{1}张幻灯片的标题不应是{q3}"},
    {"slide N text TEXT", Kind::kPresentation, GradeSlides, "第{1}张幻灯片中不应有文字{q3}"},
    {"slide N title-font NAME", Kind::kPresentation, GradeSlideShow,
     "第{1}张幻灯片标题的字体不应是{3}"},
    {"slide N title-size POINTS", Kind::kPresentation, GradeSlideShow,
     "第{1}张幻灯片标题的字号不应是{3}磅"},
    {"slide N title-bold [yes|no]", Kind::kPresentation, GradeSlideShow,
     "第{1}张幻灯片标题{n3}加粗"},
    {"slide N title-italic [yes|no]", Kind::kPresentation, GradeSlideShow,
     "第{1}张幻灯片标题{n3}倾斜"},
    {"slide N title-color RRGGBB", Kind::kPresentation, GradeSlideShow,
     "第{1}张幻灯片标题的颜色不应是{3}"},
    {"slide N layout NAME", Kind::kPresentation, GradeSlides, "第{1}张幻灯片的版式不应是{c3}"},
    {"slide N picture", Kind::kPresentation, GradeSlides, "第{1}张幻灯片中不应有图片"},
    {"slide N background [RRGGBB]", Kind::kPresentation, GradeSlideShow,
     "第{1}张幻灯片不应设置背景"},
    {"slide N background picture|gradient|pattern|图片|渐变|图案", Kind::kPresentation,
     GradeSlideShow, "第{1}张幻灯片的背景不应是{c3}填充"},
    {"slide N notes [TEXT]", Kind::kPresentation, GradeSlideShow, "第{1}张幻灯片不应有备注{q3}"},
    {"slide N advance [SECONDS]", Kind::kPresentation, GradeSlideShow,
     "第{1}张幻灯片不应设置自动换片时间"},
    {"slide N transition [EFFECT]", Kind::kPresentation, GradeSlides,
     "第{1}张幻灯片不应设置切换效果"},
    {"slide N text-font TEXT NAME", Kind::kPresentation, GradeSlideObjects,
     "第{1}张幻灯片中{q3}的字体不应是{4}"},
    {"slide N text-size TEXT POINTS", Kind::kPresentation, GradeSlideObjects,
     "第{1}张幻灯片中{q3}的字号不应是{4}磅"},
    {"slide N text-color TEXT RRGGBB", Kind::kPresentation, GradeSlideObjects,
     "第{1}张幻灯片中{q3}的颜色不应是{4}"},
    {"slide N text-bold TEXT [yes|no]", Kind::kPresentation, GradeSlideObjects,
     "第{1}张幻灯片中{q3}{n4}加粗"},
    {"slide N text-italic TEXT [yes|no]", Kind::kPresentation, GradeSlideObjects,
     "第{1}张幻灯片中{q3}{n4}倾斜"},
    {"slide N position SHAPE X Y", Kind::kPresentation, GradeSlideObjects,
     "第{1}张幻灯片中{s3}的位置不应是水平{l4}、垂直{l5}"},
    {"slide N size SHAPE WIDTH HEIGHT", Kind::kPresentation, GradeSlideObjects,
     "第{1}张幻灯片中{s3}的大小不应是宽{l4}、高{l5}"},
    {"slide N animation SHAPE [EFFECT]", Kind::kPresentation, GradeSlideAnimation,
     "第{1}张幻灯片中{s3}不应设置{e4}动画"},
    {"slide N animation-order SHAPE N", Kind::kPresentation, GradeSlideAnimation,
     "第{1}张幻灯片中{s3}的动画不应是第{4}个播放"},
    {"slide N animation-trigger SHAPE on-click|with-previous|after-previous|单击时|与上一动画同时|"
     "上一动画之后",
     Kind::kPresentation, GradeSlideAnimation, "第{1}张幻灯片中{s3}的动画开始方式不应是{c4}"},
    {"slide N transition-speed slow|medium|fast|慢速|中速|快速", Kind::kPresentation,
     GradeSlideTiming, "第{1}张幻灯片的切换速度不应是{c3}"},
    {"slide N transition-duration SECONDS", Kind::kPresentation, GradeSlideTiming,
     "第{1}张幻灯片的切换持续时间不应是{3}秒"},
    {"slide N advance-on-click [yes|no]", Kind::kPresentation, GradeSlideTiming,
     "第{1}张幻灯片{n3}设置单击鼠标时换片"},
    {"slide N hyperlink TEXT [TARGET]", Kind::kPresentation, GradeSlideLinks,
     "第{1}张幻灯片中不应有文字为{q3}的超链接"},
    {"slide N action-button [TARGET]", Kind::kPresentation, GradeSlideLinks,
     "第{1}张幻灯片中不应有动作按钮"},
    {"slide N theme NAME", Kind::kPresentation, GradeSlideMaster,
     "第{1}张幻灯片应用的主题不应是{q3}"},
    {"theme NAME", Kind::kPresentation, GradeSlideMaster, "演示文稿应用的主题不应是{q1}"},
    {"master text TEXT", Kind::kPresentation, GradeSlideMaster, "幻灯片母版中不应有文字{q2}"},
    {"master picture", Kind::kPresentation, GradeSlideMaster, "幻灯片母版中不应有图片"},
    {"master title-font NAME", Kind::kPresentation, GradeSlideMaster,
     "幻灯片母版标题的字体不应是{2}"},
    {"master title-size POINTS", Kind::kPresentation, GradeSlideMaster,
     "幻灯片母版标题的字号不应是{2}磅"},
    {"master title-color RRGGBB", Kind::kPresentation, GradeSlideMaster,
     "幻灯片母版标题的颜色不应是{2}"},
    {"master title-bold [yes|no]", Kind::kPresentation, GradeSlideMaster, "幻灯片母版标题{n2}加粗"},
};

// The test for empty is needed because all_of is true for an empty range. Comparing with '0' and
// '9' also copes with the bytes of Chinese text, which may be negative as char and must not go to
// isdigit.
bool AllDigits(const std::string& word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A count (1..999999): its value, else 0.
int CountValue(const std::string& word) {
  int value = 0;
  // Six digits always fit an int, so from_chars cannot overflow. "000012" gives 12, while "0",
  // "12a" and the seven-digit "1000000" give 0, which callers reject by asking for at least 1.
  if (!AllDigits(word) || word.size() > 6) return 0;
  std::from_chars(word.data(), word.data() + word.size(), value);
  return value;
}

// "2cm" -> points, "2ch" -> characters; nullopt for other words.
std::optional<WordValue> LengthValue(const std::string& word, bool characters_too) {
  WordValue value;
  value.shape = WordValue::Shape::kLength;
  // Real units come first and end up in points. Only a word that is no such length is looked at as
  // a number of characters.
  if (auto points = LengthPoints(word)) {
    value.number = *points;
    return value;
  }
  const std::string lower = textnum::ToLowerAscii(word);
  // Something numeric must stand before "ch": "2ch" goes on to give 2 with `characters` set, but
  // "ch" and "xch" are refused. Whoever reads the value must look at `characters` before taking
  // the number for points.
  if (!characters_too || lower.size() <= 2 || !lower.ends_with("ch") ||
      !textnum::IsNumeric(lower.substr(0, lower.size() - 2)))
    return std::nullopt;
  value.number = textnum::LeadingNumber(lower);
  value.characters = true;
  return value;
}

// "Sheet!A1" / "'My sheet'!A1:B2": the part after "!" fits `valid`.
template <typename Valid>
bool SheetQualified(const std::string& word, Valid valid) {
  // Searches from the end so that a "!" inside a quoted sheet name does no harm: "'a!b'!C3" leaves
  // "C3". A word without "!" is tested whole. The sheet's name itself is not checked here. The
  // cast lets `valid` return an optional as well as a bool.
  const std::size_t bang = word.rfind('!');
  return static_cast<bool>(valid(bang == std::string::npos ? word : word.substr(bang + 1)));
}

// Turns an alias into its canonical name first and then looks among the map's values, not its
// keys. A chart type is therefore accepted under either name, even if the canonical one is not
// listed as an alias.
bool IsChartType(const std::string& word) {
  const std::string type = Canonical(word, kChartAliases);
  return std::any_of(kChartAliases.begin(), kChartAliases.end(),
                     [&](const auto& alias) { return type == alias.second; });
}

WordValue NumberValue(WordValue::Shape shape, double number) {
  WordValue value;
  value.shape = shape;
  value.number = number;
  return value;
}

// Whether a word fits a placeholder; `why` says what is wrong when it does
// not ("" for the plain "无法识别的检查项"), `value` what it says when it
// does (left as it is for words that are only text).
bool FitsPlaceholder(const std::string& placeholder, const std::string& word, std::string* why,
                     WordValue* value) {
  // Cleared first, so that a reason found afterwards belongs to this word. `value` may be written
  // even when the word does not fit; Match resets it before each try, so a leftover does not reach
  // a later one.
  why->clear();
  const std::string& p = placeholder;
  if (p == "N" || p == "R" || p == "C" || p == "ROWS" || p == "COLUMNS") {
    // Counts start at 1. CountValue's 0 for anything unusable fails the same test, so "table 0
    // rows 3" and "table x rows 3" are turned down alike, both without a reason of their own.
    const int count = CountValue(word);
    *value = NumberValue(WordValue::Shape::kCount, count);
    return count >= 1;
  }
  // A paragraph is chosen by number or by a text in it, so nearly any word will do. Refused are
  // the empty word and digits that are all zero, such as "0" or "00", because paragraphs count
  // from 1.
  if (p == "SEL")
    return !word.empty() && !(AllDigits(word) && word.find_first_not_of('0') == std::string::npos);
  if (p == "PERCENT") {  // "150%" or "150"
    // Takes off one percent sign, so "150%" and "150" both give 150. The value must also be above
    // zero: "0%" is numeric but still gets the message about percentages.
    const std::string number = word.ends_with('%') ? word.substr(0, word.size() - 1) : word;
    *value = NumberValue(WordValue::Shape::kNumber, textnum::LeadingNumber(number));
    if (textnum::IsNumeric(number) && value->number > 0) return true;
    *why = "百分比要写成数字（如150%）";
    return false;
  }
  if (p == "POINTS" || p == "W" || p == "SECONDS") {
    *value = NumberValue(WordValue::Shape::kNumber, textnum::LeadingNumber(word));
    // Sets no reason, so a bad number here ends in the general message unless some other row
    // supplies one.
    return textnum::IsNumeric(word);
  }
  if (p == "LENGTH" || p == "SPACING") {
    if (auto length = LengthValue(word, true)) {
      *value = *length;
      return true;
    }
    // A bare number is allowed for line spacing alone: "1.5" becomes a kNumber of 1.5 lines and
    // "20pt" a kLength of 20 points. The shape is what keeps the two apart later. For LENGTH a
    // bare number falls through to the message about units.
    if (p == "SPACING" && textnum::IsNumeric(word)) {  // lines
      *value = NumberValue(WordValue::Shape::kNumber, textnum::LeadingNumber(word));
      return true;
    }
    *why = "长度要带单位（cm、mm、pt、in或ch）";
    return false;
  }
  if (p == "MARGIN" || p == "WIDTH" || p == "HEIGHT" || p == "DISTANCE" || p == "X" || p == "Y") {
    // Here characters are no unit: "2ch" is refused, and the message below leaves ch out of its
    // list for that reason.
    if (auto length = LengthValue(word, false)) {
      *value = *length;
      return true;
    }
    *why = "长度要带单位（cm、mm、pt或in）";
    return false;
  }
  if (p == "RRGGBB") {
    if (auto color = ColorHex(word)) {
      // Keeps the colour as ColorHex returns it, so that later comparisons need not deal with the
      // way the word was typed.
      value->shape = WordValue::Shape::kColor;
      value->color = *color;
      return true;
    }
    *why = "颜色要写成RRGGBB";
    return false;
  }
  if (p == "PAPER") {
    // Tested by lookup alone; the size is not kept in `value`, which stays empty. The same goes
    // for chart types below. Both messages repeat the word, since the usual cause is a name that
    // is not in the table.
    if (PaperSizeMm(word)) return true;
    *why = "不认识纸张" + word;
    return false;
  }
  if (p == "TYPE") {
    if (IsChartType(word)) return true;
    *why = "不认识图表类型" + word;
    return false;
  }
  if (p == "REF") return SheetQualified(word, [](const std::string& w) { return CellAddress(w); });
  if (p == "RANGE") {
    return SheetQualified(word, [](const std::string& w) { return RangeAddress(w); });
  }
  if (p == "ROW") {  // the row's number after the sheet
    // Splits like SheetQualified but needs the number as well as the verdict: "Sheet2!5" gives a
    // count of 5, and so does a plain "5".
    const std::size_t bang = word.rfind('!');
    const int count = CountValue(bang == std::string::npos ? word : word.substr(bang + 1));
    *value = NumberValue(WordValue::Shape::kCount, count);
    return count >= 1;
  }
  if (p == "COLUMN") {
    // A column alone is not a cell address, so a row number is added to make use of the same
    // parser: "C" is tested as "C1".
    return SheetQualified(word, [](const std::string& w) { return CellAddress(w + "1"); });
  }
  return true;  // TEXT, NAME, V, F, CODE, EFFECT, TARGET: any word
}

// Capital letters alone make a placeholder, so a fixed word in a syntax needs at least one other
// character, as "x-title" has. A placeholder that FitsPlaceholder does not know accepts any word,
// so a misspelt one in the table would silently stop checking.
bool IsPlaceholder(const std::string& token) {
  return !token.empty() &&
         std::all_of(token.begin(), token.end(), [](char c) { return (c >= 'A' && c <= 'Z'); });
}

// Tries the alternatives between the bars one by one, without regard to case: "Center" fits
// "left|center|right". For "yes|no" the pieces start at 0 and 4; after the last one `start` is 7,
// past the size of 6, and the loop ends. A token without a bar is a single piece.
bool FitsLiteral(const std::string& token, const std::string& word) {
  std::size_t start = 0;
  while (start <= token.size()) {
    std::size_t end = token.find('|', start);
    if (end == std::string::npos) end = token.size();
    if (EqualsNoCase(token.substr(start, end - start), word)) return true;
    start = end + 1;
  }
  return false;
}

// One word of a syntax. `text` has its brackets already removed when `optional` is set, so the
// matching code never meets them.
struct Token {
  std::string text;
  bool optional = false;
};

// Splits at single spaces, so the syntaxes must not hold two in a row: that would make an empty
// token, which no ordinary word fits. "columns N [line]" gives "columns", "N" and an optional
// "line".
std::vector<Token> Tokens(const char* syntax) {
  std::vector<Token> tokens;
  std::string text(syntax);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    Token token{text.substr(start, end - start)};
    // The brackets must enclose the whole token. Alternatives inside them therefore cannot contain
    // a space, even where the table spreads them over several string pieces.
    if (token.text.size() > 2 && token.text.front() == '[' && token.text.back() == ']') {
      token.text = token.text.substr(1, token.text.size() - 2);
      token.optional = true;
    }
    tokens.push_back(token);
    start = end + 1;
  }
  return tokens;
}

// Matches words[w...] to tokens[t...]; a placeholder that fails for a
// reason of its own leaves the reason in `why`.
// `values` holds what the words of the path that matched say.
bool Match(const std::vector<Token>& tokens, std::size_t t, const Words& words, std::size_t w,
           std::string* why, std::vector<WordValue>* values) {
  // Running out of tokens is a match only if the words have run out too, so extra words at the end
  // of a line make the row fail.
  if (t == tokens.size()) return w == words.size();
  const Token& token = tokens[t];
  if (w < words.size()) {
    // Each try starts with an empty reason and resets the word's slot, since an earlier row or an
    // abandoned path may have filled it. A successful path uses up every word, so in the end each
    // slot holds what that path read.
    std::string reason;
    (*values)[w] = WordValue{};
    const bool fits = IsPlaceholder(token.text)
                          ? FitsPlaceholder(token.text, words[w], &reason, &(*values)[w])
                          : FitsLiteral(token.text, words[w]);
    // The word is spent on this token first, and the rest must fit as well. In "table 1
    // border-style single outside" the optional WIDTH refuses "outside", so it is skipped below
    // and the next token takes the word.
    if (fits && Match(tokens, t + 1, words, w + 1, why, values)) return true;
    // Keeps the first reason and not the last. A word that fits while a later one fails adds
    // nothing here, as the deeper call has already recorded its own.
    if (!fits && !reason.empty() && why->empty()) *why = reason;
  }
  // Reached when the word does not fit, when the rest fails after it, or when no words are left.
  // An optional token is then passed over with the same word still to be placed; a required one
  // fails the path. Optional tokens at the end are dropped this way one after another.
  return token.optional && Match(tokens, t + 1, words, w, why, values);
}

// Chinese names of the fixed words a negated note may name.
const std::map<std::string, std::string> kWordNames = {
    {"picture", "图片"},    {"gradient", "渐变"},   {"pattern", "图案"},    {"top", "顶端对齐"},
    {"bottom", "底端对齐"}, {"general", "常规"},    {"at-least", "最小值"}, {"exactly", "固定值"},
    {"portrait", "纵向"},   {"landscape", "横向"},  {"margin-top", "上"},   {"margin-bottom", "下"},
    {"margin-left", "左"},  {"margin-right", "右"}, {"expanded", "加宽"},   {"condensed", "紧缩"},
    {"normal", "标准"}};

// Looks among the alignments first, then in kWordNames, then in the alias tables, and gives the
// word back unchanged if none knows it, which suits words typed in Chinese. The order decides what
// an ambiguous word means: "top" comes out as 顶端对齐, right for vertical alignment. Rows where "top"
// means something else, such as a chart's legend or a top-N filter, have no {c} in their notes.
std::string ChineseWord(const std::string& word) {
  const std::string align = Canonical(word, kAlignAliases);
  if (auto it = kAlignNames.find(align); it != kAlignNames.end()) return it->second;
  if (auto it = kWordNames.find(textnum::ToLowerAscii(word)); it != kWordNames.end())
    return it->second;
  for (const Aliases* aliases :
       {&kChartAliases, &kLayoutAliases, &kTransitionAliases, &kPageBorderAliases,
        &kPageNumberAliases, &kDropCapAliases, &kHeaderFooterAliases, &kWrapAliases, &kLineAliases,
        &kTriggerAliases, &kSpeedAliases}) {
    const std::string canonical = Canonical(word, *aliases);
    const std::string name = ChineseName(canonical, *aliases);
    // ChineseName hands back the canonical word when the table has no Chinese for it, so a
    // difference means a hit. A word known to two tables gets its name from the earlier one.
    if (name != canonical) return name;
  }
  return word;
}

// A bare number is a multiple of the line height, so "1.5" reads "1.5倍"; a word with a unit goes
// to LengthText, and "2pt" reads "2磅". Plain lengths and margins use this too, as they cannot be
// bare numbers once matched.
std::string SpacingText(const std::string& word) {
  return textnum::IsNumeric(word) ? NumberText(textnum::LeadingNumber(word)) + "倍"
                                  : LengthText(word);
}

// Follows the same rule as SEL: "3" reads "第3段", and any other word is taken for text in the
// paragraph and quoted.
std::string ParagraphLabel(const std::string& selector) {
  return AllDigits(selector) ? "第" + selector + "段" : Quoted(selector) + "所在段落";
}

}  // namespace

const std::vector<CheckKind>& CheckKinds() { return kKinds; }

// Expects words that have matched this row, because the template's numbers rely on its word
// positions. For "text 字符加宽 spacing 加宽 2pt" the template "{q1}的字符间距不应是{c3}{l4}" gives
// "“字符加宽”的字符间距不应是加宽2磅".
std::string NegatedNote(const CheckKind& kind, const Words& words) {
  std::string note;
  for (const char* c = kind.negated; *c; ++c) {
    // Copying byte by byte keeps the Chinese text whole, since no byte of a multi-byte UTF-8
    // character equals "{" or "}". A "{" that is never closed is copied like any other character.
    const char* close = *c == '{' ? std::strchr(c, '}') : nullptr;
    if (!close) {
      note += *c;
      continue;
    }
    std::string code(c + 1, close);
    // Leaves `c` on the closing brace, and the loop's own step then moves past it.
    c = close;
    // A code that begins with a digit has no form letter: "{3}" gives a space and index 3, "{l4}"
    // gives 'l' and index 4. The number is read from the second character in the latter case.
    const char form = code[0] >= '0' && code[0] <= '9' ? ' ' : code[0];
    const std::size_t index =
        static_cast<std::size_t>(std::atoi(code.c_str() + (form == ' ' ? 0 : 1)));
    // Optional words may be absent, and then the index lies past the end. The empty word stands in
    // for them, and the forms below rely on it: 'q' and 'e' add nothing, and 'n' reads it as
    // "yes".
    const std::string word = index < words.size() ? words[index] : "";
    switch (form) {
      case 'q':
        note += word.empty() ? "" : Quoted(word);
        break;
      case 'p':
        note += ParagraphLabel(word);
        break;
      case 'l':
        note += SpacingText(word);
        break;
      case 'u':
        // ChineseWord does not search the underline aliases, so underline styles need a form of
        // their own.
        note += ChineseName(Canonical(word, kUnderlineAliases), kUnderlineAliases);
        break;
      case 'c':
        note += ChineseWord(word);
        break;
      case 's':
        note += ShapeLabel(word);
        break;
      case 'e':
        note += word.empty() ? "" : Quoted(EffectName(word));
        break;
      case 'n':
        // Negating "no" asks for the property, so it reads 应; "yes" or a word left out reads 不应.
        // "not text 普通文字 emphasis no" thus ends in 应加着重号.
        note += EqualsNoCase(word, "no") ? "应" : "不应";
        break;
      case 'r': {  // a percentage
        // Drops the sign before adding one, so that "150" and "150%" both read "150%".
        const std::string number = word.ends_with('%') ? word.substr(0, word.size() - 1) : word;
        note += NumberText(textnum::LeadingNumber(number)) + "%";
        break;
      }
      default:
        note += word;
    }
  }
  return note;
}

// The pointer returned leads into the constant table and stays valid, and it alone says whether a
// row fit. `why` can still carry the reason of a row tried before the one that matched: "page size
// 21cm 29.7cm" is first tried as the name of a paper.
const CheckKind* MatchCheck(Words* words, std::string* why) {
  why->clear();
  // One slot per word, shared by the rows as they are tried; Match indexes it by word position and
  // does not resize it.
  std::vector<WordValue> values(words->size());
  // Each row's syntax split once, for every check of every list.
  static const std::vector<std::vector<Token>> kTokens = [] {
    // Built in the table's order, because the loop below pairs the two by index. As a local static
    // it is made on the first call, once even if several threads arrive together.
    std::vector<std::vector<Token>> all;
    for (const CheckKind& kind : kKinds) all.push_back(Tokens(kind.syntax));
    return all;
  }();
  for (std::size_t row = 0; row < kKinds.size(); ++row) {
    const CheckKind& kind = kKinds[row];
    const std::vector<Token>& tokens = kTokens[row];
    // Passes over rows with another keyword before the recursive match begins. This relies on the
    // first token of each row being a fixed word. A line without words is skipped at every row and
    // ends in the general message.
    if (words->empty() || !FitsLiteral(tokens[0].text, (*words)[0])) continue;
    std::string reason;
    if (Match(tokens, 0, *words, 0, &reason, &values)) {
      // The Words are changed at this point and nowhere earlier, so a line that fits no row keeps
      // its values as they were.
      words->SetValues(std::move(values));
      return &kind;
    }
    // The first reason found is kept and the search goes on, since a later row may still fit. For
    // "text 标题 spacing expanded 2" the row with "normal" gives no reason, and the next one
    // explains that the distance needs a unit.
    if (why->empty()) *why = reason;
  }
  // No row fit and no placeholder had anything specific to say, as with an unknown keyword or a
  // wrong number of words.
  if (why->empty()) *why = "无法识别的检查项";
  return nullptr;
}

}  // namespace pingfen::office
