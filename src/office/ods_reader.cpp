// ODF spreadsheets: tables with their cells (repeats expanded only where a
// cell holds something), formulas in Excel spelling, number formats, merged
// ranges, column widths and embedded charts.
#include <algorithm>

#include "office/cell_styles.h"
#include "office/formula.h"
#include "office/odf_styles.h"
#include "office/readers.h"
#include "office/sheet_rules.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// Positions and repeat counts are both clamped to these limits, so a sum such as row + row_repeat
// stays well inside an int.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// LibreOffice's default column, 2.258 cm.
constexpr double kDefaultColumnPoints = 64;
// LibreOffice's default row: 0.178 in.
constexpr double kDefaultRowPoints = 12.8;

// Annotations are left out, so a comment attached to a cell does not become part of its text.
void AppendText(pugi::xml_node node, std::string& text, WorkBudget& budget) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata) {
      text += child.value();
    } else if (Is(child, "s")) {
      // A missing, zero or negative count gives one space, and 5000 gives 1000. The spaces are
      // charged before the string is built.
      const int count = std::clamp(Attr(child, "c").as_int(1), 1, 1000);
      // Leaves the text cut short; ReadTable tests the budget at its end and then returns
      // kTooLarge, so the shortened text does not pass for a finished read.
      if (!budget.Spend(static_cast<std::uint64_t>(count))) return;
      text += std::string(static_cast<std::size_t>(count), ' ');
    } else if (!Is(child, "annotation")) {
      AppendText(child, text, budget);
    }
  }
}

std::string CellText(pugi::xml_node cell, WorkBudget& budget) {
  std::string text;
  for (pugi::xml_node p = cell.first_child(); p; p = p.next_sibling()) {
    if (!Is(p, "p")) continue;
    // Joins paragraphs by line feeds, but only once there is text, so leading blank paragraphs add
    // none.
    if (!text.empty()) text += '\n';
    AppendText(p, text, budget);
  }
  return text;
}

// One cell element of a row, read once for all the row's repetitions.
struct RowCell {
  // A handle into the content document, which must outlive the row's cells: the value, style and
  // spans are read from it when a cell is stored.
  pugi::xml_node node;
  int repeat = 1;
  std::string type, formula, text;
  // False for covered cells and for those with no type, formula or text. Such a cell only moves
  // the column on, even if it has a style.
  bool content = false;
};

// Visits the items in document order, entering only the listed group elements. The visitors depend
// on that order, as they keep a running column or row index. Items inside other elements are not
// reached, so the rows of a table nested in a cell do not disturb the count.
template <typename Visit>
void ForChildren(pugi::xml_node node, const char* item, const std::vector<const char*>& groups,
                 Visit&& visit) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (Is(child, item)) {
      visit(child);
      continue;
    }
    for (const char* group : groups) {
      if (Is(child, group)) ForChildren(child, item, groups, visit);
    }
  }
}

