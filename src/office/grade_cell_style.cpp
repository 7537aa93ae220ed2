// Checks on a cell's look: its font, fill, alignment, wrapping, borders.
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

using textnum::EqualsNoCase;

const Aliases kCellAlignAliases = {{"左对齐", "left"},
                                   {"居中", "center"},
                                   {"右对齐", "right"},
                                   {"两端对齐", "justify"},
                                   {"常规", "general"}};
// Both 垂直居中 and 居中 mean center; notes use 垂直居中 because it comes first.
const Aliases kCellVerticalAliases = {
    {"顶端对齐", "top"}, {"垂直居中", "center"}, {"底端对齐", "bottom"}, {"居中", "center"}};

// The words are the cell reference, the property and, for most properties, a value. The cell is
// resolved to one CellStyle first, and the branches below then look at nothing but that style. The
// last property, valign, has no test of its own and takes whatever falls through.
std::string GradeCellStyle(const LoadedDocument& doc, const Words& w) {
  std::string rest, named;
  const Sheet* sheet = SheetOf(doc, w[1], &rest, &named);
  if (!sheet) return "工作簿中没有工作表" + Quoted(named);
  const auto [row, column] = *CellAddress(rest);
  const std::string name = (named.empty() ? "" : "工作表" + Quoted(sheet->name) + "中") + "单元格" +
                           CellName(row, column);
  // A cell that is not stored has the default look: Excel's first cell
  // format, ODF's no style.
  static const CellStyle kDefault;
  const Cell* cell = sheet->Find(row, column);
  const auto& styles = doc.workbook.cell_styles;
  const int index = cell ? cell->style : (doc.format == Format::kOoxml ? 0 : -1);
  // The sign is tested before the cast, since -1 as size_t would be a huge index. An index outside
  // the table also falls back to kDefault.
  const CellStyle& style =
      index >= 0 && static_cast<std::size_t>(index) < styles.size() ? styles[index] : kDefault;
  const std::string prop = textnum::ToLowerAscii(w[2]);
  // Leaving the value out means yes; a word other than "yes" means no.
  const bool yes = w.size() < 4 || EqualsNoCase(w[3], "yes");
  // Picks the note by what was wanted: a plain cell fails "bold yes" with the `on` text, and a
  // bold cell fails "bold no" with the `off` text.
  auto toggle = [&](bool have, const char* on, const char* off) {
    return have == yes ? "" : name + (yes ? on : off);
  };
  if (prop == "bold") return toggle(style.font.bold.value_or(false), "没有加粗", "不应加粗");
  if (prop == "italic") {
    return toggle(style.font.italic.value_or(false), "没有设置为倾斜", "不应倾斜");
  }
  if (prop == "underline") {
    return toggle(style.font.underline.value_or(false), "没有加下划线", "不应加下划线");
  }
  if (prop == "wrap") return toggle(style.wrap, "没有设置自动换行", "不应自动换行");
  if (prop == "border") {
    // Yes needs all four sides and no needs none, so a cell with just a bottom border fails either
    // way.
    const bool all = style.borders[0] && style.borders[1] && style.borders[2] && style.borders[3];
    const bool none =
        !(style.borders[0] || style.borders[1] || style.borders[2] || style.borders[3]);
    if (yes) return all ? "" : name + "没有设置边框";
    return none ? "" : name + "不应有边框";
  }
  if (prop == "font") {
    const std::string want = FontKey(w[3]);
    // One matching name among the style's fonts is enough. Comparing by FontKey lets SimHei match
    // 黑体.
    for (const auto& font : style.font.fonts) {
      if (font && FontKey(*font) == want) return "";
    }
    return name + "的字体不是" + w[3];
  }
  if (prop == "size") {
    return style.font.size_pt && NearlyEqual(*style.font.size_pt, w.Number(3), 0.05)
               ? ""
               : name + "的字号不是" + w[3] + "磅";
  }
  if (prop == "color") {
    // An unset font colour counts as black, so a check for 000000 passes on an unstyled cell.
    return style.font.color.value_or("000000") == w.Color(3) ? ""
                                                             : name + "的字体颜色不是" + w.Color(3);
  }
  if (prop == "indent") {
    // Past this line the indent is known to hold a value, which the dereference below needs.
    if (style.indent.value_or(0) == 0) return name + "没有设置缩进";
    return *style.indent == w.Count(3) ? "" : name + "的缩进不是" + w[3];
  }
  if (prop == "fill") {
    if (!style.fill) return name + "没有设置填充颜色";
    return *style.fill == w.Color(3) ? "" : name + "的填充颜色不是" + w.Color(3);
  }
  if (prop == "align") {
    const std::string want = Canonical(w[3], kCellAlignAliases);
    const std::string have = style.align.value_or("general");
    // General alignment may be stored as "general", as an empty string or not at all; each of
    // these passes.
    return have == want || (want == "general" && have.empty())
               ? ""
               : name + "的水平对齐方式不是" + ChineseName(want, kCellAlignAliases);
  }
  // valign
  const std::string want = Canonical(w[3], kCellVerticalAliases);
  // An unset vertical alignment counts as bottom, so a check for center fails on an untouched
  // cell.
  return style.valign.value_or("bottom") == want
             ? ""
             : name + "的垂直对齐方式不是" + ChineseName(want, kCellVerticalAliases);
}

}  // namespace pingfen::office
