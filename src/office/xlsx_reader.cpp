// Excel workbooks (SpreadsheetML): sheets in workbook order with their cells
// (shared strings resolved, shared formulas moved to each cell), number
// formats, merged ranges, column widths and the charts drawn on them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "office/cell_styles.h"
#include "office/formula.h"
#include "office/readers.h"
#include "office/sheet_rules.h"
#include "office/values.h"
#include "office/xlsx_sheet_data.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// Ids the switch does not list give "General"; ReadCellFormats asks here only when the workbook
// defines no code for the id.
const char* BuiltInFormat(int id) {
  switch (id) {
    case 0:
      return "General";
    case 1:
      return "0";
    case 2:
      return "0.00";
    case 3:
      return "#,##0";
    case 4:
      return "#,##0.00";
    case 9:
      return "0%";
    case 10:
      return "0.00%";
    case 11:
      return "0.00E+00";
    case 12:
      return "# ?/?";
    case 13:
      return "# ?\?/??";
    case 14:
      return "mm-dd-yy";
    case 15:
      return "d-mmm-yy";
    case 16:
      return "d-mmm";
    case 17:
      return "mmm-yy";
    case 18:
      return "h:mm AM/PM";
    case 19:
      return "h:mm:ss AM/PM";
    case 20:
      return "h:mm";
    case 21:
      return "h:mm:ss";
    case 22:
      return "m/d/yy h:mm";
    case 37:
      return "#,##0 ;(#,##0)";
    case 38:
      return "#,##0 ;[Red](#,##0)";
    case 39:
      return "#,##0.00;(#,##0.00)";
    case 40:
      return "#,##0.00;[Red](#,##0.00)";
    case 45:
      return "mm:ss";
    case 46:
      return "[h]:mm:ss";
    case 47:
      return "mmss.0";
    case 48:
      return "##0.0E+0";
    case 49:
      return "@";
    default:
      return "General";
  }
}

// Rich text splits a string into runs, so the t elements at any depth are joined in document
// order; with none the result is empty.
std::string InlineText(pugi::xml_node node) {
  std::string text;
  ForEachElement(node, [&](pugi::xml_node element) {
    // Phonetic runs (rPh) are reading aids, not the cell's text.
    if (Is(element, "t") && !Is(element.parent(), "rPh")) text += element.text().get();
  });
  return text;
}

std::vector<std::string> ReadSharedStrings(Package& package, const std::string& part,
                                           Problem* problem) {
  std::vector<std::string> strings;
  pugi::xml_document doc;
  *problem = Problem::kNone;
  if (part.empty()) return strings;
  if (!package.ReadXml(part, doc, problem)) {
    if (*problem == Problem::kNoPart) *problem = Problem::kNone;
    return strings;
  }
  for (pugi::xml_node si = doc.document_element().first_child(); si; si = si.next_sibling()) {
    if (!Is(si, "si")) continue;
    strings.push_back(InlineText(si));
    // Twice the record: the vector's spare room and its copy as it grows.
    if (!package.budget().Spend(2 * sizeof(std::string) + HeapBytes(strings.back()))) {
      *problem = Problem::kTooLarge;
      return strings;
    }
  }
  return strings;
}

// Number format code of every cell style index (cellXfs order); a styles
// part that is there but cannot be read is the workbook's problem.
std::vector<std::string> ReadCellFormats(Package& package, const std::string& part,
                                         Problem* problem, Workbook* workbook) {
  std::vector<std::string> formats;
  pugi::xml_document doc;
  *problem = Problem::kNone;
  if (part.empty()) return formats;
  if (!package.ReadXml(part, doc, problem)) {
    if (*problem == Problem::kNoPart) *problem = Problem::kNone;
    return formats;
  }
  std::map<int, std::string> custom;
  pugi::xml_node root = doc.document_element();
  workbook->cell_styles = XlsxCellStyles(root);
  workbook->conditional_formats = XlsxDifferentialFormats(root);
  for (pugi::xml_node fmt = Child(Child(root, "numFmts"), "numFmt"); fmt;
       fmt = fmt.next_sibling()) {
    if (Is(fmt, "numFmt")) custom[Attr(fmt, "numFmtId").as_int()] = AttrText(fmt, "formatCode");
  }
  for (pugi::xml_node xf = Child(Child(root, "cellXfs"), "xf"); xf; xf = xf.next_sibling()) {
    if (!Is(xf, "xf")) continue;
    const int id = Attr(xf, "numFmtId").as_int();
    auto it = custom.find(id);
    formats.push_back(it != custom.end() ? it->second : BuiltInFormat(id));
  }
  return formats;
}

