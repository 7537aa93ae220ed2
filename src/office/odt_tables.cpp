// ODF tables' looks: the table style's table:align, table:template-name,
// the column styles' widths, the row styles' heights and the cell styles'
// fo:border*, fo:background-color and style:vertical-align.
#include <algorithm>

#include "office/table_readers.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// The last value the chain of a style sets for a property of `properties`.
std::string Property(const std::vector<pugi::xml_node>& chain, const char* properties,
                     const char* name) {
  std::string value;
  for (pugi::xml_node style : chain) {
    // A later style in the chain overwrites an earlier one. An attribute that is present but empty
    // also overwrites, and callers then see the same empty string as for a property never set.
    if (pugi::xml_attribute a = Attr(Child(style, properties), name)) value = a.value();
  }
  return value;
}

// "0.5pt solid #000000", "none".
BorderLine OdfLine(const std::string& value) {
  BorderLine line;
  std::string style;
  std::size_t start = 0;
  while (start < value.size()) {
    std::size_t end = value.find(' ', start);
    if (end == std::string::npos) end = value.size();
    const std::string token = textnum::ToLowerAscii(value.substr(start, end - start));
    // Tokens are told apart by form, not by position: a length sets the width, a token starting
    // with "#" is skipped, and what remains is the style. "0.5pt solid #000000" gives width 0.5
    // and "solid". Doubled spaces make empty tokens, which are ignored.
    if (auto points = LengthPoints(token)) {
      line.width_pt = *points;
    } else if (!token.empty() && token[0] != '#') {
      style = token;
    }
    start = end + 1;
  }
  // A fresh line is returned so that a width already read is dropped: "0.5pt none" equals no
  // border at all. An empty value ends here too.
  if (style.empty() || style == "none" || style == "hidden") return BorderLine{};
  if (style == "solid") {
    line.style = "single";
  } else if (style == "double" || style == "double-thin") {
    line.style = "double";
  } else if (style == "dotted") {
    line.style = "dotted";
  } else if (style == "dashed" || style == "fine-dashed") {
    line.style = "dashed";
  } else if (style == "dash-dot" || style == "dot-dash" || style == "dash-dot-dot" ||
             style == "dot-dot-dash") {
    line.style = "dash-dot";
  } else {
    line.style = "other";
  }
  return line;
}

// Recurses through the column groups, so the widths come out in document order, one entry per
// column.
void Columns(pugi::xml_node node, const OdfStyles& styles, std::vector<std::optional<double>>& out,
             WorkBudget& budget) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (Is(child, "table-column")) {
      // A missing count means 1. Zero and negative counts also become 1, and 5000 becomes 1024.
      const int repeat = std::clamp(Attr(child, "number-columns-repeated").as_int(1), 1, 1024);
      const auto width = styles.ColumnWidth(AttrText(child, "style-name"));
      for (int r = 0; r < repeat && budget.Spend(sizeof width); ++r) out.push_back(width);
    } else if (Is(child, "table-columns") || Is(child, "table-header-columns") ||
               Is(child, "table-column-group")) {
      Columns(child, styles, out, budget);
    }
  }
}

}  // namespace

OdfTableLook::OdfTableLook(pugi::xml_node table, const OdfStyles& styles, WorkBudget& budget)
    : styles_(styles), budget_(budget) {
  const auto chain = styles.Chain("table", AttrText(table, "style-name"));
  const std::string align = Property(chain, "table-properties", "align");
  // Other values leave the alignment at its default.
  if (align == "center" || align == "right" || align == "left") look_.align = align;
  look_.style = AttrText(table, "template-name");
  Columns(table, styles, look_.column_widths_pt, budget);
}

void OdfTableLook::Row(pugi::xml_node row) {
  // One charge covers both entries pushed below, so heights and looks grow together or not at all.
  // The sizeof operand is not evaluated, so front() is harmless while there are no rows.
  if (!budget_.Spend(sizeof(Table::RowHeight) + sizeof look_.looks.front())) return;
  const auto chain = styles_.Chain("table-row", AttrText(row, "style-name"));
  Table::RowHeight height;
  // An exact height wins over a minimum when the styles give both.
  if (auto exact = LengthPoints(Property(chain, "table-row-properties", "row-height"))) {
    height.points = exact;
    height.at_least = false;
  } else if (auto least = LengthPoints(Property(chain, "table-row-properties", "min-row-height"))) {
    height.points = least;
  }
  look_.row_heights.push_back(height);
  // The row starts empty; Cell appends to the last row, so Row has to come before its cells.
  look_.looks.emplace_back();
}

void OdfTableLook::Cell(pugi::xml_node cell, int repeat, const std::optional<std::string>& align) {
  // Without a row, back() below would be undefined.
  if (look_.looks.empty()) return;
  const auto chain = styles_.Chain("table-cell", AttrText(cell, "style-name"));
  CellLook look;
  const std::string all = Property(chain, "table-cell-properties", "border");
  static const char* const kSides[4] = {"border-left", "border-right", "border-top",
                                        "border-bottom"};
  for (int s = 0; s < 4; ++s) {
    const std::string side = Property(chain, "table-cell-properties", kSides[s]);
    // A side's own border wins over the shorthand. With border "0.5pt solid #000000" and
    // border-top "none", three sides are single lines and the top is a default one. The order of
    // kSides fixes the indexes in borders.
    look.borders[s] = OdfLine(side.empty() ? all : side);
  }
  const std::string background = Property(chain, "table-cell-properties", "background-color");
  // A background that is set but yields no colour becomes "none"; one that is not set leaves
  // shading untouched.
  if (!background.empty()) look.shading = ColorHex(background).value_or("none");
  const std::string valign = Property(chain, "table-cell-properties", "vertical-align");
  if (valign == "top") look.valign = "top";
  if (valign == "middle") look.valign = "center";
  if (valign == "bottom") look.valign = "bottom";
  look.align = align;
  // A repeated cell is stored as that many copies, each charged first, so a huge repeat stops when
  // the budget refuses.
  for (int r = 0; r < repeat && budget_.Spend(sizeof look); ++r) look_.looks.back().push_back(look);
}

void OdfTableLook::Finish(Table& table) {
  // The vectors are moved out, so this belongs after the last Row and Cell.
  table.looks = std::move(look_.looks);
  table.row_heights = std::move(look_.row_heights);
  table.column_widths_pt = std::move(look_.column_widths_pt);
  table.align = look_.align;
  table.style = look_.style;
}

}  // namespace pingfen::office
