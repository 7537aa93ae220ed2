/*
 * Reads cell looks and sheet view settings from Excel and OpenDocument XML and brings both to the
 * same words and numbers, so that checks can treat them alike. XlsxCellStyles and
 * XlsxDifferentialFormats return lists whose positions are the indexes Excel refers to, while
 * OdfCellStyles builds a style when its name is first asked for and hands out its place in out_.
 * The other readers add frozen panes, filters, conditional rules and tab colours to existing
 * sheets. ReadOdsFilters and ReadOdsViewSettings find a sheet by name, so the workbook's sheets
 * must be filled in first.
 */
#include "office/cell_styles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "office/formula.h"
#include "office/sheet_rules.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// An ARGB or RGB colour attribute ("FFFF0000"); theme and indexed colours
// stay unset.
std::optional<std::string> ExcelColor(pugi::xml_node color) {
  std::string rgb = AttrText(color, "rgb");
  // Eight digits carry the alpha pair first; dropping it turns "FFFF0000" into "FF0000".
  if (rgb.size() == 8) rgb = rgb.substr(2);
  return ColorHex(rgb);
}

// Has three outcomes: no element leaves the property unset, an element without val means on, and
// "0", "false" or "none" mean off. "none" is there for underline, whose val names a kind of line.
std::optional<bool> ExcelToggle(pugi::xml_node node) {
  if (!node) return std::nullopt;
  const std::string value = AttrText(node, "val");
  return !(value == "0" || value == "false" || value == "none");
}

// Collects what `read` returns for the direct children called `name`, in document order. Other
// children take no place in the list, so a position in it equals the fontId, fillId, borderId or
// dxfId that points there. The call inside decltype is not run; it just gives the element type.
template <typename Read>
auto Items(pugi::xml_node list, const char* name, Read read) {
  std::vector<decltype(read(list))> items;
  for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling()) {
    if (Is(node, name)) items.push_back(read(node));
  }
  return items;
}

// Brings Excel's and ODF's words to left, right, center and justify, taking start as left and end
// as right. Other words, such as general, pass unchanged.
std::string Horizontal(const std::string& value) {
  if (value == "start" || value == "left") return "left";
  if (value == "end" || value == "right") return "right";
  if (value == "center" || value == "centerContinuous") return "center";
  if (value == "justify" || value == "distributed") return "justify";
  return value;
}

// ODF says middle where Excel says center.
std::string Vertical(const std::string& value) {
  if (value == "middle" || value == "center") return "center";
  return value;  // top, bottom
}

}  // namespace

std::vector<CellStyle> XlsxCellStyles(pugi::xml_node root) {
  const auto fonts = Items(Child(root, "fonts"), "font", [](pugi::xml_node font) {
    RunFormat f;
    f.bold = ExcelToggle(Child(font, "b"));
    f.italic = ExcelToggle(Child(font, "i"));
    f.underline = ExcelToggle(Child(font, "u"));
    if (auto size = Number(AttrText(Child(font, "sz"), "val"))) f.size_pt = size;
    if (pugi::xml_node color = Child(font, "color")) f.color = ExcelColor(color);
    if (auto name = OptionalAttr(Child(font, "name"), "val")) f.fonts[0] = name;
    return f;
  });
  const auto fills = Items(Child(root, "fills"), "fill", [](pugi::xml_node fill) {
    pugi::xml_node pattern = Child(fill, "patternFill");
    std::optional<std::string> color;
    // Patterns that are not solid, such as gray125, give an unset colour but still take a place in
    // the list, which keeps the later fillId values right.
    if (AttrText(pattern, "patternType") == "solid") color = ExcelColor(Child(pattern, "fgColor"));
    return color;
  });
  const auto borders = Items(Child(root, "borders"), "border", [](pugi::xml_node border) {
    // The order left, right, top, bottom is the one OdfCellStyles::Of uses too, so an index into
    // `borders` means the same side in both formats.
    std::vector<bool> sides;
    for (const char* side : {"left", "right", "top", "bottom"}) {
      pugi::xml_node node = Child(border, side);
      if (!node) node = Child(border, std::string(side) == "left" ? "start" : "end");
      const std::string style = AttrText(node, "style");
      sides.push_back(!style.empty() && style != "none");
    }
    return sides;
  });
  std::vector<CellStyle> styles;
  // A cell's s attribute is a position in this list, so each xf adds one style even when its
  // indexes point nowhere.
  for (pugi::xml_node xf = Child(Child(root, "cellXfs"), "xf"); xf; xf = xf.next_sibling()) {
    if (!Is(xf, "xf")) continue;
    CellStyle style;
    const std::size_t font = Attr(xf, "fontId").as_uint(), fill = Attr(xf, "fillId").as_uint(),
                      border = Attr(xf, "borderId").as_uint();
    // An index past the end of its list leaves the default in place; a missing attribute reads as
    // 0 and takes the first entry.
    if (font < fonts.size()) style.font = fonts[font];
    if (fill < fills.size()) style.fill = fills[fill];
    if (border < borders.size()) {
      for (int side = 0; side < 4; ++side) style.borders[side] = borders[border][side];
    }
    if (pugi::xml_node alignment = Child(xf, "alignment")) {
      if (auto h = OptionalAttr(alignment, "horizontal")) style.align = Horizontal(*h);
      if (auto v = OptionalAttr(alignment, "vertical")) style.valign = Vertical(*v);
      const std::string wrap = AttrText(alignment, "wrapText");
      style.wrap = wrap == "1" || wrap == "true";
      // Held to 0 to 250 as in the ODF reader: -1 becomes 0 and 300 becomes 250.
      if (pugi::xml_attribute indent = Attr(alignment, "indent"))
        style.indent = std::clamp(indent.as_int(), 0, 250);
    }
    styles.push_back(style);
  }
  return styles;
}