// The charts of the frames on a table: "Object 1/content.xml" and its kind.
Problem ReadCharts(Package& package, pugi::xml_node table, Sheet& sheet) {
  // A return inside the visitor ends only that one visit, so the first problem is kept here and
  // makes the later visits do nothing.
  Problem problem = Problem::kNone;
  ForEachElement(table, [&](pugi::xml_node object) {
    if (problem != Problem::kNone || !Is(object, "object")) return;
    std::string href = AttrText(object, "href");
    // The package's part names have no leading "./": "./Object 1" becomes "Object 1", and the part
    // read is "Object 1/content.xml".
    if (href.rfind("./", 0) == 0) href.erase(0, 2);
    if (href.empty() || href.find("..") != std::string::npos) return;
    pugi::xml_document doc;
    Problem part_problem;
    if (!package.ReadXml(href + "/content.xml", doc, &part_problem)) {
      // An object with no such part is simply skipped; any other problem ends the read.
      if (part_problem != Problem::kNoPart) problem = part_problem;
      return;
    }
    // office:body / office:chart / chart:chart: the chart is the element
    // that says its class, not the office:chart around it.
    pugi::xml_node chart_node =
        Child(Child(Child(doc.document_element(), "body"), "chart"), "chart");
    // For documents not nested in the usual way: takes the first chart element anywhere that has a
    // class.
    if (!chart_node) {
      chart_node = doc.document_element().find_node(
          [](pugi::xml_node n) { return Is(n, "chart") && Attr(n, "class"); });
    }
    if (!chart_node) return;
    Chart chart;
    std::string kind = AttrText(chart_node, "class");
    if (kind.rfind("chart:", 0) == 0) kind.erase(0, 6);
    pugi::xml_node plot = Child(chart_node, "plot-area");
    if (kind == "bar") {
      // chart:vertical="true" on the plot area's style turns columns into bars.
      bool horizontal = false;
      const std::string style = AttrText(plot, "style-name");
      ForEachElement(doc.document_element(), [&](pugi::xml_node s) {
        if (Is(s, "style") && AttrText(s, "name") == style &&
            Attr(Child(s, "chart-properties"), "vertical").as_bool()) {
          horizontal = true;
        }
      });
      // ODF uses one class, bar, for both directions, so upright columns are the result unless the
      // plot area's style says vertical.
      kind = horizontal ? "bar" : "column";
    }
    if (kind == "circle") kind = "pie";
    if (kind == "ring") kind = "doughnut";
    if (kind == "filled-radar") kind = "radar";
    // Kinds not mapped above pass through under their ODF name without the prefix, so "chart:line"
    // is "line".
    chart.type = kind;
    ReadOdfChartParts(doc.document_element(), chart_node, chart);
    std::string ranges = AttrText(plot, "cell-range-address");
    if (ranges.empty()) ranges = AttrText(object, "notify-on-update-of-ranges");
    // Ranges are separated by blanks; a quoted sheet name may hold one.
    std::size_t start = 0;
    while (start < ranges.size()) {
      std::size_t end = start;
      // Blanks count as separators only outside quotes: "'Q 1'.A1:.B2 S.C1:.C3" gives two ranges,
      // not three. A doubled quote inside a name flips the state twice and so changes nothing.
      for (bool quoted = false; end < ranges.size() && (quoted || ranges[end] != ' '); ++end) {
        if (ranges[end] == '\'') quoted = !quoted;
      }
      // "Sheet1.$A$1:.$B$5" -> "Sheet1!A1:B5" through the formula converter.
      if (end > start) {
        chart.ranges.push_back(
            OdfFormulaToExcel("[" + ranges.substr(start, end - start) + "]").substr(1));
      }
      start = end + 1;
    }
    sheet.charts.push_back(std::move(chart));
  });
  return problem;
}

