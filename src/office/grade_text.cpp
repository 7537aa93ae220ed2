// Checks on text documents: contents, paragraphs, runs, the page, tables.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

using textnum::EqualsNoCase;

// The paragraph a selector names: the Nth paragraph with text outside
// tables, or the first paragraph holding the text.
const Paragraph* SelectParagraph(const LoadedDocument& doc, const std::string& selector,
                                 std::string* label) {
  // A selector made only of digits is always a position: "2024" asks for the 2024th paragraph and
  // is never searched for as text.
  const bool numbered =
      !selector.empty() &&
      std::all_of(selector.begin(), selector.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (numbered) {
    *label = "第" + selector + "段";
    // Must start at 0. When the number overflows, from_chars leaves it unchanged, and as the count
    // below starts at 1, a want of 0 matches no paragraph.
    std::size_t want = 0;
    const char* end = selector.data() + selector.size();
    // A number too large to read names a paragraph no document has.
    if (std::from_chars(selector.data(), end, want).ptr != end) return nullptr;
    std::size_t seen = 0;
    for (const auto& p : doc.text.paragraphs) {
      // Blank paragraphs and those in tables or frames aren't counted. With the texts "Title", ""
      // and "Body", number 2 is "Body".
      if (p.in_table || p.in_frame || textnum::Trim(p.text).empty()) continue;
      if (++seen == want) return &p;
    }
    return nullptr;
  }
  *label = Quoted(selector) + "所在段落";
  // The search by text has no such filter, so it also finds paragraphs inside tables and frames.
  // The first match in document order wins.
  for (const auto& p : doc.text.paragraphs) {
    if (p.text.find(selector) != std::string::npos) return &p;
  }
  return nullptr;
}

// Tells the two kinds of selector apart by the label SelectParagraph wrote: a numbered one starts
// with "第", while a text label starts with a quotation mark.
std::string NoParagraphNote(const std::string& selector, const std::string& label) {
  return label.rfind("第", 0) == 0 ? "文档中没有" + label : "文档中没有文字" + Quoted(selector);
}

// Picks the check by its first word and returns "" for a pass or the note for a failure. Whatever
// no branch claims is treated as a paragraph check, so a new kind of check needs its branch before
// the last line.
std::string GradeText(const LoadedDocument& doc, const Words& w) {
  const TextDocument& d = doc.text;
  const std::string& head = w[0];
  if (EqualsNoCase(head, "contains")) {
    // Each paragraph is searched by itself, so text that runs across a paragraph break isn't
    // found.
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
    // The count is a minimum, and 1 when not written: a document with three pictures passes
    // "picture 2".
    const int want = w.size() > 1 ? w.Count(1) : 1;
    if (d.pictures >= want) return "";
    return want == 1 ? "文档中没有插入图片" : "文档中的图片少于" + w[1] + "张";
  }
  if (EqualsNoCase(head, "table")) return GradeTable(doc, w);
  if (EqualsNoCase(head, "page")) return GradePage(doc, w);
  if (EqualsNoCase(head, "text")) return GradeRunCheck(doc, w);
  return GradeParagraphCheck(doc, w);
}

std::string GradeTable(const LoadedDocument& doc, const Words& w) {
  // Counted from 1, like the rows and columns below. The value must be at least 1, since only the
  // upper bound is tested before 1 is subtracted.
  const std::size_t index = static_cast<std::size_t>(w.Count(1));
  const std::string name = "第" + w[1] + "个表格";
  if (index > doc.text.tables.size()) return "文档中没有" + name;
  const auto& table = doc.text.tables[index - 1];
  if (EqualsNoCase(w[2], "rows")) {
    return static_cast<int>(table.rows.size()) == w.Count(3) ? "" : name + "不是" + w[3] + "行";
  }
  if (EqualsNoCase(w[2], "columns")) {
    return table.columns == w.Count(3) ? "" : name + "不是" + w[3] + "列";
  }
  if (EqualsNoCase(w[2], "merged")) {  // table N merged R C [ROWS COLUMNS]
    // Checks count cells from 1 and merge ranges from 0. "merged 1 1 1 3" therefore looks for a
    // range with first row 0, last row 0, first column 0 and last column 2.
    const int r = w.Count(3) - 1, c = w.Count(4) - 1;
    const int down = w.Count(5), across = w.Count(6);  // 0 when not written
    for (const CellRange& m : table.merged) {
      // The named cell must be the merge's first one; naming a cell further inside the merge
      // fails.
      if (m.first_row != r || m.first_column != c) continue;
      // A size that wasn't written accepts any extent. If the size differs, the loop goes on to
      // the next range.
      if ((down == 0 || m.last_row - m.first_row + 1 == down) &&
          (across == 0 || m.last_column - m.first_column + 1 == across))
        return "";
    }
    const std::string cell = name + "第" + w[3] + "行第" + w[4] + "列";
    if (down == 0) return cell + "没有合并单元格";
    return cell + "起没有合并" + w[5] + "行" + (across ? w[6] + "列" : "") + "单元格";
  }
  const std::size_t row = static_cast<std::size_t>(w.Count(3));
  const std::size_t column = static_cast<std::size_t>(w.Count(4));
  const std::string where = name + "第" + w[3] + "行第" + w[4] + "列";
  // The row is tested first because each row has its own number of cells.
  if (row > table.rows.size() || column > table.rows[row - 1].size())
    return name + "中没有" + "第" + w[3] + "行第" + w[4] + "列";
  return textnum::Trim(table.rows[row - 1][column - 1]) == textnum::Trim(w[5])
             ? ""
             : where + "的内容不是" + Quoted(w[5]);
}

std::string GradePage(const LoadedDocument& doc, const Words& w) {
  const PageSetup& page = doc.text.page;
  if (EqualsNoCase(w[1], "orientation")) {
    const bool landscape = EqualsNoCase(w[2], "landscape") || w[2] == "横向";
    // A page that states no orientation counts as portrait.
    return page.landscape.value_or(false) == landscape
               ? ""
               : std::string("纸张方向不是") + (landscape ? "横向" : "纵向");
  }
  if (EqualsNoCase(w[1], "size")) {
    double short_pt = 0, long_pt = 0;
    std::string name = w[2];
    if (w.size() == 4) {
      short_pt = w.Length(2);
      long_pt = w.Length(3);
      name = LengthText(w[2]) + "×" + LengthText(w[3]);
    } else {
      const auto size = PaperSizeMm(w[2]);  // the notation admits only known names
      // Paper sizes come in millimetres, hence the division by 10: A4's 210 mm is 21 cm, about 595
      // points.
      short_pt = size->first * kPointsPerCm / 10;
      long_pt = size->second * kPointsPerCm / 10;
    }
    // Both the wanted and the actual sides are put in order, shorter first, so a landscape A4 page
    // matches "A4" and the two lengths may be written either way round.
    if (short_pt > long_pt) std::swap(short_pt, long_pt);
    if (page.width_pt && page.height_pt) {
      const double a = std::min(*page.width_pt, *page.height_pt);
      const double b = std::max(*page.width_pt, *page.height_pt);
      // Two points, about 0.7 mm, allow for sizes that were rounded when stored.
      if (NearlyEqual(a, short_pt, 2) && NearlyEqual(b, long_pt, 2)) return "";
    }
    return "纸张大小不是" + name;
  }
  static const std::map<std::string, std::pair<const char*, std::optional<double> PageSetup::*>>
      kMargins = {{"margin-top", {"上", &PageSetup::top_pt}},
                  {"margin-bottom", {"下", &PageSetup::bottom_pt}},
                  {"margin-left", {"左", &PageSetup::left_pt}},
                  {"margin-right", {"右", &PageSetup::right_pt}}};
  // at() throws for a word that isn't in the map, so only the four margin names may get this far.
  const auto& [side, member] = kMargins.at(textnum::ToLowerAscii(w[1]));
  const auto& actual = page.*member;
  // A margin the document doesn't state fails, unlike paragraph indents and spacing, which count
  // as 0 when unset.
  if (actual && NearlyEqual(*actual, w.Length(2), 0.6)) return "";
  return std::string(side) + "页边距不是" + LengthText(w[2]);
}

std::string GradeParagraphCheck(const LoadedDocument& doc, const Words& w) {
  std::string label;
  // The label is filled in even when no paragraph is found, as the note for that case is built
  // from it.
  const Paragraph* p = SelectParagraph(doc, w[1], &label);
  if (!p) {
    return NoParagraphNote(w[1], label);
  }
  const std::string prop = textnum::ToLowerAscii(w[2]);
  const ParagraphFormat& f = p->format;
  if (prop == "text") {
    return textnum::Trim(p->text) == textnum::Trim(w[3]) ? "" : label + "的文字不是" + Quoted(w[3]);
  }
  if (prop == "style") {
    // Both names go through StyleKey, which lets "标题 1" match a paragraph styled "Heading 1".
    return StyleKey(p->style) == StyleKey(w[3]) ? "" : label + "没有应用样式" + Quoted(w[3]);
  }
  if (prop == "align") {
    const std::string want = Canonical(w[3], kAlignAliases);
    return f.align.value_or("left") == want ? "" : label + "不是" + kAlignNames.at(want);
  }
  // Five words mean a rule precedes the length, as in "line-spacing exactly 20pt". This has to
  // come before the general branch, which would read the rule word as a number.
  if (prop == "line-spacing" && w.size() == 5) {
    // 最小值 and 固定值 told apart.
    const bool at_least = EqualsNoCase(w[3], "at-least") || w[3] == "最小值";
    const double want = w.Length(4);
    const std::string rule = at_least ? "最小值" : "固定值";
    if (f.line_pt && NearlyEqual(*f.line_pt, want, 0.6) && f.line_at_least == at_least) return "";
    return label + "的行距不是" + rule + LengthText(w[4]);
  }
  if (prop == "line-spacing") {
    if (!w.IsLength(3)) {  // a number of lines
      const double want = w.Number(3);
      // A paragraph with a line height in points gets -1, which matches no multiple. One with no
      // setting at all counts as single spacing, so "line-spacing 1" passes.
      const double have = f.line_pt ? -1 : f.line_multiple.value_or(1);
      return NearlyEqual(have, want, 0.01) ? "" : label + "的行距不是" + NumberText(want) + "倍";
    }
    const double want = w.Length(3);
    return f.line_pt && NearlyEqual(*f.line_pt, want, 0.6)
               ? ""
               : label + "的行距不是" + LengthText(w[3]);
  }
  static const std::map<std::string, const char*> kNames = {
      {"indent-left", "左缩进"}, {"indent-right", "右缩进"},   {"indent-first", "首行缩进"},
      {"hanging", "悬挂缩进"},   {"space-before", "段前间距"}, {"space-after", "段后间距"}};
  const double want = w.Length(3);
  const bool in_chars = w.InCharacters(3);
  const std::string note = label + "的" + kNames.at(prop) + "不是" + LengthText(w[3]);
  if (prop == "indent-first" || prop == "hanging") {
    // A hanging indent is stored as a negative first-line indent. Stored -21 points become 21 for
    // "hanging", and stay -21 for "indent-first", which then fails.
    const double sign = prop == "hanging" ? -1 : 1;
    // Character widths are taken from the paragraph's font size, with 10.5 points standing in when
    // it isn't known.
    const double size = p->font_size_pt > 0 ? p->font_size_pt : 10.5;
    if (in_chars) {
      double have = 0;
      if (f.first_line_chars) {
        have = *f.first_line_chars;
      } else {
        // Without a stored character count the points are converted: 21 points at size 10.5 are 2
        // characters.
        have = f.first_line_pt.value_or(0) / size;
      }
      return NearlyEqual(have * sign, want, 0.1) ? "" : note;
    }
    double have = f.first_line_pt.value_or(0);
    // A stored character count other than 0 takes precedence over stored points. Two characters at
    // size 10.5 give 21 points.
    if (f.first_line_chars && *f.first_line_chars != 0) have = *f.first_line_chars * size;
    return NearlyEqual(have * sign, want, 0.6) ? "" : note;
  }
  std::optional<double> have;
  if (prop == "indent-left") have = f.indent_left_pt;
  if (prop == "indent-right") have = f.indent_right_pt;
  if (prop == "space-before") have = f.before_pt;
  if (prop == "space-after") have = f.after_pt;
  // Unset spacing or indent counts as 0, so "space-before 0pt" passes for a paragraph that says
  // nothing about it.
  double actual = have.value_or(0);
  double expected = want;
  // These properties are compared in points, so characters are converted first: 2ch at size 12 is
  // 24 points.
  if (in_chars) expected *= p->font_size_pt > 0 ? p->font_size_pt : 10.5;
  return NearlyEqual(actual, expected, 0.6) ? "" : note;
}

std::optional<bool> OccurrenceInRuns(const std::vector<Run>& runs, const std::string& joined,
                                     const std::string& text, const RunHolds& holds,
                                     bool skip_blank_runs) {
  // Three answers are possible: nothing when the text doesn't occur, true when one occurrence
  // holds in each run it touches, and false when it occurs but none does. The joined text must be
  // the runs' texts in order, because run positions are added up as offsets into it.
  bool found = false;
  // Going on from at + 1 also tries overlapping occurrences. An empty text never enters the loop
  // and counts as not found.
  for (std::size_t at = joined.find(text); at != std::string::npos && !text.empty();
       at = joined.find(text, at + 1)) {
    found = true;
    bool all = true;
    std::size_t start = 0;
    for (const Run& run : runs) {
      const std::size_t end = start + run.text.size();
      // Empty runs are never judged, and blank ones are left out only if the caller asks for it.
      const bool skipped = run.text.empty() || (skip_blank_runs && textnum::Trim(run.text).empty());
      // Takes the runs that share at least one byte with the occurrence. For "业务稳步" over runs "业务"
      // and "稳步增长", with 3 bytes a character, holds gets bytes 0 to 6 of the first run and 0 to 6
      // of the second.
      if (end > at && start < at + text.size() && !skipped) {
        all =
            all && holds(run, std::max(at, start) - start, std::min(at + text.size(), end) - start);
      }
      start = end;
    }
    if (all) return true;
  }
  if (!found) return std::nullopt;
  return false;
}

std::optional<bool> SomeOccurrence(const TextDocument& doc, const std::string& text,
                                   const RunHolds& holds) {
  // Stays empty until some paragraph contains the text. A failed occurrence turns it to false, but
  // the search goes on, since a later paragraph may still pass.
  std::optional<bool> some;
  for (const auto& p : doc.paragraphs) {
    // Passes false for blank runs, so a space inside the text must have the property too; fonts
    // are exempted separately in GradeRunCheck.
    const std::optional<bool> here = OccurrenceInRuns(p.runs, p.text, text, holds, false);
    if (here == true) return true;
    if (here) some = false;
  }
  return some;
}

// Some occurrence of the text has the property in every run it covers.
std::string GradeRunCheck(const LoadedDocument& doc, const Words& w) {
  const std::string& text = w[1];
  const std::string prop = textnum::ToLowerAscii(w[2]);
  // For bold, italic and underline a missing fourth word means yes. The other properties use that
  // word as their value and don't read this flag.
  const bool want_yes = w.size() < 4 || EqualsNoCase(w[3], "yes");
  // Unset flags count as off, so "bold no" passes on plain text. An unset size fails, while an
  // unset colour counts as black, "000000".
  auto holds = [&](const RunFormat& f) {
    if (prop == "bold") return f.bold.value_or(false) == want_yes;
    if (prop == "italic") return f.italic.value_or(false) == want_yes;
    if (prop == "underline") return f.underline.value_or(false) == want_yes;
    if (prop == "size") return f.size_pt && NearlyEqual(*f.size_pt, w.Number(3), 0.05);
    return f.color.value_or("000000") == w.Color(3);
  };
  // A font is judged character by character: each shows in the font of
  // its script (blanks show in none).
  const std::string want_font = prop == "font" ? FontKey(w[3]) : "";
  auto font_holds = [&](const office::Run& run, std::size_t from, std::size_t to) {
    // The loop has no step of its own because NextCodePoint moves the position on. The range is in
    // bytes within this run's text.
    for (std::size_t at = from; at < to;) {
      const char32_t c = NextCodePoint(run.text, at);
      // Besides ASCII blanks this skips the ideographic space (0x3000) and the no-break space
      // (0xA0). A stretch of nothing but blanks therefore passes for any font.
      if (c == ' ' || c == '\t' || c == '\n' || c == 0x3000 || c == 0xA0) continue;
      // A run holds one font for each script, so in mixed Chinese and Latin text each character is
      // looked up in its own slot, and one character in another font fails the occurrence.
      const auto& font =
          run.format.fonts[static_cast<int>(ScriptOf(c, run.format.east_asian_hint))];
      if (!font || FontKey(*font) != want_font) return false;
    }
    return true;
  };
  const std::optional<bool> some =
      SomeOccurrence(doc.text, text, [&](const office::Run& run, std::size_t from, std::size_t to) {
        return prop == "font" ? font_holds(run, from, to) : holds(run.format);
      });
  if (some && *some) return "";
  const bool found = some.has_value();
  // No value means the text is nowhere in the document, which is reported before any note about
  // its formatting.
  if (!found) return "文档中没有文字" + Quoted(text);
  const std::string q = Quoted(text);
  if (prop == "bold") return want_yes ? q + "没有加粗" : q + "不应加粗";
  if (prop == "italic") return want_yes ? q + "没有设置为倾斜" : q + "不应倾斜";
  if (prop == "underline") return want_yes ? q + "没有加下划线" : q + "不应加下划线";
  if (prop == "size") return q + "的字号不是" + w[3] + "磅";
  if (prop == "color") return q + "的颜色不是" + w.Color(3);
  return q + "的字体不是" + w[3];
}

}  // namespace pingfen::office