// A formula as written in its defining cell, without "=", and that cell's zero-based position,
// from which ReadSheet measures the shift for the others.
struct SharedFormula {
  std::string formula;
  int row = 0, column = 0;
};

Problem ReadCharts(Package& package, const std::string& sheet_part, Sheet& sheet) {
  Problem problem;
  const auto sheet_rels = ReadRelationships(package, sheet_part, &problem);
  if (problem != Problem::kNone) return problem;
  for (const auto& [id, drawing] : sheet_rels) {
    if (drawing.external || !drawing.type.ends_with("/drawing")) continue;
    const auto drawing_rels = ReadRelationships(package, drawing.target, &problem);
    if (problem != Problem::kNone) return problem;
    for (const auto& [chart_id, chart_rel] : drawing_rels) {
      if (chart_rel.external || !chart_rel.type.ends_with("/chart")) continue;
      pugi::xml_document doc;
      if (!package.ReadXml(chart_rel.target, doc, &problem)) {
        if (problem == Problem::kNoPart) continue;
        return problem;
      }
      pugi::xml_node plot = Descendant(doc.document_element(), "plotArea");
      for (pugi::xml_node kind = plot.first_child(); kind; kind = kind.next_sibling()) {
        const std::string name = LocalName(kind.name());
        if (!name.ends_with("Chart")) continue;
        Chart chart;
        chart.type = name.substr(0, name.size() - 5);
        if (chart.type == "bar" || chart.type == "bar3D") {
          chart.type = AttrText(Child(kind, "barDir"), "val") == "bar" ? "bar" : "column";
        }
        if (chart.type.ends_with("3D")) chart.type.resize(chart.type.size() - 2);
        ForEachElement(kind, [&](pugi::xml_node element) {
          if (Is(element, "f")) chart.ranges.push_back(element.text().get());
        });
        ReadExcelChartParts(doc.document_element(), kind, chart);
        sheet.charts.push_back(std::move(chart));
      }
    }
  }
  return Problem::kNone;
}

// The rows of a worksheet read into its cells, a row at a time.
class RowReader {
 public:
  RowReader(const std::vector<std::string>& strings, const std::vector<std::string>& formats,
            WorkBudget& budget, Sheet& sheet)
      : strings_(strings), formats_(formats), budget_(budget), sheet_(sheet) {}
  // False when the work budget is spent.
  bool Read(pugi::xml_node row);

 private:
  const std::vector<std::string>& strings_;
  const std::vector<std::string>& formats_;
  WorkBudget& budget_;
  Sheet& sheet_;
  std::map<std::string, SharedFormula> shared_;
  int next_row_ = 0;
};

bool RowReader::Read(pugi::xml_node row) {
  // The row's attributes in one pass, as a cell's: the first of each name.
  pugi::xml_attribute reference, hidden, outline, custom_height, height;
  for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute()) {
    const char* local = LocalName(a.name());
    pugi::xml_attribute* slot = SameText(local, "r")              ? &reference
                                : SameText(local, "hidden")       ? &hidden
                                : SameText(local, "outlineLevel") ? &outline
                                : SameText(local, "customHeight") ? &custom_height
                                : SameText(local, "ht")           ? &height
                                                                  : nullptr;
    if (slot && !*slot) *slot = a;
  }
  int row_index = reference.as_int(next_row_ + 1) - 1;
  if (row_index < 0 || row_index >= 1048576) return true;
  next_row_ = row_index + 1;
  if (hidden.as_bool()) sheet_.hidden_rows.push_back({row_index, row_index});
  if (outline.as_int() > 0) ++sheet_.grouped_rows;
  if (custom_height.as_bool() && height) {
    sheet_.row_heights.push_back({row_index, row_index, height.as_double()});
  }
  int next_column = 0;
  for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
    if (!Is(c, "c")) continue;
    // A cell's attributes and parts in one pass each, read in place: a
    // sheet is mostly cells.
    pugi::xml_attribute reference_attribute, type_attribute, style_attribute;
    for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
      const char* local = LocalName(a.name());
      if (!reference_attribute && SameText(local, "r")) {
        reference_attribute = a;
      } else if (!type_attribute && SameText(local, "t")) {
        type_attribute = a;
      } else if (!style_attribute && SameText(local, "s")) {
        style_attribute = a;
      }
    }
    const char* reference = reference_attribute.value();
    const char* type = type_attribute.value();
    const long style = style_attribute.as_int(0);
    pugi::xml_node v, f, inline_string;
    for (pugi::xml_node part = c.first_child(); part; part = part.next_sibling()) {
      if (part.type() != pugi::node_element) continue;
      const char* local = LocalName(part.name());
      if (!v && SameText(local, "v")) {
        v = part;
      } else if (!f && SameText(local, "f")) {
        f = part;
      } else if (!inline_string && SameText(local, "is")) {
        inline_string = part;
      }
    }
    auto address = CellAddress(reference);
    const int column = address ? address->second : next_column;
    const int r = address ? address->first : row_index;
    next_column = column + 1;
    // Filled where it stays: cells come in row order, the end is where each
    // one goes.
    Cell& cell = sheet_.cells.Emplace(r, column);
    const char* value = v.text().get();
    if (SameText(type, "s")) {
      // Compared before it is made an index: the file's number may be any.
      const double i = textnum::LeadingNumber(value);
      if (i >= 0 && i < static_cast<double>(strings_.size())) {
        cell.text = strings_[static_cast<std::size_t>(i)];
      }
    } else if (SameText(type, "inlineStr")) {
      cell.text = InlineText(inline_string);
    } else {
      cell.text = value;
      if ((!*type || SameText(type, "n")) && *value) cell.number = Number(value);
    }
    if (f) {
      std::string text = f.text().get();
      const std::string si = AttrText(f, "si");
      if (AttrText(f, "t") == "shared" && !si.empty()) {
        auto it = shared_.find(si);
        if (!text.empty() || it == shared_.end()) {
          shared_[si] = {text, r, column};
        } else {
          text = ShiftFormula(it->second.formula, r - it->second.row, column - it->second.column);
        }
      }
      if (!text.empty()) cell.formula = "=" + text;
    }
    cell.style = static_cast<int>(style);
    cell.format = style >= 0 && static_cast<std::size_t>(style) < formats_.size() ? formats_[style]
                                                                                  : "General";
    // The reading stops when it is spent (the document is not used).
    if (!budget_.Spend(kCellCost + HeapBytes(cell.text) + HeapBytes(cell.formula) +
                       HeapBytes(cell.format))) {
      return false;
    }
  }
  return true;
}

