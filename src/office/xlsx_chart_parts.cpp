// The parts of an Excel chart the checks name: its title and its axes',
// the legend, the series' names and the data labels.
#include <algorithm>
#include <map>

#include "office/sheet_rules.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// CT_Boolean: a missing val is true.
bool On(pugi::xml_node node) {
  if (!node) return false;
  const std::string value = AttrText(node, "val");
  return !(value == "0" || value == "false");
}

// A c:tx: rich text (every a:t), or a cell's cached text.
std::string Text(pugi::xml_node tx) {
  std::string text;
  if (pugi::xml_node rich = Child(tx, "rich")) {
    for (pugi::xml_node p = rich.first_child(); p; p = p.next_sibling()) {
      if (!Is(p, "p")) continue;
      ForEachElement(p, [&](pugi::xml_node node) {
        if (Is(node, "t")) text += node.text().get();
      });
    }
    return text;
  }
  ForEachElement(Child(tx, "strRef"), [&](pugi::xml_node node) {
    if (Is(node, "v") && text.empty()) text = node.text().get();
  });
  if (text.empty()) text = Child(tx, "v").text().get();
  return text;
}

std::optional<std::string> Title(pugi::xml_node title) {
  if (!title) return std::nullopt;
  return textnum::Trim(Text(Child(title, "tx")));
}

bool ShowsLabels(pugi::xml_node labels) {
  if (!labels || On(Child(labels, "delete"))) return false;
  bool shown = false;
  ForEachElement(labels, [&](pugi::xml_node node) {
    for (const char* what : {"showVal", "showPercent", "showCatName", "showSerName"}) {
      if (Is(node, what) && On(node)) shown = true;
    }
  });
  return shown;
}

}  // namespace

void ReadExcelChartParts(pugi::xml_node chart_space, pugi::xml_node kind, Chart& chart) {
  pugi::xml_node chart_node = Child(chart_space, "chart");
  chart.title = Title(Child(chart_node, "title"));
  if (pugi::xml_node legend = Child(chart_node, "legend")) {
    static const std::map<std::string, std::string> kPlaces = {
        {"r", "right"}, {"l", "left"}, {"t", "top"}, {"b", "bottom"}, {"tr", "top-right"}};
    auto it = kPlaces.find(AttrText(Child(legend, "legendPos"), "val"));
    chart.legend = it == kPlaces.end() ? "right" : it->second;
  }
  chart.data_labels = ShowsLabels(Child(kind, "dLbls"));
  for (pugi::xml_node ser = kind.first_child(); ser; ser = ser.next_sibling()) {
    if (!Is(ser, "ser")) continue;
    Chart::Series series;
    pugi::xml_node tx = Child(ser, "tx");
    series.name = textnum::Trim(Text(tx));
    if (series.name.empty()) {
      std::string cell = Child(Child(tx, "strRef"), "f").text().get();
      cell.erase(std::remove(cell.begin(), cell.end(), '$'), cell.end());
      series.name_cell = cell;
    }
    chart.series.push_back(std::move(series));
    chart.data_labels = chart.data_labels || ShowsLabels(Child(ser, "dLbls"));
  }
  // A title of no text of its own is Excel's automatic one: a lone
  // series' name.
  if (chart.title && chart.title->empty() && chart.series.size() == 1)
    chart.title = chart.series[0].name;
  // The axes this chart draws on: a category (or date) axis, and value
  // axes; a scatter chart's horizontal value axis is its x axis.
  std::vector<std::string> ids;
  for (pugi::xml_node id = kind.first_child(); id; id = id.next_sibling()) {
    if (Is(id, "axId")) ids.push_back(AttrText(id, "val"));
  }
  pugi::xml_node plot = kind.parent();
  for (pugi::xml_node axis = plot.first_child(); axis; axis = axis.next_sibling()) {
    const bool category = Is(axis, "catAx") || Is(axis, "dateAx");
    if (!category && !Is(axis, "valAx")) continue;
    if (std::find(ids.begin(), ids.end(), AttrText(Child(axis, "axId"), "val")) == ids.end())
      continue;
    const std::string side = AttrText(Child(axis, "axPos"), "val");
    const bool x = category || ((chart.type == "scatter" || chart.type == "bubble") &&
                                (side == "b" || side == "t"));
    auto& slot = x ? chart.category_title : chart.value_title;
    if (!slot) slot = Title(Child(axis, "title"));
  }
}

}  // namespace pingfen::office
