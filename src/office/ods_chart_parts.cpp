// The parts of an ODF chart the checks name: its title and its axes', the
// legend, the series' names (cells) and the data labels (series styles).
#include <algorithm>
#include <map>
#include <set>

#include "office/formula.h"
#include "office/sheet_rules.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// A missing title element gives nullopt, while one without text gives an empty string.
// ReadOdfChartParts relies on the difference when it asks whether an axis title is already set.
std::optional<std::string> Title(pugi::xml_node title) {
  if (!title) return std::nullopt;
  // The paragraphs' text, spans included.
  std::string text;
  ForEachElement(title, [&](pugi::xml_node node) {
    // Takes only the text directly inside each node, since the nested elements get a visit of
    // their own; descending here would add their text twice.
    for (pugi::xml_node part = node.first_child(); part; part = part.next_sibling()) {
      if (part.type() == pugi::node_pcdata) text += part.value();
    }
  });
  return textnum::Trim(text);
}

// The automatic styles that show data labels (a value, a percentage, the
// category or series name as text).
std::set<std::string> LabelStyles(pugi::xml_node root) {
  std::set<std::string> names;
  // Starts at the first style and walks all its later siblings; those without chart-properties are
  // passed over.
  for (pugi::xml_node style = Child(Child(root, "automatic-styles"), "style"); style;
       style = style.next_sibling()) {
    pugi::xml_node properties = Child(style, "chart-properties");
    if (!properties) continue;
    const std::string number = AttrText(properties, "data-label-number");
    // An absent attribute reads as false or empty, so a style that says nothing about labels is
    // left out.
    if ((!number.empty() && number != "none") || Attr(properties, "data-label-text").as_bool() ||
        Attr(properties, "data-label-series").as_bool()) {
      names.insert(AttrText(style, "name"));
    }
  }
  return names;
}

}  // namespace

void ReadOdfChartParts(pugi::xml_node object_root, pugi::xml_node chart_node, Chart& chart) {
  chart.title = Title(Child(chart_node, "title"));
  if (pugi::xml_node legend = Child(chart_node, "legend")) {
    static const std::map<std::string, std::string> kPlaces = {{"end", "right"},
                                                               {"start", "left"},
                                                               {"top", "top"},
                                                               {"bottom", "bottom"},
                                                               {"top-end", "top-right"}};
    auto it = kPlaces.find(AttrText(legend, "legend-position"));
    // A position missing from the table, or not given at all, counts as "right". Without a legend
    // element chart.legend is not touched.
    chart.legend = it == kPlaces.end() ? "right" : it->second;
  }
  const std::set<std::string> labels = LabelStyles(object_root);
  pugi::xml_node plot = Child(chart_node, "plot-area");
  for (pugi::xml_node node = plot.first_child(); node; node = node.next_sibling()) {
    if (Is(node, "axis")) {
      const std::string dimension = AttrText(node, "dimension");
      // Any dimension but x binds to the value title, yet the test below lets only x and y write.
      // The first title found is kept, so a secondary y axis supplies one only if the primary has
      // none.
      auto& slot = dimension == "x" ? chart.category_title : chart.value_title;
      if ((dimension == "x" || dimension == "y") && !slot) slot = Title(Child(node, "title"));
      continue;
    }
    if (!Is(node, "series")) continue;
    Chart::Series series;
    const std::string cell = AttrText(node, "label-cell-address");
    if (!cell.empty()) {
      // "销售.B1:销售.B1" -> "销售!B1:B1"; the name is the first cell's.
      std::string excel = OdfFormulaToExcel("of:=[" + cell + "]");
      if (!excel.empty() && excel[0] == '=') excel.erase(0, 1);
      // Drops the absolute markers, so $B$1 becomes B1.
      excel.erase(std::remove(excel.begin(), excel.end(), '$'), excel.end());
      series.name_cell = excel;
    }
    chart.series.push_back(std::move(series));
    // A series counts as labelled through its own style or that of a single data point; the loop
    // stops at the first hit. One such series is enough to set the flag for the whole chart.
    bool shown = labels.count(AttrText(node, "style-name")) > 0;
    for (pugi::xml_node point = node.first_child(); point && !shown; point = point.next_sibling())
      shown = Is(point, "data-point") && labels.count(AttrText(point, "style-name")) > 0;
    chart.data_labels = chart.data_labels || shown;
  }
}

// Runs once all sheets are read, because a chart may take a series name from a cell on a later
// sheet. Series that already have a name, or have no name cell, are left alone.
void NameSeriesFromCells(Workbook& workbook) {
  for (Sheet& sheet : workbook.sheets) {
    for (Chart& chart : sheet.charts) {
      for (Chart::Series& series : chart.series) {
        if (!series.name.empty() || series.name_cell.empty()) continue;
        const std::string& ref = series.name_cell;
        // "销售!B1:B1" splits into the sheet "销售" and the cells "B1:B1", of which only the part
        // before the colon, B1, is looked up. Without a "!" the cell is sought on the chart's own
        // sheet.
        const std::size_t bang = ref.rfind('!');
        const std::string sheet_name =
            bang == std::string::npos ? "" : SheetName(ref.substr(0, bang));
        std::string cells = bang == std::string::npos ? ref : ref.substr(bang + 1);
        const auto at = CellAddress(cells.substr(0, cells.find(':')));
        if (!at) continue;
        for (const Sheet& named : workbook.sheets) {
          if (!sheet_name.empty() && named.name != sheet_name) continue;
          if (sheet_name.empty() && &named != &sheet) continue;
          if (const Cell* cell = named.Find(at->first, at->second))
            series.name = textnum::Trim(cell->text);
          // Ends the search at the matching sheet even if the cell is not there; the series then
          // stays unnamed.
          break;
        }
      }
    }
  }
}

}  // namespace pingfen::office
