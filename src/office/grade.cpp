#include "office/grade.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "office/formula.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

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

bool NearlyEqual(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// Numbers are equal as a spreadsheet shows them at its full precision of 15
// significant digits: whole numbers exactly (a phone number one digit off is
// another number), 0.1 + 0.2 as 0.3.
bool SameNumber(double have, double want) {
  char a[40], b[40];
  std::snprintf(a, sizeof a, "%.15g", have);
  std::snprintf(b, sizeof b, "%.15g", want);
  return std::strtod(a, nullptr) == std::strtod(b, nullptr);
}

std::string NumberText(double value) { return textnum::DoubleText(value); }

// --- values named in checks ---------------------------------------------------

std::string Canonical(const std::string& word,
                      const std::vector<std::pair<const char*, const char*>>& aliases) {
  for (const auto& [alias, canonical] : aliases) {
    if (EqualsNoCase(word, alias)) return canonical;
  }
  return textnum::ToLowerAscii(word);
}

const std::vector<std::pair<const char*, const char*>> kAlignAliases = {
    {"左对齐", "left"}, {"居中", "center"}, {"右对齐", "right"}, {"两端对齐", "justify"}};
const std::map<std::string, std::string> kAlignNames = {
    {"left", "左对齐"}, {"center", "居中对齐"}, {"right", "右对齐"}, {"justify", "两端对齐"}};

const std::vector<std::pair<const char*, const char*>> kLayoutAliases = {
    {"标题幻灯片", "title"},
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

const std::vector<std::pair<const char*, const char*>> kChartAliases = {
    {"柱形图", "column"}, {"条形图", "bar"},     {"折线图", "line"},     {"饼图", "pie"},
    {"面积图", "area"},   {"散点图", "scatter"}, {"圆环图", "doughnut"}, {"雷达图", "radar"},
    {"气泡图", "bubble"}, {"股价图", "stock"},   {"曲面图", "surface"}};

// The first alias of an effect is the name PowerPoint's Chinese interface
// shows, used in notes.
const std::vector<std::pair<const char*, const char*>> kTransitionAliases = {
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
  for (const auto& [alias, value] : aliases) {
    if (EqualsNoCase(canonical, value)) return alias;
  }
  return canonical;
}

// Font names and their Chinese names as Office shows them.
const std::vector<std::pair<const char*, const char*>> kFontAliases = {
    {"SimHei", "黑体"},
    {"SimSun", "宋体"},
    {"KaiTi", "楷体"},
    {"FangSong", "仿宋"},
    {"Microsoft YaHei", "微软雅黑"},
    {"KaiTi_GB2312", "楷体"},
    {"FangSong_GB2312", "仿宋"},
    {"NSimSun", "新宋体"},
    {"LiSu", "隶书"},
    {"YouYuan", "幼圆"}};

std::string FontKey(const std::string& font) {
  for (const auto& [latin, chinese] : kFontAliases) {
    if (EqualsNoCase(font, latin)) return chinese;
  }
  return textnum::ToLowerAscii(font);
}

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

// "Heading 1", "heading1", "标题 1", "Text body" and "正文文本" come to one key
// each; a style of the author's own keeps its name.
std::string StyleKey(const std::string& name) {
  std::string key;
  for (char c : textnum::ToLowerAscii(name)) {
    if (c != ' ' && c != '_' && c != '-') key += c;
  }
  for (const char* heading : {"heading", "标题", "contents", "toc", "目录"}) {
    const std::string prefix = heading;
    if (key.size() > prefix.size() && key.rfind(prefix, 0) == 0 &&
        std::all_of(key.begin() + static_cast<std::ptrdiff_t>(prefix.size()), key.end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
      const bool toc = prefix == "contents" || prefix == "toc" || prefix == "目录";
      return (toc ? "toc" : "heading") + key.substr(prefix.size());
    }
  }
  for (const auto& [identity, names] : kBuiltInStyles) {
    for (const char* alias : names) {
      if (key == alias) return identity;
    }
  }
  return key;
}

// Length words: "2cm" -> points; "2ch" -> characters (second = true).
std::pair<double, bool> LengthWord(const std::string& word) {
  const std::string lower = textnum::ToLowerAscii(word);
  if (lower.ends_with("ch")) return {textnum::LeadingNumber(lower), true};
  return {LengthPoints(lower).value_or(0), false};
}

std::string LengthText(const std::string& word) {
  const std::string lower = textnum::ToLowerAscii(word);
  const double number = textnum::LeadingNumber(lower);
  if (lower.ends_with("ch")) return NumberText(number) + "字符";
  if (lower.ends_with("cm")) return NumberText(number) + "厘米";
  if (lower.ends_with("mm")) return NumberText(number) + "毫米";
  if (lower.ends_with("pt")) return NumberText(number) + "磅";
  if (lower.ends_with("in")) return NumberText(number) + "英寸";
  return word;
}

// --- one family of checks each -------------------------------------------------

class Grader {
 public:
  explicit Grader(const LoadedDocument& doc) : doc_(doc) {}

  // "" when the check passes, otherwise the note.
  std::string Run(const std::vector<std::string>& w) {
    const std::string& head = w[0];
    if (EqualsNoCase(head, "exists")) return "";
    if (CheckFamily(head) != doc_.kind) {
      return "评分约定有误：检查项“" + head + "”不适用于" +
             KindName(doc_.kind, doc_.format == Format::kOdf);
    }
    switch (doc_.kind) {
      case Kind::kText:
        return Text(w);
      case Kind::kSpreadsheet:
        return Spreadsheet(w);
      case Kind::kPresentation:
        return Slides(w);
      default:
        return "文档无法检查";
    }
  }

 private:
  // --- text documents ---
  std::string Text(const std::vector<std::string>& w) {
    const TextDocument& d = doc_.text;
    const std::string& head = w[0];
    if (EqualsNoCase(head, "contains")) {
      for (const auto& p : d.paragraphs) {
        if (p.text.find(w[1]) != std::string::npos) return "";
      }
      return "文档中没有文字" + Quoted(w[1]);
    }
    if (EqualsNoCase(head, "header") || EqualsNoCase(head, "footer")) {
      const bool header = EqualsNoCase(head, "header");
      const std::string& text = header ? d.header : d.footer;
      if (text.find(w[1]) != std::string::npos) return "";
      return std::string(header ? "页眉" : "页脚") + "中没有" + Quoted(w[1]);
    }
    if (EqualsNoCase(head, "picture")) {
      const int want = w.size() > 1 ? std::stoi(w[1]) : 1;
      if (d.pictures >= want) return "";
      return want == 1 ? "文档中没有插入图片" : "文档中的图片少于" + w[1] + "张";
    }
    if (EqualsNoCase(head, "table")) return Table(w);
    if (EqualsNoCase(head, "page")) return Page(w);
    if (EqualsNoCase(head, "text")) return RunCheck(w);
    return ParagraphCheck(w);
  }

  std::string Table(const std::vector<std::string>& w) {
    const std::size_t index = static_cast<std::size_t>(std::stoi(w[1]));
    const std::string name = "第" + w[1] + "个表格";
    if (index > doc_.text.tables.size()) return "文档中没有" + name;
    const auto& table = doc_.text.tables[index - 1];
    if (EqualsNoCase(w[2], "rows")) {
      return static_cast<int>(table.rows.size()) == std::stoi(w[3]) ? ""
                                                                    : name + "不是" + w[3] + "行";
    }
    if (EqualsNoCase(w[2], "columns")) {
      return table.columns == std::stoi(w[3]) ? "" : name + "不是" + w[3] + "列";
    }
    const std::size_t row = static_cast<std::size_t>(std::stoi(w[3]));
    const std::size_t column = static_cast<std::size_t>(std::stoi(w[4]));
    const std::string where = name + "第" + w[3] + "行第" + w[4] + "列";
    if (row > table.rows.size() || column > table.rows[row - 1].size())
      return name + "中没有" + "第" + w[3] + "行第" + w[4] + "列";
    return textnum::Trim(table.rows[row - 1][column - 1]) == textnum::Trim(w[5])
               ? ""
               : where + "的内容不是" + Quoted(w[5]);
  }

  std::string Page(const std::vector<std::string>& w) {
    const PageSetup& page = doc_.text.page;
    if (EqualsNoCase(w[1], "orientation")) {
      const bool landscape = EqualsNoCase(w[2], "landscape") || w[2] == "横向";
      return page.landscape.value_or(false) == landscape
                 ? ""
                 : std::string("纸张方向不是") + (landscape ? "横向" : "纵向");
    }
    if (EqualsNoCase(w[1], "size")) {
      double short_pt = 0, long_pt = 0;
      std::string name = w[2];
      if (w.size() == 4) {
        short_pt = LengthWord(w[2]).first;
        long_pt = LengthWord(w[3]).first;
        name = LengthText(w[2]) + "×" + LengthText(w[3]);
      } else {
        const auto size = PaperSizeMm(w[2]);  // the notation admits only known names
        short_pt = size->first * kPointsPerCm / 10;
        long_pt = size->second * kPointsPerCm / 10;
      }
      if (short_pt > long_pt) std::swap(short_pt, long_pt);
      if (page.width_pt && page.height_pt) {
        const double a = std::min(*page.width_pt, *page.height_pt);
        const double b = std::max(*page.width_pt, *page.height_pt);
        if (NearlyEqual(a, short_pt, 2) && NearlyEqual(b, long_pt, 2)) return "";
      }
      return "纸张大小不是" + name;
    }
    static const std::map<std::string, std::pair<const char*, std::optional<double> PageSetup::*>>
        kMargins = {{"margin-top", {"上", &PageSetup::top_pt}},
                    {"margin-bottom", {"下", &PageSetup::bottom_pt}},
                    {"margin-left", {"左", &PageSetup::left_pt}},
                    {"margin-right", {"右", &PageSetup::right_pt}}};
    const auto& [side, member] = kMargins.at(textnum::ToLowerAscii(w[1]));
    const auto& actual = page.*member;
    if (actual && NearlyEqual(*actual, LengthWord(w[2]).first, 0.6)) return "";
    return std::string(side) + "页边距不是" + LengthText(w[2]);
  }

  // The paragraph a selector names: the Nth paragraph with text outside
  // tables, or the first paragraph holding the text.
  const Paragraph* Select(const std::string& selector, std::string* label) {
    const bool numbered =
        !selector.empty() &&
        std::all_of(selector.begin(), selector.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (numbered) {
      *label = "第" + selector + "段";
      std::size_t want = 0;
      const char* end = selector.data() + selector.size();
      // A number too large to read names a paragraph no document has.
      if (std::from_chars(selector.data(), end, want).ptr != end) return nullptr;
      std::size_t seen = 0;
      for (const auto& p : doc_.text.paragraphs) {
        if (p.in_table || p.in_frame || textnum::Trim(p.text).empty()) continue;
        if (++seen == want) return &p;
      }
      return nullptr;
    }
    *label = Quoted(selector) + "所在段落";
    for (const auto& p : doc_.text.paragraphs) {
      if (p.text.find(selector) != std::string::npos) return &p;
    }
    return nullptr;
  }

  std::string ParagraphCheck(const std::vector<std::string>& w) {
    std::string label;
    const Paragraph* p = Select(w[1], &label);
    if (!p) {
      return label.rfind("第", 0) == 0 ? "文档中没有" + label : "文档中没有文字" + Quoted(w[1]);
    }
    const std::string prop = textnum::ToLowerAscii(w[2]);
    const ParagraphFormat& f = p->format;
    if (prop == "text") {
      return textnum::Trim(p->text) == textnum::Trim(w[3]) ? ""
                                                           : label + "的文字不是" + Quoted(w[3]);
    }
    if (prop == "style") {
      return StyleKey(p->style) == StyleKey(w[3]) ? "" : label + "没有应用样式" + Quoted(w[3]);
    }
    if (prop == "align") {
      const std::string want = Canonical(w[3], kAlignAliases);
      return f.align.value_or("left") == want ? "" : label + "不是" + kAlignNames.at(want);
    }
    if (prop == "line-spacing") {
      if (textnum::IsNumeric(w[3])) {
        const double want = textnum::LeadingNumber(w[3]);
        const double have = f.line_pt ? -1 : f.line_multiple.value_or(1);
        return NearlyEqual(have, want, 0.01) ? "" : label + "的行距不是" + NumberText(want) + "倍";
      }
      const double want = LengthWord(w[3]).first;
      return f.line_pt && NearlyEqual(*f.line_pt, want, 0.6)
                 ? ""
                 : label + "的行距不是" + LengthText(w[3]);
    }
    static const std::map<std::string, const char*> kNames = {
        {"indent-left", "左缩进"}, {"indent-right", "右缩进"},   {"indent-first", "首行缩进"},
        {"hanging", "悬挂缩进"},   {"space-before", "段前间距"}, {"space-after", "段后间距"}};
    const auto [want, in_chars] = LengthWord(w[3]);
    const std::string note = label + "的" + kNames.at(prop) + "不是" + LengthText(w[3]);
    if (prop == "indent-first" || prop == "hanging") {
      const double sign = prop == "hanging" ? -1 : 1;
      const double size = p->font_size_pt > 0 ? p->font_size_pt : 10.5;
      if (in_chars) {
        double have = 0;
        if (f.first_line_chars) {
          have = *f.first_line_chars;
        } else {
          have = f.first_line_pt.value_or(0) / size;
        }
        return NearlyEqual(have * sign, want, 0.1) ? "" : note;
      }
      double have = f.first_line_pt.value_or(0);
      if (f.first_line_chars && *f.first_line_chars != 0) have = *f.first_line_chars * size;
      return NearlyEqual(have * sign, want, 0.6) ? "" : note;
    }
    std::optional<double> have;
    if (prop == "indent-left") have = f.indent_left_pt;
    if (prop == "indent-right") have = f.indent_right_pt;
    if (prop == "space-before") have = f.before_pt;
    if (prop == "space-after") have = f.after_pt;
    double actual = have.value_or(0);
    double expected = want;
    if (in_chars) expected *= p->font_size_pt > 0 ? p->font_size_pt : 10.5;
    return NearlyEqual(actual, expected, 0.6) ? "" : note;
  }

  // Some occurrence of the text has the property in every run it covers.
  std::string RunCheck(const std::vector<std::string>& w) {
    const std::string& text = w[1];
    const std::string prop = textnum::ToLowerAscii(w[2]);
    const bool want_yes = w.size() < 4 || EqualsNoCase(w[3], "yes");
    auto holds = [&](const RunFormat& f) {
      if (prop == "bold") return f.bold.value_or(false) == want_yes;
      if (prop == "italic") return f.italic.value_or(false) == want_yes;
      if (prop == "underline") return f.underline.value_or(false) == want_yes;
      if (prop == "size")
        return f.size_pt && NearlyEqual(*f.size_pt, textnum::LeadingNumber(w[3]), 0.05);
      return f.color.value_or("000000") == *ColorHex(w[3]);
    };
    // A font is judged character by character: each shows in the font of
    // its script (blanks show in none).
    const std::string want_font = prop == "font" ? FontKey(w[3]) : "";
    auto font_holds = [&](const office::Run& run, std::size_t from, std::size_t to) {
      for (std::size_t at = from; at < to;) {
        const char32_t c = NextCodePoint(run.text, at);
        if (c == ' ' || c == '\t' || c == '\n' || c == 0x3000 || c == 0xA0) continue;
        const auto& font =
            run.format.fonts[static_cast<int>(ScriptOf(c, run.format.east_asian_hint))];
        if (!font || FontKey(*font) != want_font) return false;
      }
      return true;
    };
    bool found = false;
    for (const auto& p : doc_.text.paragraphs) {
      for (std::size_t at = p.text.find(text); at != std::string::npos && !text.empty();
           at = p.text.find(text, at + 1)) {
        found = true;
        bool all = true;
        std::size_t start = 0;
        for (const office::Run& run : p.runs) {
          const std::size_t end = start + run.text.size();
          if (end > at && start < at + text.size() && !run.text.empty()) {
            if (prop == "font") {
              all = all && font_holds(run, std::max(at, start) - start,
                                      std::min(at + text.size(), end) - start);
            } else {
              all = all && holds(run.format);
            }
          }
          start = end;
        }
        if (all) return "";
      }
    }
    if (!found) return "文档中没有文字" + Quoted(text);
    const std::string q = Quoted(text);
    if (prop == "bold") return want_yes ? q + "没有加粗" : q + "不应加粗";
    if (prop == "italic") return want_yes ? q + "没有设置为倾斜" : q + "不应倾斜";
    if (prop == "underline") return want_yes ? q + "没有加下划线" : q + "不应加下划线";
    if (prop == "size") return q + "的字号不是" + w[3] + "磅";
    if (prop == "color") return q + "的颜色不是" + *ColorHex(w[3]);
    return q + "的字体不是" + w[3];
  }

  // --- spreadsheets ---
  // The sheet a reference names ("'Sheet 1'!A1", "预算!B2", "B2" for the
  // first sheet), the rest after "!", and the sheet's name for notes ("" when
  // the reference names none).
  const Sheet* SheetOf(const std::string& word, std::string* rest, std::string* named) {
    const std::size_t bang = word.rfind('!');
    *rest = bang == std::string::npos ? word : word.substr(bang + 1);
    named->clear();
    const auto& sheets = doc_.workbook.sheets;
    if (bang == std::string::npos) return sheets.empty() ? nullptr : &sheets.front();
    *named = SheetName(word.substr(0, bang));
    for (const auto& sheet : sheets) {
      if (EqualsNoCase(sheet.name, *named)) return &sheet;
    }
    return nullptr;
  }

  std::string Spreadsheet(const std::vector<std::string>& w) {
    const auto& sheets = doc_.workbook.sheets;
    const std::string head = textnum::ToLowerAscii(w[0]);
    if (head == "sheet") {
      if (w.size() == 2) {
        for (const auto& sheet : sheets) {
          if (sheet.name == w[1]) return "";
        }
        return "工作簿中没有名为" + Quoted(w[1]) + "的工作表";
      }
      const std::size_t index = static_cast<std::size_t>(std::stoi(w[1]));
      if (index > sheets.size()) return "工作簿中没有第" + w[1] + "个工作表";
      return sheets[index - 1].name == w[3] ? ""
                                            : "第" + w[1] + "个工作表的名称不是" + Quoted(w[3]);
    }
    if (head == "chart") return ChartCheck(w);
    std::string rest, named;
    const Sheet* sheet = SheetOf(w[1], &rest, &named);
    if (!sheet) return "工作簿中没有工作表" + Quoted(named);
    // A note names the sheet when the check does.
    const std::string where = named.empty() ? "" : "工作表" + Quoted(sheet->name) + "中";
    if (head == "cell") {
      const auto [row, column] = *CellAddress(rest);
      const std::string name = where + "单元格" + CellName(row, column);
      const Cell* cell = sheet->Find(row, column);
      const std::string prop = textnum::ToLowerAscii(w[2]);
      if (prop == "formula") {
        if (!cell || cell->formula.empty()) return name + "中没有公式";
        return NormalizeFormula(cell->formula, sheet->name) == NormalizeFormula(w[3], sheet->name)
                   ? ""
                   : name + "的公式不是" + (w[3].rfind("=", 0) == 0 ? "" : "=") + w[3];
      }
      if (prop == "format") {
        const std::string have = cell ? cell->format : "General";
        return FormatKey(have) == FormatKey(w[3]) ? "" : name + "的数字格式不是" + w[3];
      }
      if (!cell) return name + "的值不是" + w[3];
      if (textnum::IsNumeric(w[3]) && cell->number) {
        return SameNumber(*cell->number, textnum::LeadingNumber(w[3])) ? ""
                                                                       : name + "的值不是" + w[3];
      }
      return textnum::Trim(cell->text) == textnum::Trim(w[3]) ? "" : name + "的值不是" + w[3];
    }
    if (head == "merged") {
      const CellRange range = *RangeAddress(rest);
      for (const auto& merged : sheet->merged) {
        if (merged == range) return "";
      }
      return where + "单元格" + RangeName(range) + "没有合并";
    }
    if (head == "column") {
      const int column = CellAddress(rest + "1")->second;
      const std::string want = w[3];
      auto it = sheet->column_widths.find(column);
      const double have =
          it != sheet->column_widths.end() ? it->second : sheet->default_column_width;
      if (NearlyEqual(have, textnum::LeadingNumber(want), 0.75)) return "";
      return where + ColumnName(column) + "列的列宽不是" + want;
    }
    const std::string unsorted = Sorted(*sheet, rest, w);
    return unsorted.empty() ? "" : where + unsorted;
  }

  static std::string FormatKey(const std::string& code) {
    std::string key;
    for (char c : textnum::ToLowerAscii(code)) {
      if (c != '"' && c != '\\') key += c;
    }
    return key == "general" || key == "standard" ? "general" : key;
  }

  std::string Sorted(const Sheet& sheet, const std::string& range_word,
                     const std::vector<std::string>& w) {
    const CellRange range = *RangeAddress(range_word);
    int column = range.first_column;
    bool descending = false;
    for (std::size_t i = 3; i < w.size(); ++i) {
      if (EqualsNoCase(w[i], "descending"))
        descending = true;
      else if (!EqualsNoCase(w[i], "ascending"))
        column = CellAddress(w[i] + "1")->second;
    }
    const std::string note = "区域" + RangeName(range) + "没有按" + ColumnName(column) + "列" +
                             (descending ? "降序" : "升序") + "排序";
    std::vector<const Cell*> cells;
    bool all_numbers = true;
    for (int row = range.first_row; row <= range.last_row; ++row) {
      const Cell* cell = sheet.Find(row, column);
      if (!cell) continue;
      all_numbers = all_numbers && cell->number.has_value();
      cells.push_back(cell);
    }
    if (cells.size() < 2) return note;
    for (std::size_t i = 1; i < cells.size(); ++i) {
      const Cell& a = *cells[i - 1];
      const Cell& b = *cells[i];
      const bool in_order = all_numbers
                                ? (descending ? *a.number >= *b.number : *a.number <= *b.number)
                                : (descending ? a.text >= b.text : a.text <= b.text);
      if (!in_order) return note;
    }
    return "";
  }

  std::string ChartCheck(const std::vector<std::string>& w) {
    const std::string type = Canonical(w[1], kChartAliases);
    std::optional<CellRange> want;
    std::string want_sheet;
    if (w.size() == 3) {
      const std::size_t bang = w[2].rfind('!');
      want = RangeAddress(bang == std::string::npos ? w[2] : w[2].substr(bang + 1));
      if (bang != std::string::npos) want_sheet = w[2].substr(0, bang);
    }
    bool any = false;
    for (const auto& sheet : doc_.workbook.sheets) {
      for (const auto& chart : sheet.charts) {
        any = true;
        if (chart.type != type) continue;
        if (!want) return "";
        std::optional<CellRange> box;
        for (const auto& ref : chart.ranges) {
          const std::size_t bang = ref.rfind('!');
          std::string cells = bang == std::string::npos ? ref : ref.substr(bang + 1);
          cells.erase(std::remove(cells.begin(), cells.end(), '$'), cells.end());
          auto range = RangeAddress(cells);
          if (!range) continue;
          if (!box) {
            box = range;
          } else {
            box->first_row = std::min(box->first_row, range->first_row);
            box->first_column = std::min(box->first_column, range->first_column);
            box->last_row = std::max(box->last_row, range->last_row);
            box->last_column = std::max(box->last_column, range->last_column);
          }
        }
        if (box && *box == *want) return "";
      }
    }
    if (!any) return "工作簿中没有图表";
    const std::string kind = ChineseName(type, kChartAliases);
    return want ? "没有基于" + RangeName(*want) + "的" + kind : "图表不是" + kind;
  }

  // --- presentations ---
  std::string Slides(const std::vector<std::string>& w) {
    const auto& slides = doc_.presentation.slides;
    if (EqualsNoCase(w[0], "slides")) {
      return static_cast<int>(slides.size()) == std::stoi(w[1])
                 ? ""
                 : "演示文稿不是" + w[1] + "张幻灯片";
    }
    const std::size_t index = static_cast<std::size_t>(std::stoi(w[1]));
    const std::string name = "第" + w[1] + "张幻灯片";
    if (index > slides.size()) return "演示文稿中没有" + name;
    const Slide& slide = slides[index - 1];
    const std::string prop = textnum::ToLowerAscii(w[2]);
    if (prop == "title") {
      std::string title = slide.title;
      std::replace(title.begin(), title.end(), '\n', ' ');
      return textnum::Trim(title) == textnum::Trim(w[3]) ? "" : name + "的标题不是" + Quoted(w[3]);
    }
    if (prop == "text") {
      for (const auto& text : slide.texts) {
        if (text.find(w[3]) != std::string::npos) return "";
      }
      return name + "中没有文字" + Quoted(w[3]);
    }
    if (prop == "layout") {
      const std::string layout = Canonical(w[3], kLayoutAliases);
      return slide.layout == layout
                 ? ""
                 : name + "的版式不是" + Quoted(ChineseName(layout, kLayoutAliases));
    }
    if (prop == "picture") return slide.pictures > 0 ? "" : name + "中没有图片";
    if (slide.transition.empty()) return name + "没有设置切换效果";
    if (w.size() < 4) return "";
    const std::string effect = Canonical(w[3], kTransitionAliases);
    return slide.transition == effect
               ? ""
               : name + "的切换效果不是" + ChineseName(effect, kTransitionAliases);
  }

  const LoadedDocument& doc_;
};

}  // namespace

std::string ProblemNote(const std::string& file, Problem problem, Kind expected) {
  const std::string f = "文件" + file;
  switch (problem) {
    case Problem::kNone:
      return "";
    case Problem::kMissing:
      return "考生文件夹中没有文件" + file;
    case Problem::kLink:
      return f + "是指向别处的链接，不是考生文件夹中的文件，无法评分";
    case Problem::kNotRegular:
      return f + "不是普通文件，无法评分";
    case Problem::kEncrypted:
      return f + "设置了密码，无法评分";
    case Problem::kLegacy:
      return f + "是旧版格式（.doc/.xls/.ppt），不是要求的" +
             KindName(expected, FileExtension(file).starts_with("od"));
    case Problem::kNotPackage:
      return f + "不是" + KindName(expected, FileExtension(file).starts_with("od")) + "，无法评分";
    case Problem::kTooLarge:
    case Problem::kTooManyEntries:
      return f + "过大或内容过多，无法评分";
    case Problem::kDtd:
      return f + "含有不允许的DTD声明，无法评分";
    case Problem::kTooDeep:
      return f + "的结构嵌套过深，无法评分";
    default:
      return f + "已损坏，无法打开";
  }
}

GradeResult GradeChecks(const CheckList& list, const DocumentOpener& open, double share) {
  GradeResult result;
  std::map<std::string, LoadedDocument> documents;
  std::map<std::string, std::string> file_notes;
  double total = 0, passed = 0;
  for (const Check& check : list.checks) {
    total += check.weight;
    auto it = documents.find(check.file);
    if (it == documents.end()) {
      LoadedDocument doc = open(check.file);
      const Kind expected = ExpectedKind(check.file);
      std::string note = ProblemNote(check.file, doc.problem, expected);
      const bool odf_name = FileExtension(check.file).starts_with("od");
      if (note.empty() && expected != Kind::kUnknown &&
          (doc.kind != expected || (doc.format == Format::kOdf) != odf_name)) {
        note = "文件" + check.file + "不是" + KindName(expected, odf_name) + "，无法评分";
      }
      if (!note.empty()) {
        file_notes[check.file] = note;
        result.notes.push_back(note);
      }
      it = documents.emplace(check.file, std::move(doc)).first;
    }
    Verdict verdict;
    verdict.check = &check;
    auto note = file_notes.find(check.file);
    if (note != file_notes.end()) {
      verdict.note = note->second;
    } else {
      verdict.note = Grader(it->second).Run(check.words);
      verdict.passed = verdict.note.empty();
      if (verdict.note.starts_with(kAuthorErrorPrefix)) {
        // The author's mistake, not the examinee's: a neutral note for the
        // examinee (once), the detail for the log.
        result.author_errors.push_back(verdict.note);
        if (result.author_errors.size() == 1) result.notes.push_back(kAuthorErrorNote);
      } else if (!verdict.passed) {
        result.notes.push_back(verdict.note);
      }
    }
    if (verdict.passed) passed += check.weight;
    result.verdicts.push_back(std::move(verdict));
  }
  result.score = total > 0 ? share * passed / total : 0;
  return result;
}

}  // namespace pingfen::office