// What a worksheet holds besides its cells.
Problem ReadSheetParts(Package& package, const std::string& part, pugi::xml_node root,
                       Sheet& sheet) {
  for (pugi::xml_node merge = Child(Child(root, "mergeCells"), "mergeCell"); merge;
       merge = merge.next_sibling()) {
    if (!Is(merge, "mergeCell")) continue;
    if (auto range = RangeAddress(AttrText(merge, "ref"))) sheet.merged.push_back(*range);
  }
  ReadSheetView(root, sheet);
  ReadExcelFilterCriteria(Child(root, "autoFilter"), sheet);
  if (const Problem rules = ReadExcelValidations(root, sheet, package.budget());
      rules != Problem::kNone)
    return rules;
  for (pugi::xml_node col = Child(Child(root, "cols"), "col"); col; col = col.next_sibling()) {
    if (!Is(col, "col")) continue;
    const int first = std::max(1, Attr(col, "min").as_int(1));
    const int last = std::min(16384, Attr(col, "max").as_int(first));
    if (Attr(col, "hidden").as_bool()) sheet.hidden_columns.push_back({first - 1, last - 1});
    if (!Attr(col, "width")) continue;
    const double width = ColumnCharacters(StoredWidthPixels(Attr(col, "width").as_double(0)));
    for (int i = first; i <= last && i - first < 16384; ++i) sheet.column_widths[i - 1] = width;
  }
  pugi::xml_node format = Child(root, "sheetFormatPr");
  if (auto height = Number(AttrText(format, "defaultRowHeight")))
    sheet.default_row_height = *height;
  if (pugi::xml_attribute stored = Attr(format, "defaultColWidth")) {
    sheet.default_column_width = ColumnCharacters(StoredWidthPixels(stored.as_double(0)));
  } else {
    sheet.default_column_width =
        ColumnCharacters(DefaultWidthPixels(Attr(format, "baseColWidth").as_double(8)));
  }
  return ReadCharts(package, part, sheet);
}

// A piece of sheet data is parsed on its own: its tree stays small (a page
// or two of pugixml's, in the cache, given back for the next piece) and is
// never walked twice. Pieces from 2 to 8 KB read a sheet alike; from 32 KB
// on the memory touched grows.
constexpr std::size_t kPieceBytes = 8 << 10;

Problem ReadSheetAsTree(Package& package, const std::string& part, RowReader& rows, Sheet& sheet) {
  Problem problem;
  pugi::xml_document doc;
  if (!package.ReadXml(part, doc, &problem)) return problem;
  pugi::xml_node root = doc.document_element();
  // Each row is freed once read: the cells grow into the memory its tree
  // gives back.
  for (pugi::xml_node row = Child(Child(root, "sheetData"), "row"); row; row = FreeAndNext(row)) {
    if (Is(row, "row") && !rows.Read(row)) return Problem::kTooLarge;
  }
  return ReadSheetParts(package, part, root, sheet);
}