// Gives the index in out_ of the complete style called `name`, built at first use and remembered
// in known_, so that a name adds one entry at most. An empty name gives -1, and so does a name
// without a chain, which is remembered as well.
int OdfCellStyles::Of(const std::string& name) {
  if (name.empty()) return -1;
  if (auto it = known_.find(name); it != known_.end()) return it->second;
  CellStyle style;
  const std::vector<pugi::xml_node> chain = styles_.Chain("table-cell", name);
  if (chain.empty()) return known_[name] = -1;
  // Each node writes over what earlier ones set, and an absent attribute changes nothing.
  // Inheritance therefore relies on the chain running from the farthest parent to the named style.
  for (pugi::xml_node node : chain) {
    Overlay(style.font, styles_.OwnTextProperties(node));
    if (pugi::xml_node cell = Child(node, "table-cell-properties")) {
      const std::string background = AttrText(cell, "background-color");
      if (!background.empty()) style.fill = ColorHex(background);
      const std::string vertical = AttrText(cell, "vertical-align");
      if (!vertical.empty() && vertical != "automatic") style.valign = Vertical(vertical);
      const std::string wrap = AttrText(cell, "wrap-option");
      if (!wrap.empty()) style.wrap = wrap == "wrap";
      const std::string all = AttrText(cell, "border");
      const char* sides[] = {"border-left", "border-right", "border-top", "border-bottom"};
      for (int side = 0; side < 4; ++side) {
        std::string line = AttrText(cell, sides[side]);
        // A side's own attribute wins over the shorthand of the same node; with neither, the side
        // keeps what a parent gave it.
        if (line.empty()) line = all;
        // "0.06pt solid #000000" draws a line; "none" and a zero width do not.
        if (!line.empty()) {
          // The width is read just when the text starts with a digit: "thin solid" still counts as
          // a line, while "0cm solid" gives 0 and does not.
          style.borders[side] =
              line != "none" && line != "hidden" &&
              !(line[0] >= '0' && line[0] <= '9' && textnum::LeadingNumber(line) == 0);
        }
      }
    }
    if (pugi::xml_node paragraph = Child(node, "paragraph-properties")) {
      const std::string align = AttrText(paragraph, "text-align");
      if (!align.empty()) style.align = Horizontal(align);
      // LibreOffice keeps an indent level as 10 pt of left margin.
      if (auto margin = LengthPoints(AttrText(paragraph, "margin-left"))) {
        // Rounded to the nearest level, so 20 pt gives 2 and 14 pt gives 1.
        style.indent = static_cast<int>(std::clamp(std::lround(*margin / 10), 0L, 250L));
      }
    }
  }
  // known_ stores positions in out_, so entries already there must keep their places.
  out_.push_back(style);
  return known_[name] = static_cast<int>(out_.size() - 1);
}

}  // namespace pingfen::office

