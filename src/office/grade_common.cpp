// The values checks name and the texts notes say, shared by the families.
#include "office/grade_common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

using textnum::EqualsNoCase;

std::string Quoted(const std::string& text) { return "“" + text + "”"; }

const char* KindName(Kind kind, bool odf) {
  switch (kind) {
    case Kind::kText:
      return odf ? "文本文档" : "Word文档";
    case Kind::kSpreadsheet:
      return odf ? "电子表格" : "Excel工作簿";
    case Kind::kPresentation:
      return odf ? "演示文稿" : "PowerPoint演示文稿";
    default:
      return "文档";
  }
}

// The bound itself counts as equal, and a NaN on either side never does.
bool NearlyEqual(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// Numbers are equal as a spreadsheet shows them at its full precision of 15
// significant digits: whole numbers exactly (a phone number one digit off is
// another number), 0.1 + 0.2 as 0.3.
bool SameNumber(double have, double want) {
  // Both values are rounded by printing and reading them back, then compared exactly:
  // 0.30000000000000004 prints as 0.3, while 13800000001 and 13800000002 keep all their digits and
  // differ. The longest %.15g text, with sign, point and exponent, is well under 40 bytes.
  char a[40], b[40];
  std::snprintf(a, sizeof a, "%.15g", have);
  std::snprintf(b, sizeof b, "%.15g", want);
  return std::strtod(a, nullptr) == std::strtod(b, nullptr);
}

std::string NumberText(double value) { return textnum::DoubleText(value); }

// --- values named in checks ---------------------------------------------------

std::string Canonical(const std::string& word,
                      const std::vector<std::pair<const char*, const char*>>& aliases) {
  // A word that matches no alias is returned in lower case, so canonical values need no entry of
  // their own: "Center" gives "center" just as 居中 does. A misspelt word also comes back, and then
  // equals no stored value.
  for (const auto& [alias, canonical] : aliases) {
    if (EqualsNoCase(word, alias)) return canonical;
  }
  return textnum::ToLowerAscii(word);
}

const Aliases kAlignAliases = {
    {"左对齐", "left"}, {"居中", "center"}, {"右对齐", "right"}, {"两端对齐", "justify"}};
// The wording here is separate from the aliases: center is 居中对齐 in this map but 居中 through
// ChineseName.
const std::map<std::string, std::string> kAlignNames = {
    {"left", "左对齐"}, {"center", "居中对齐"}, {"right", "右对齐"}, {"justify", "两端对齐"}};

// Each Chinese name stands before its English twin because ChineseName takes the first match;
// swapping them would put "Title Slide" into Chinese notes.
const Aliases kLayoutAliases = {{"标题幻灯片", "title"},
                                {"Title Slide", "title"},
                                {"标题和内容", "title-content"},
                                {"Title and Content", "title-content"},
                                {"两栏内容", "two-content"},
                                {"Two Content", "two-content"},
                                {"仅标题", "title-only"},
                                {"Title Only", "title-only"},
                                {"空白", "blank"},
                                {"节标题", "section"},
                                {"Section Header", "section"},
                                {"比较", "comparison"}};

const Aliases kChartAliases = {{"柱形图", "column"},   {"条形图", "bar"},    {"折线图", "line"},
                               {"饼图", "pie"},        {"面积图", "area"},   {"散点图", "scatter"},
                               {"圆环图", "doughnut"}, {"雷达图", "radar"},  {"气泡图", "bubble"},
                               {"股价图", "stock"},    {"曲面图", "surface"}};

// The first alias of an effect is the name PowerPoint's Chinese interface
// shows, used in notes.
const Aliases kTransitionAliases = {
    {"淡出", "fade"},       {"推进", "push"},          {"擦除", "wipe"},
    {"分割", "split"},      {"溶解", "dissolve"},      {"覆盖", "cover"},
    {"随机", "random"},     {"切出", "cut"},           {"缩放", "zoom"},
    {"圆形", "circle"},     {"揭开", "uncover"},       {"百叶窗", "blinds"},
    {"棋盘", "checker"},    {"梳理", "comb"},          {"菱形", "diamond"},
    {"加号", "plus"},       {"随机线条", "randombar"}, {"阶梯状", "strips"},
    {"楔入", "wedge"},      {"轮辐", "wheel"},         {"新闻快报", "newsflash"},
    {"形状", "shape"},      {"涟漪", "ripple"},        {"蜂巢", "honeycomb"},
    {"闪耀", "glitter"},    {"旋涡", "vortex"},        {"粉碎", "shred"},
    {"切换", "switch"},     {"翻转", "flip"},          {"库", "gallery"},
    {"立方体", "cube"},     {"门", "doors"},           {"框", "box"},
    {"窗口", "window"},     {"平移", "pan"},           {"闪光", "flash"},
    {"传送带", "conveyor"}, {"摩天轮", "ferris"},      {"飞过", "flythrough"},
    {"棱镜", "prism"},      {"显示", "reveal"},        {"时钟", "wheelreverse"}};

// The Chinese name of a canonical value: its first alias, else the value.
std::string ChineseName(const std::string& canonical,
                        const std::vector<std::pair<const char*, const char*>>& aliases) {
  // Searches the table from value to alias, so entry order decides the result. A value without an
  // alias is shown as it is.
  for (const auto& [alias, value] : aliases) {
    if (EqualsNoCase(canonical, value)) return alias;
  }
  return canonical;
}

namespace {

// Font names and their Chinese names as Office shows them.
const Aliases kFontAliases = {{"SimHei", "黑体"},
                              {"SimSun", "宋体"},
                              {"KaiTi", "楷体"},
                              {"FangSong", "仿宋"},
                              {"Microsoft YaHei", "微软雅黑"},
                              {"KaiTi_GB2312", "楷体"},
                              {"FangSong_GB2312", "仿宋"},
                              {"NSimSun", "新宋体"},
                              {"LiSu", "隶书"},
                              {"YouYuan", "幼圆"}};

}  // namespace

std::string LinkTargetKey(std::string target) {
  // Blanks go first, or a blank after the "/" would hide it from the loop below, which drops every
  // trailing slash.
  target = textnum::Trim(target);
  while (!target.empty() && target.back() == '/') target.pop_back();
  const std::size_t scheme = target.find("://");
  const std::size_t host_end = scheme == std::string::npos ? 0 : target.find('/', scheme + 3);
  const std::size_t lower_end = scheme == std::string::npos     ? 0
                                : host_end == std::string::npos ? target.size()
                                                                : host_end;
  return textnum::ToLowerAscii(target.substr(0, lower_end)) + target.substr(lower_end);
}

std::string FontKey(const std::string& font) {
  // The Chinese name is the key. KaiTi and KaiTi_GB2312 both give 楷体 and so count as one font,
  // while SimSun and NSimSun stay apart. A name already in Chinese matches no Latin entry and
  // passes through unchanged, which yields the same key.
  for (const auto& [latin, chinese] : kFontAliases) {
    if (EqualsNoCase(font, latin)) return chinese;
  }
  return textnum::ToLowerAscii(font);
}

namespace {

// Built-in paragraph styles by every name they go by: Word's own (kept in
// English whatever language shows them), its Chinese interface's, and
// LibreOffice's. Names are compared without case, blanks, "_" and "-".
const std::vector<std::pair<const char*, std::vector<const char*>>> kBuiltInStyles = {
    {"normal",
     {"normal", "正文", "standard", "defaultparagraphstyle", "默认段落样式", "defaultstyle",
      "默认样式"}},
    {"title", {"title", "标题"}},
    {"subtitle", {"subtitle", "副标题"}},
    {"bodytext", {"bodytext", "正文文本", "textbody", "正文文字"}},
    {"bodytextindent", {"bodytextindent", "正文文本缩进", "textbodyindent"}},
    {"bodytextfirstindent", {"bodytextfirstindent", "正文首行缩进", "firstlineindent"}},
    {"listparagraph", {"listparagraph", "列表段落"}},
    {"quote", {"quote", "引用", "quotations"}},
    {"intensequote", {"intensequote", "明显引用"}},
    {"header", {"header", "页眉"}},
    {"footer", {"footer", "页脚"}},
    {"caption", {"caption", "题注"}},
    {"nospacing", {"nospacing", "无间隔"}},
    {"plaintext", {"plaintext", "纯文本"}},
    {"footnotetext", {"footnotetext", "脚注文本", "footnote"}},
    {"endnotetext", {"endnotetext", "尾注文本", "endnote"}},
    {"tablecontents", {"tablecontents", "表格内容"}},
    {"list", {"list", "列表"}},
    {"listbullet", {"listbullet", "列表项目符号"}},
    {"listnumber", {"listnumber", "列表编号"}},
    {"normalweb", {"normal(web)", "普通(网站)", "普通（网站）"}},
};

}  // namespace

// "Heading 1", "heading1", "标题 1", "Text body" and "正文文本" come to one key
// each; a style of the author's own keeps its name.
std::string StyleKey(const std::string& name) {
  std::string key;
  // Works byte by byte, which is sound for UTF-8 Chinese names: the dropped characters are ASCII
  // and never occur inside a multi-byte character.
  for (char c : textnum::ToLowerAscii(name)) {
    if (c != ' ' && c != '_' && c != '-') key += c;
  }
  // Numbered headings and contents levels are settled before the table. "标题 1" has become "标题1"
  // and gives "heading1"; "目录 2" gives "toc2".
  for (const char* heading : {"heading", "标题", "contents", "toc", "目录"}) {
    const std::string prefix = heading;
    // At least one digit and nothing but digits must follow the prefix. So 标题 alone goes on to the
    // table, where it means title, and "heading1a" stays a style of its own.
    if (key.size() > prefix.size() && key.rfind(prefix, 0) == 0 &&
        std::all_of(key.begin() + static_cast<std::ptrdiff_t>(prefix.size()), key.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
      const bool toc = prefix == "contents" || prefix == "toc" || prefix == "目录";
      return (toc ? "toc" : "heading") + key.substr(prefix.size());
    }
  }
  // Aliases are compared with the stripped, lower-case key, so a new entry must be written without
  // blanks, "_", "-" or capitals, or it never matches.
  for (const auto& [identity, names] : kBuiltInStyles) {
    for (const char* alias : names) {
      if (key == alias) return identity;
    }
  }
  // Custom names are returned in stripped form too, so "My Style" and "my_style" share the key
  // "mystyle".
  return key;
}

// Length words: "2cm" -> points; "2ch" -> characters (second = true).
std::pair<double, bool> LengthWord(const std::string& word) {
  const std::string lower = textnum::ToLowerAscii(word);
  // Characters have no fixed length in points, so "ch" is split off before the conversion: "2ch"
  // gives {2, true}. A word LengthPoints cannot read becomes 0 points.
  if (lower.ends_with("ch")) return {textnum::LeadingNumber(lower), true};
  return {LengthPoints(lower).value_or(0), false};
}

std::string LengthText(const std::string& word) {
  const std::string lower = textnum::ToLowerAscii(word);
  // The number is printed anew and the unit translated, so "2.50CM" reads 2.5厘米. A word with no
  // known unit is returned as written.
  const double number = textnum::LeadingNumber(lower);
  if (lower.ends_with("ch")) return NumberText(number) + "字符";
  if (lower.ends_with("cm")) return NumberText(number) + "厘米";
  if (lower.ends_with("mm")) return NumberText(number) + "毫米";
  if (lower.ends_with("pt")) return NumberText(number) + "磅";
  if (lower.ends_with("in")) return NumberText(number) + "英寸";
  return word;
}

std::optional<CellRange> ChartBox(const Chart& chart) {
  std::optional<CellRange> box;
  for (const auto& ref : chart.ranges) {
    // The last "!" is the separator, as a quoted sheet name may contain one itself.
    // "Sheet1!$B$2:$B$5" becomes "B2:B5" once the "$" signs are gone.
    const std::size_t bang = ref.rfind('!');
    std::string cells = bang == std::string::npos ? ref : ref.substr(bang + 1);
    cells.erase(std::remove(cells.begin(), cells.end(), '$'), cells.end());
    const auto range = RangeAddress(cells);
    // A reference that does not parse is skipped and the others still count; if none parses, the
    // result is nullopt.
    if (!range) continue;
    if (!box) {
      box = range;
      continue;
    }
    // Grows the box to cover both ranges: A2:A5 and C1:C5 give A1:C5, which takes in column B
    // although no reference names it.
    box->first_row = std::min(box->first_row, range->first_row);
    box->first_column = std::min(box->first_column, range->first_column);
    box->last_row = std::max(box->last_row, range->last_row);
    box->last_column = std::max(box->last_column, range->last_column);
  }
  return box;
}

// --- one family of checks each -------------------------------------------------

}  // namespace pingfen::office
