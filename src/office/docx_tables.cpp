// Word tables' looks: w:tblBorders / w:tcBorders over the table style's
// borders, w:shd, w:vAlign, w:trHeight, w:tblGrid, the table's w:jc and
// w:tblStyle. A side a cell leaves unset takes the table's edge or inside
// line where the cell stands.
#include <algorithm>
#include <set>

#include "office/table_readers.h"
#include "office/values.h"
#include "office/xml_names.h"

namespace pingfen::office {
namespace {

constexpr double kTwipsPerPoint = 20;

// A w:w of 1440 comes out as 72 points.
std::optional<double> TwipsOf(pugi::xml_node node, const char* name) {
  return PointsAttr(node, name, kTwipsPerPoint);
}

// A line with no style keeps its default width, so sz is read only for a line that shows. An sz of
// 4 gives 0.5 points.
BorderLine ReadLine(pugi::xml_node side) {
  BorderLine line;
  line.style = WordLineStyle(AttrText(side, "val"));
  if (!line.style.empty()) {
    // w:sz is in eighths of a point.
    if (auto eighths = Number(AttrText(side, "sz"))) line.width_pt = *eighths / 8;
  }
  return line;
}

// The sides a w:tblBorders or w:tcBorders sets (-1 for a name no side has).
int SideIndex(const char* local) {
  static const std::pair<const char*, int> kNames[] = {
      {"left", kWordLeft},       {"start", kWordLeft},     {"right", kWordRight},
      {"end", kWordRight},       {"top", kWordTop},        {"bottom", kWordBottom},
      {"insideH", kWordInsideH}, {"insideV", kWordInsideV}};
  for (const auto& [name, index] : kNames) {
    if (SameText(local, name)) return index;
  }
  return -1;
}

// Sides the element doesn't name keep what they held, and of two elements for one side the later
// wins. A side written as nil is still stored, as a line with an empty style, and that is how it
// overrides an inherited line. A null borders node has no children, so callers pass the result of
// Child untested. The count keeps writes inside the caller's array.
void ReadSides(pugi::xml_node borders, std::optional<BorderLine>* sides, int count) {
  for (pugi::xml_node side = borders.first_child(); side; side = side.next_sibling()) {
    if (side.type() != pugi::node_element) continue;
    const int index = SideIndex(LocalName(side.name()));
    if (index >= 0 && index < count) sides[index] = ReadLine(side);
  }
}

// No jc gives nullopt, so a value from the style or its base stays in force. A jc with any other
// value counts as set and gives left.
std::optional<std::string> TableAlign(pugi::xml_node tblpr) {
  pugi::xml_node jc = Child(tblpr, "jc");
  if (!jc) return std::nullopt;
  const std::string value = AttrText(jc, "val");
  if (value == "center") return "center";
  if (value == "right" || value == "end") return "right";
  return "left";
}

// A shd whose fill ColorHex can't read gives "none", not nullopt. That counts as set, so it stops
// shading being taken from the table or from a base style.
std::optional<std::string> Shading(pugi::xml_node shd) {
  if (!shd) return std::nullopt;
  return ColorHex(AttrText(shd, "fill")).value_or("none");
}

std::optional<std::string> VerticalAlign(pugi::xml_node valign) {
  if (!valign) return std::nullopt;
  const std::string value = AttrText(valign, "val");
  if (value == "center" || value == "both") return "center";
  if (value == "bottom") return "bottom";
  return "top";
}

}  // namespace

// A value Number can't read gives nullopt, so callers can tell it from a real zero.
std::optional<double> PointsAttr(pugi::xml_node node, const char* name, double units_per_point) {
  auto number = Number(AttrText(node, name));
  if (!number) return std::nullopt;
  return *number / units_per_point;
}

// The empty string means no line, and ReadLine tests for it. A name not listed here becomes
// "other", so the border still counts as a line.
std::string WordLineStyle(const std::string& value) {
  if (value.empty() || value == "nil" || value == "none") return "";
  if (value == "single") return "single";
  if (value == "double") return "double";
  if (value == "dotted") return "dotted";
  if (value == "dashed" || value == "dashSmallGap") return "dashed";
  if (value == "dotDash" || value == "dotDotDash") return "dash-dot";
  if (value == "wave" || value == "doubleWave") return "wavy";
  if (value == "thick") return "thick";
  return "other";
}

// Only what the style itself sets is stored. The basedOn id is kept as text and followed in
// Resolve, so a style may be added before its base. Adding an id again replaces the earlier entry.
void WordTableStyles::Add(const std::string& id, const std::string& name, pugi::xml_node style) {
  Own own;
  own.name = name;
  own.based_on = AttrText(Child(style, "basedOn"), "val");
  pugi::xml_node tblpr = Child(style, "tblPr");
  ReadSides(Child(tblpr, "tblBorders"), own.look.sides, kWordSides);
  own.look.align = TableAlign(tblpr);
  own.look.shading = Shading(Child(Child(style, "tcPr"), "shd"));
  // Shading set for the style's cells wins over shading set for its table.
  if (!own.look.shading) own.look.shading = Shading(Child(tblpr, "shd"));
  styles_[id] = std::move(own);
}

// Collects the style and its bases, then lays them over each other from the furthest base inwards,
// so the nearer style wins. If a style sets only the top line and its base sets top and align, the
// result has the style's top and the base's align. An unknown id gives an empty look that bears
// the id as its name.
WordTableStyles::Look WordTableStyles::Resolve(const std::string& id) const {
  Look look;
  look.name = id;
  std::vector<const Own*> chain;
  std::set<std::string> seen;
  // The seen set ends the walk when styles are based on each other in a circle.
  for (std::string at = id; !at.empty() && seen.insert(at).second;) {
    auto it = styles_.find(at);
    if (it == styles_.end()) break;
    chain.push_back(&it->second);
    at = it->second.based_on;
  }
  if (!chain.empty()) look.name = chain.front()->name;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Look& own = (*it)->look;
    for (int s = 0; s < kWordSides; ++s) {
      if (own.sides[s]) look.sides[s] = own.sides[s];
    }
    if (own.align) look.align = own.align;
    if (own.shading) look.shading = own.shading;
  }
  return look;
}