namespace pingfen::office {

void ReadSheetView(pugi::xml_node root, Sheet& sheet) {
  pugi::xml_node pane = Child(Child(Child(root, "sheetViews"), "sheetView"), "pane");
  const std::string state = AttrText(pane, "state");
  // xSplit and ySplit count columns and rows in a frozen pane but are distances in a movable
  // split, which is why the state is tested first. The pair is stored rows first: ySplit 1 without
  // xSplit gives {1, 0}.
  if (state == "frozen" || state == "frozenSplit") {
    sheet.frozen = {Attr(pane, "ySplit").as_int(), Attr(pane, "xSplit").as_int()};
  }
  if (auto range = RangeAddress(AttrText(Child(root, "autoFilter"), "ref")))
    sheet.autofilter = range;
  ReadExcelConditionals(root, sheet);
  if (pugi::xml_node tab = Child(Child(root, "sheetPr"), "tabColor")) {
    sheet.tab_color = ExcelColor(tab);
  }
}

namespace {

// Uses the same words as OdfCondition and ReadOdsConditionals, so a rule reads alike from both
// formats. cellIs takes its word from the operator; a type or operator without a word becomes
// "other".
std::string ExcelRule(const std::string& type, const std::string& op) {
  if (type == "cellIs") {
    const std::string name = ExcelOperator(op);
    return name.empty() ? "other" : name;
  }
  if (type == "expression") return "formula";
  if (type == "dataBar") return "data-bar";
  if (type == "colorScale") return "color-scale";
  if (type == "iconSet") return "icon-set";
  // Excel writes bottom lists as top10 as well, and OdfCondition likewise puts both under "top".
  if (type == "top10") return "top";
  if (type == "duplicateValues") return "duplicate";
  return "other";
}

// calcext:value: ">100", "between(1,5)", "formula-is(A1>0)", "duplicate".
void OdfCondition(const std::string& value, Sheet::Conditional& rule) {
  // The length of the sign tells where the operand starts: ">= 100" sets greater-equal, has length
  // 2 and leaves "100" after trimming.
  if (const std::size_t length = OdfComparison(value, &rule.rule)) {
    rule.values = {textnum::Trim(value.substr(length))};
    return;
  }
  const std::size_t open = value.find('(');
  // Without a bracket `open` is npos and substr keeps the whole word, as "duplicate" needs.
  const std::string head = value.substr(0, open);
  std::string inside = open == std::string::npos ? "" : value.substr(open + 1);
  // Takes off one bracket and no more, so "formula-is(SUM(A1))" leaves "SUM(A1)".
  if (!inside.empty() && inside.back() == ')') inside.pop_back();
  if (head == "between" || head == "not-between") {
    rule.rule = head;
    const std::size_t comma = inside.find(',');
    rule.values = {textnum::Trim(inside.substr(0, comma))};
    if (comma != std::string::npos) rule.values.push_back(textnum::Trim(inside.substr(comma + 1)));
  } else if (head == "formula-is") {
    rule.rule = "formula";
    rule.values = {inside};
  } else if (head == "duplicate") {
    rule.rule = "duplicate";
  } else if (head.starts_with("top") || head.starts_with("bottom")) {
    rule.rule = "top";
  } else {
    rule.rule = "other";
  }
}

// An ODF range address without its sheet names and "$":
// "$Sheet1.$B$2:Sheet1.B10" -> "B2:B10".
std::string OdfCells(std::string address) {
  address.erase(std::remove(address.begin(), address.end(), '$'), address.end());
  std::string cells;
  for (std::size_t at = 0; at < address.size();) {
    std::size_t end = address.find(':', at);
    if (end == std::string::npos) end = address.size();
    const std::string corner = address.substr(at, end - at);
    // For a corner without a dot rfind gives npos, and npos + 1 wraps to 0, so "B10" is kept
    // whole; ".B10" gives "B10" too.
    cells += (cells.empty() ? "" : ":") + corner.substr(corner.rfind('.') + 1);
    at = end + 1;
  }
  return cells;
}

// "Sheet1.B2:Sheet1.B10 Sheet1.D2:Sheet1.D3" -> the first range.
std::optional<CellRange> OdfRange(const std::string& address) {
  return RangeAddress(OdfCells(address.substr(0, address.find(' '))));
}

}  // namespace

std::string ExcelOperator(const std::string& op) {
  static const std::map<std::string, std::string> kOperators = {
      {"greaterThan", "greater"},
      {"lessThan", "less"},
      {"between", "between"},
      {"equal", "equal"},
      {"notEqual", "not-equal"},
      {"greaterThanOrEqual", "greater-equal"},
      {"lessThanOrEqual", "less-equal"},
      {"notBetween", "not-between"}};
  auto it = kOperators.find(op);
  // The empty string marks an unknown operator, which ExcelRule turns into "other".
  return it == kOperators.end() ? "" : it->second;
}

// Returns the number of characters the sign takes up, or 0 when the text starts with none, in
// which case `op` is not touched.
std::size_t OdfComparison(std::string_view text, std::string* op) {
  // The first match wins, so the two-character signs must stand first; with ">" ahead of them,
  // ">=5" would become greater with "=5" as its value.
  static const std::pair<std::string_view, const char*> kPrefixes[] = {
      {">=", "greater-equal"}, {"<=", "less-equal"}, {"!=", "not-equal"},
      {">", "greater"},        {"<", "less"},        {"=", "equal"}};
  for (const auto& [prefix, name] : kPrefixes) {
    if (text.starts_with(prefix)) {
      *op = name;
      return prefix.size();
    }
  }
  return 0;
}

// A differential format states just what a rule changes, so fields it leaves out stay unset. Its
// place in the list is the dxfId of a rule.
std::vector<CellStyle> XlsxDifferentialFormats(pugi::xml_node style_sheet) {
  return Items(Child(style_sheet, "dxfs"), "dxf", [](pugi::xml_node dxf) {
    CellStyle style;
    if (pugi::xml_node font = Child(dxf, "font")) {
      style.font.bold = ExcelToggle(Child(font, "b"));
      style.font.italic = ExcelToggle(Child(font, "i"));
      style.font.underline = ExcelToggle(Child(font, "u"));
      if (pugi::xml_node color = Child(font, "color")) style.font.color = ExcelColor(color);
    }
    // A differential fill's colour is its background (Excel writes no
    // pattern type); a solid one written in full has it as foreground.
    pugi::xml_node pattern = Child(Child(dxf, "fill"), "patternFill");
    if (pugi::xml_node background = Child(pattern, "bgColor")) {
      style.fill = ExcelColor(background);
    } else if (AttrText(pattern, "patternType") == "solid") {
      style.fill = ExcelColor(Child(pattern, "fgColor"));
    }
    return style;
  });
}

void ReadExcelConditionals(pugi::xml_node worksheet, Sheet& sheet) {
  for (pugi::xml_node format = worksheet.first_child(); format; format = format.next_sibling()) {
    if (!Is(format, "conditionalFormatting")) continue;
    const std::string sqref = AttrText(format, "sqref");
    // Of several ranges the first one is kept: "B2:B10 D2:D3" gives B2:B10. When it cannot be
    // read, the block is skipped with its rules.
    const auto range = RangeAddress(sqref.substr(0, sqref.find(' ')));
    if (!range) continue;
    for (pugi::xml_node rule = format.first_child(); rule; rule = rule.next_sibling()) {
      if (!Is(rule, "cfRule")) continue;
      Sheet::Conditional conditional{
          *range, ExcelRule(AttrText(rule, "type"), AttrText(rule, "operator")), {}};
      if (pugi::xml_attribute dxf = Attr(rule, "dxfId")) conditional.format = dxf.as_int(-1);
      for (pugi::xml_node f = rule.first_child(); f; f = f.next_sibling()) {
        // Kept in document order, so a between rule has its lower and upper limit in the same
        // places as one read by OdfCondition.
        if (Is(f, "formula")) conditional.values.push_back(textnum::Trim(f.text().get()));
      }
      sheet.conditionals.push_back(std::move(conditional));
    }
  }
}

// `format_of` turns a style name into the number stored as the rule's format. It is called for
// conditions alone; bars, colour scales and icon sets keep the default.
void ReadOdsConditionals(pugi::xml_node table, Sheet& sheet,
                         const std::function<int(const std::string&)>& format_of) {
  pugi::xml_node formats = Child(table, "conditional-formats");
  for (pugi::xml_node format = formats.first_child(); format; format = format.next_sibling()) {
    if (!Is(format, "conditional-format")) continue;
    const auto range = OdfRange(AttrText(format, "target-range-address"));
    if (!range) continue;
    for (pugi::xml_node rule = format.first_child(); rule; rule = rule.next_sibling()) {
      Sheet::Conditional conditional{*range, "", {}};
      if (Is(rule, "condition")) {
        OdfCondition(AttrText(rule, "value"), conditional);
        conditional.format = format_of(AttrText(rule, "apply-style-name"));
      } else if (Is(rule, "data-bar")) {
        conditional.rule = "data-bar";
      } else if (Is(rule, "color-scale")) {
        conditional.rule = "color-scale";
      } else if (Is(rule, "icon-set")) {
        conditional.rule = "icon-set";
      } else {
        // An element of another kind adds no rule, whereas a condition with unknown text is still
        // recorded, as "other".
        continue;
      }
      sheet.conditionals.push_back(std::move(conditional));
    }
  }
}

void ReadOdsFilters(pugi::xml_node spreadsheet, Workbook& workbook) {
  pugi::xml_node ranges = Child(spreadsheet, "database-ranges");
  for (pugi::xml_node range = ranges.first_child(); range; range = range.next_sibling()) {
    // A database range counts as a filter when its buttons are shown; a missing attribute reads as
    // false.
    if (!Is(range, "database-range") || !Attr(range, "display-filter-buttons").as_bool()) continue;
    // "Sheet1.A1:Sheet1.D10", "'My sheet'.A1:.D10", "$Sheet1.$A$1:.$D$10".
    std::string address = AttrText(range, "target-range-address");
    address.erase(std::remove(address.begin(), address.end(), '$'), address.end());
    // For a quoted name the search starts at the closing quote, so the dot inside 'A.B' is not
    // taken for the end of the name. An empty address is allowed: its [0] is the null character,
    // and no dot is found.
    const std::size_t dot = address.find('.', address[0] == '\'' ? address.find('\'', 1) : 0);
    if (dot == std::string::npos) continue;
    const std::string name = SheetName(address.substr(0, dot));
    for (Sheet& sheet : workbook.sheets) {
      if (sheet.name != name) continue;
      sheet.autofilter = RangeAddress(OdfCells(address));
      if (sheet.autofilter) ReadOdsFilterCriteria(range, *sheet.autofilter, sheet);
    }
  }
}

Problem ReadOdsViewSettings(Package& package, Workbook& workbook) {
  pugi::xml_document settings;
  Problem problem;
  if (!package.ReadXml("settings.xml", settings, &problem)) {
    // A package may come without settings.xml, so its absence is no problem; other failures go to
    // the caller.
    return problem == Problem::kNoPart ? Problem::kNone : problem;
  }
  // config:config-item-map-named "Tables": one entry per sheet by name.
  pugi::xml_node tables;
  ForEachElement(settings.document_element(), [&](pugi::xml_node node) {
    // Testing `tables` first keeps the earliest match. With no match it stays a null node, and the
    // loop below has nothing to go through.
    if (!tables && Is(node, "config-item-map-named") && AttrText(node, "name") == "Tables") {
      tables = node;
    }
  });
  for (pugi::xml_node entry = tables.first_child(); entry; entry = entry.next_sibling()) {
    if (!Is(entry, "config-item-map-entry")) continue;
    std::map<std::string, std::string> items;
    for (pugi::xml_node item = entry.first_child(); item; item = item.next_sibling()) {
      if (Is(item, "config-item")) items[AttrText(item, "name")] = item.text().get();
    }
    auto number = [&](const char* key) { return textnum::LeadingNumber(items[key]); };
    for (Sheet& sheet : workbook.sheets) {
      if (sheet.name != AttrText(entry, "name")) continue;
      // Split mode 2 is a freeze; the positions count columns and rows.
      const bool columns = number("HorizontalSplitMode") == 2,
                 rows = number("VerticalSplitMode") == 2;
      if (columns || rows) {
        // Rows come first, as in ReadSheetView. An axis that is not frozen gives 0 even when it
        // holds the position of an ordinary split.
        sheet.frozen = {rows ? static_cast<int>(number("VerticalSplitPosition")) : 0,
                        columns ? static_cast<int>(number("HorizontalSplitPosition")) : 0};
      }
      // Asked before number(), whose items[key] would insert the key and make a missing colour
      // look present.
      if (items.count("TabColor")) {
        const double color = number("TabColor");
        // Keeps the cast valid and the text at six digits, which fit `hex` with their terminator:
        // 16711680 gives "FF0000", and a negative value sets no colour.
        if (color >= 0 && color < 0x1000000) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(color));
          sheet.tab_color = hex;
        }
      }
    }
  }
  return Problem::kNone;
}

}  // namespace pingfen::office