// The cells a piece at a time, then the rest of the worksheet as one tree
// (the cells cut out of its bytes). nullopt when the part must be read as
// one tree: its cells could not be cut into pieces that parse.
std::optional<Problem> ReadSheetInPieces(Package& package, const std::string& part, RowReader& rows,
                                         Sheet& sheet) {
  Problem problem;
  Package::Bytes bytes = package.ReadBytes(part, &problem);
  if (!bytes.data) return problem;
  const std::string_view text(bytes.data.get(), bytes.size);
  // Markup-compatibility alternatives are resolved in the whole tree (told
  // apart by the namespaces their ancestors declare).
  if (text.find("AlternateContent") != std::string_view::npos) return std::nullopt;
  const std::optional<SheetDataPieces> pieces = FindSheetDataPieces(text);
  if (!pieces) return std::nullopt;
  // The cells' tree charged at once, as the whole tree's was: a hostile
  // sheet is refused before any row is read.
  if (!package.ChargeTree(text.data() + pieces->begin, pieces->end - pieces->begin)) {
    return Problem::kTooLarge;
  }
  {
    pugi::xml_document piece;
    for (std::size_t start = pieces->begin, end; start < pieces->end; start = end) {
      end = PieceEnd(text, *pieces, start, kPieceBytes);
      if (!package.ParseFragment(bytes.data.get() + start, end - start, pieces->depth, piece,
                                 &problem)) {
        if (problem == Problem::kBadXml) return std::nullopt;  // the tree says where
        return problem;
      }
      for (pugi::xml_node row = piece.first_child(); row; row = row.next_sibling()) {
        if (Is(row, "row") && !rows.Read(row)) return Problem::kTooLarge;
      }
    }
  }
  std::memmove(bytes.data.get() + pieces->begin, bytes.data.get() + pieces->end,
               bytes.size - pieces->end);
  bytes.size -= pieces->end - pieces->begin;
  pugi::xml_document doc;
  if (!package.ParseBytes(std::move(bytes), doc, &problem)) return problem;
  return ReadSheetParts(package, part, doc.document_element(), sheet);
}

Problem ReadSheet(Package& package, const std::string& part,
                  const std::vector<std::string>& strings, const std::vector<std::string>& formats,
                  Sheet& sheet) {
  const Sheet blank = sheet;
  const std::uint64_t left = package.budget().left();
  {
    RowReader rows(strings, formats, package.budget(), sheet);
    if (const std::optional<Problem> problem = ReadSheetInPieces(package, part, rows, sheet)) {
      return *problem;
    }
  }
  // Read again from the start, as if the first try had not been.
  sheet = blank;
  package.budget().Refund(left - package.budget().left());
  RowReader rows(strings, formats, package.budget(), sheet);
  return ReadSheetAsTree(package, part, rows, sheet);
}

}  // namespace

Problem ReadXlsx(Package& package, const std::string& main_part, const pugi::xml_document& main,
                 Workbook& out) {
  Problem problem;
  const auto rels = ReadRelationships(package, main_part, &problem);
  if (problem != Problem::kNone) return problem;
  const auto strings =
      ReadSharedStrings(package, RelationshipOfType(rels, "sharedStrings"), &problem);
  if (problem != Problem::kNone) return problem;
  const auto formats = ReadCellFormats(package, RelationshipOfType(rels, "styles"), &problem, &out);
  if (problem != Problem::kNone) return problem;
  pugi::xml_node sheets = Child(main.document_element(), "sheets");
  // Room for every sheet at once: a sheet's cells are never copied as the
  // list grows.
  std::size_t count = 0;
  for (pugi::xml_node node = sheets.first_child(); node; node = node.next_sibling()) {
    count += Is(node, "sheet");
  }
  out.sheets.reserve(count);
  for (pugi::xml_node node = sheets.first_child(); node; node = node.next_sibling()) {
    if (!Is(node, "sheet")) continue;
    Sheet sheet;
    sheet.name = AttrText(node, "name");
    auto rel = rels.find(RelationshipId(node));
    if (rel != rels.end() && !rel->second.external) {
      if (rel->second.type.ends_with("/worksheet")) {
        problem = ReadSheet(package, rel->second.target, strings, formats, sheet);
      } else if (rel->second.type.ends_with("/chartsheet")) {
        // A chart moved to a sheet of its own: no cells, one drawing.
        problem = ReadCharts(package, rel->second.target, sheet);
      }
      if (problem != Problem::kNone) return problem;
    }
    out.sheets.push_back(std::move(sheet));
  }
  NameSeriesFromCells(out);
  return Problem::kNone;
}

}  // namespace pingfen::office