Problem ReadTable(Package& package, const OdfStyles& styles, OdfCellStyles& cell_styles,
                  pugi::xml_node table, Sheet& sheet, WorkBudget& budget) {
  sheet.name = AttrText(table, "name");
  // The tab's colour is also in the table's style (table:tab-color, before
  // ODF 1.3 tableooo:tab-color): a save without a view writes only that.
  for (pugi::xml_node style : styles.Chain("table", AttrText(table, "style-name"))) {
    const std::string tab = AttrText(Child(style, "table-properties"), "tab-color");
    if (!tab.empty()) sheet.tab_color = ColorHex(tab);
  }
  sheet.default_column_width = ColumnCharacters(PointPixels(kDefaultColumnPoints));
  sheet.default_row_height = kDefaultRowPoints;
  std::vector<std::string> column_cell_styles;
  // The index of the next column. Every path through the visitor has to move it on by the repeat
  // count, or later columns would get the wrong width and style.
  int column = 0;
  ForChildren(
      table, "table-column", {"table-columns", "table-header-columns", "table-column-group"},
      [&](pugi::xml_node col) {
        const int repeat =
            std::clamp(Attr(col, "number-columns-repeated").as_int(1), 1, kMaxColumns);
        if (AttrText(col, "visibility") == "collapse" || AttrText(col, "visibility") == "filter") {
          // Both ends are inclusive: column 2 repeated 3 times is stored as 2 to 4.
          sheet.hidden_columns.push_back({column, std::min(kMaxColumns, column + repeat) - 1});
        }
        auto width = styles.ColumnWidth(AttrText(col, "style-name"));
        const std::string cell_style = AttrText(col, "default-cell-style-name");
        // With nothing to store the whole repeat is jumped in one step, which keeps the long
        // filler at the end of a table cheap.
        if (!width && cell_style.empty()) {
          column = std::min(kMaxColumns, column + repeat);
          return;
        }
        for (int i = 0; i < repeat && column < kMaxColumns; ++i, ++column) {
          if (width) sheet.column_widths[column] = ColumnCharacters(PointPixels(*width));
          // Grows only as far as the last column that has a width or a default style; gaps hold an
          // empty name, and a cell further right must be checked against the size.
          if (column_cell_styles.size() <= static_cast<std::size_t>(column)) {
            column_cell_styles.resize(static_cast<std::size_t>(column) + 1);
          }
          column_cell_styles[static_cast<std::size_t>(column)] = cell_style;
        }
      });
  int row = 0;
  // Set inside the row visitor, whose return ends only the current row; the flag makes all later
  // rows return at once.
  bool too_large = false;
  ForChildren(
      table, "table-row", {"table-rows", "table-header-rows", "table-row-group"},
      [&](pugi::xml_node row_node) {
        if (too_large) return;
        const int row_repeat =
            std::clamp(Attr(row_node, "number-rows-repeated").as_int(1), 1, kMaxRows);
        // Inclusive, so row 10 repeated 3 times ends at 12. Hidden ranges and heights are stored
        // once for the whole repeat, not row by row.
        const int last_row = std::min(kMaxRows, row + row_repeat) - 1;
        const std::string visibility = AttrText(row_node, "visibility");
        if (visibility == "collapse" || visibility == "filter") {
          sheet.hidden_rows.push_back({row, last_row});
        }
        if (auto height = styles.RowHeight(AttrText(row_node, "style-name"))) {
          sheet.row_heights.push_back({row, last_row, *height});
        }
        // The row's cells are read once, whatever its repetition.
        std::vector<RowCell> cells;
        for (pugi::xml_node c = row_node.first_child(); c; c = c.next_sibling()) {
          const bool covered = Is(c, "covered-table-cell");
          // Covered cells stay in the list because they take up columns; dropping them would shift
          // everything to their right.
          if (!Is(c, "table-cell") && !covered) continue;
          RowCell cell;
          cell.node = c;
          cell.repeat = std::clamp(Attr(c, "number-columns-repeated").as_int(1), 1, kMaxColumns);
          cell.type = AttrText(c, "value-type");
          cell.formula = AttrText(c, "formula");
          cell.text = CellText(c, budget);
          cell.content =
              !covered && (!cell.type.empty() || !cell.formula.empty() || !cell.text.empty());
          // Pays for the row's single reading. Each copy stored in the sheet is charged again
          // below, so a small file with huge repeats still runs out of budget.
          if (!budget.Spend(sizeof(RowCell) + HeapBytes(cell.text) + HeapBytes(cell.formula))) {
            too_large = true;
            return;
          }
          cells.push_back(std::move(cell));
        }
        // r counts the repetitions and row is the position in the sheet; the two move together
        // except where the empty-row shortcut sets them by hand.
        for (int r = 0; r < row_repeat && row < kMaxRows && !too_large; ++r, ++row) {
          int col = 0;
          bool stored = false;
          for (const RowCell& c : cells) {
            // Every cell read costs, stored or not (past the last column).
            if (!budget.Spend(kVisitCost)) {
              too_large = true;
              break;
            }
            if (!c.content || col >= kMaxColumns) {
              // An empty cell repeated 16384 times costs one step here, not 16384.
              col = std::min(kMaxColumns, col + c.repeat);
              continue;
            }
            for (int i = 0; i < c.repeat && col < kMaxColumns; ++i, ++col) {
              Cell cell;
              cell.text = c.text;
              if (c.type == "float" || c.type == "percentage" || c.type == "currency") {
                cell.number = Number(AttrText(c.node, "value"));
                // A numeric cell's text becomes the stored value instead of the displayed one: a
                // cell showing "12%" with the value 0.12 gets "0.12". If the value does not parse,
                // the displayed text stays.
                if (cell.number) cell.text = AttrText(c.node, "value");
              }
              if (!c.formula.empty()) cell.formula = OdfFormulaToExcel(c.formula);
              std::string style = AttrText(c.node, "style-name");
              // The cell's own style comes first, and the column's default is used only when it
              // names none.
              if (style.empty() && static_cast<std::size_t>(col) < column_cell_styles.size()) {
                style = column_cell_styles[static_cast<std::size_t>(col)];
              }
              cell.format = styles.CellFormat(style);
              cell.style = cell_styles.Of(style);
              if (!budget.Spend(kCellCost + HeapBytes(cell.text) + HeapBytes(cell.formula) +
                                HeapBytes(cell.format))) {
                too_large = true;
                break;
              }
              // Clamped as the repeats are: a span from the file may be anything.
              const int rows_spanned =
                  std::clamp(Attr(c.node, "number-rows-spanned").as_int(1), 1, kMaxRows);
              const int cols_spanned =
                  std::clamp(Attr(c.node, "number-columns-spanned").as_int(1), 1, kMaxColumns);
              // Only spans beyond one cell are recorded, with inclusive ends: a cell in row 4
              // spanning 2 rows ends at row 5.
              if (rows_spanned > 1 || cols_spanned > 1) {
                sheet.merged.push_back({row, col, std::min(kMaxRows, row + rows_spanned) - 1,
                                        std::min(kMaxColumns, col + cols_spanned) - 1});
              }
              sheet.cells.Put(row, col, std::move(cell));
              stored = true;
            }
          }
          if (!stored) {  // a row that stores nothing: so do its repetitions
            // Stops one short because the loop still adds one: at row 10 with 5 repetitions, row
            // is set to 14 and r to 5, then the step makes row 15, the next row to fill, and ends
            // the loop.
            row = std::min(kMaxRows, row + row_repeat - r) - 1;
            r = row_repeat;
          }
        }
      });
  // The second test catches a budget spent while gathering text, which does not set the flag
  // itself.
  if (too_large || budget.exhausted()) return Problem::kTooLarge;
  return ReadCharts(package, table, sheet);
}

}  // namespace