// The style's look goes in first and the table's own borders, jc and shading go over it, so table_
// already holds the merged values when Cell and Finish read it.
WordTableLook::WordTableLook(pugi::xml_node tbl, const WordTableStyles& styles, WorkBudget& budget)
    : budget_(budget) {
  pugi::xml_node tblpr = Child(tbl, "tblPr");
  const std::string style = AttrText(Child(tblpr, "tblStyle"), "val");
  if (!style.empty()) {
    table_ = styles.Resolve(style);
  }
  std::optional<BorderLine> direct[kWordSides];
  ReadSides(Child(tblpr, "tblBorders"), direct, kWordSides);
  for (int s = 0; s < kWordSides; ++s) {
    if (direct[s]) table_.sides[s] = direct[s];
  }
  if (auto align = TableAlign(tblpr)) table_.align = align;
  if (auto shading = Shading(Child(tblpr, "shd"))) table_.shading = shading;
  if (style.empty()) table_.name.clear();
  for (pugi::xml_node col = Child(Child(tbl, "tblGrid"), "gridCol"); col;
       col = col.next_sibling()) {
    if (!Is(col, "gridCol")) continue;
    if (!budget_.Spend(sizeof(std::optional<double>))) break;
    // A column without a readable width still takes an entry, so later widths keep their column
    // index.
    grid_.push_back(TwipsOf(col, "w"));
  }
}

// Must come before the Cell calls for its row, since Cell appends to the last row. One height and
// one row are added together, so both lists share an index.
void WordTableLook::Row(pugi::xml_node tr) {
  // sizeof takes only the type of rows_.front(), so no element is read while rows_ is still empty.
  if (!budget_.Spend(sizeof(Table::RowHeight) + sizeof rows_.front())) return;
  Table::RowHeight height;
  pugi::xml_node trheight = Child(Child(tr, "trPr"), "trHeight");
  const std::string rule = AttrText(trheight, "hRule");
  // With rule auto the val is ignored. With no rule it is a minimum: a val of 400 means at least
  // 20 points.
  if (trheight && rule != "auto") {
    height.points = TwipsOf(trheight, "val");
    height.at_least = rule != "exact";
  }
  heights_.push_back(height);
  rows_.emplace_back();
}

// Borders are kept as written here, because whether a cell stands on the bottom edge is known only
// once the last row is in.
void WordTableLook::Cell(pugi::xml_node tc, int column, int span,
                         const std::optional<std::string>& align) {
  if (rows_.empty() || !budget_.Spend(sizeof(RawCell))) return;
  RawCell cell;
  cell.column = column;
  cell.span = span;
  pugi::xml_node tcpr = Child(tc, "tcPr");
  // The limit of 4 leaves out insideH and insideV, which have no place in a single cell's borders.
  ReadSides(Child(tcpr, "tcBorders"), cell.sides, 4);
  cell.look.shading = Shading(Child(tcpr, "shd"));
  if (!cell.look.shading) cell.look.shading = table_.shading;
  cell.look.valign = VerticalAlign(Child(tcpr, "vAlign"));
  cell.look.align = align;
  rows_.back().push_back(std::move(cell));
}

// Call once, after the last row: the heights and grid are moved out into the table.
void WordTableLook::Finish(Table& table) {
  int columns = table.columns;
  const int last_row = static_cast<int>(rows_.size()) - 1;
  for (int r = 0; r <= last_row; ++r) {
    std::vector<CellLook> looks;
    for (const RawCell& raw : rows_[static_cast<std::size_t>(r)]) {
      CellLook look = raw.look;
      const bool left_edge = raw.column == 0;
      const bool right_edge = raw.column + raw.span >= columns;
      const int table_side[4] = {
          left_edge ? kWordLeft : kWordInsideV, right_edge ? kWordRight : kWordInsideV,
          r == 0 ? kWordTop : kWordInsideH, r == last_row ? kWordBottom : kWordInsideH};
      for (int s = 0; s < 4; ++s) {
        const auto& own = raw.sides[s];
        const auto& inherited = table_.sides[table_side[s]];
        look.borders[s] = own ? *own : inherited.value_or(BorderLine{});
      }
      // The look is repeated for each column spanned, as long as the budget lasts.
      for (int s = 0; s < raw.span && budget_.Spend(sizeof(CellLook)); ++s) looks.push_back(look);
    }
    table.looks.push_back(std::move(looks));
  }
  table.row_heights = std::move(heights_);
  table.column_widths_pt = std::move(grid_);
  table.align = table_.align;
  table.style = table_.name;
}

}  // namespace pingfen::office