Problem ReadOds(Package& package, const pugi::xml_document& content, Workbook& out) {
  OdfStyles styles;
  // Made before the styles are loaded but not asked for any until ReadTable runs, by which time
  // LoadDocument has succeeded.
  OdfCellStyles cell_styles(styles, out.cell_styles);
  if (const Problem problem = styles.LoadDocument(package, content); problem != Problem::kNone)
    return problem;
  pugi::xml_node body = Child(Child(content.document_element(), "body"), "spreadsheet");
  WorkBudget& budget = package.budget();
  // Room for every sheet at once: a sheet's cells are never copied as the
  // list grows.
  std::size_t count = 0;
  for (pugi::xml_node table = body.first_child(); table; table = table.next_sibling()) {
    // The test yields a bool, so each table adds one.
    count += Is(table, "table");
  }
  out.sheets.reserve(count);
  for (pugi::xml_node table = body.first_child(); table; table = table.next_sibling()) {
    if (!Is(table, "table")) continue;
    Sheet sheet;
    if (const Problem problem = ReadTable(package, styles, cell_styles, table, sheet, budget);
        problem != Problem::kNone)
      return problem;
    // A rule's style is copied out once per rule that applies it.
    ReadOdsConditionals(table, sheet, [&](const std::string& name) {
      const int style = cell_styles.Of(name);
      // A negative index means the name gave no style; the rule gets -1 and nothing is copied.
      if (style < 0) return -1;
      out.conditional_formats.push_back(out.cell_styles[static_cast<std::size_t>(style)]);
      // The index of the copy just added, so two rules using the same style get separate entries.
      return static_cast<int>(out.conditional_formats.size() - 1);
    });
    if (const Problem problem = ReadOdsValidations(body, table, sheet, budget);
        problem != Problem::kNone)
      return problem;
    sheet.grouped_rows = OdsGroupedRows(table);
    out.sheets.push_back(std::move(sheet));
  }
  // The steps from here on work on the whole workbook, so they come after the last sheet has been
  // stored.
  ReadOdsFilters(body, out);
  NameSeriesFromCells(out);
  return ReadOdsViewSettings(package, out);
}

}  // namespace pingfen::office
