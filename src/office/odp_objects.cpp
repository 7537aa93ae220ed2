// ODF's shapes (draw:frame, draw:custom-shape, draw:rect, ..., in draw:g
// groups, whose members keep the page's coordinates), their svg:x / svg:y /
// svg:width / svg:height, their paragraphs' runs through the shape's,
// paragraph's and span's styles, text:a links, a shape's draw:a link and
// its presentation:event-listener (action buttons).
#include "office/odp_objects.h"

#include <algorithm>
#include <cmath>

#include "office/readers.h"
#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

struct Context {
  const OdfStyles& styles;
  WorkBudget& budget;
  const OdpPageNumbers& pages;
  Slide& slide;
  std::map<std::string, int>& ids;
};

// An xlink:href as a link's target: "#page2" is a page of the show.
std::string HrefTarget(const std::string& href, const OdpPageNumbers& pages) {
  if (!href.empty() && href[0] == '#') {
    if (auto page = pages.find(href.substr(1)); page != pages.end())
      return std::to_string(page->second);
  }
  return href;
}

// A click action of presentation:event-listener ("" for none).
std::string ActionTarget(pugi::xml_node listener, const OdpPageNumbers& pages) {
  const std::string action = AttrText(listener, "action");
  if (action == "next-page") return "next";
  if (action == "previous-page") return "previous";
  if (action == "first-page") return "first";
  if (action == "last-page") return "last";
  if (action == "stop") return "end";
  if (action == "show" || action == "execute") return HrefTarget(AttrText(listener, "href"), pages);
  if (action == "none" || action.empty()) return "";
  return action;
}

bool IsShape(pugi::xml_node node) {
  for (const char* name : {"frame", "custom-shape", "rect", "ellipse", "line", "connector",
                           "polygon", "polyline", "path", "circle", "caption", "regular-polygon"}) {
    if (Is(node, name)) return true;
  }
  return false;
}

// The runs of a paragraph's content below `node`, each in `format` and the
// styles of the spans around it; text:a links noted as they come.
void Runs(pugi::xml_node node, const RunFormat& format, Context& c, std::vector<Run>& runs,
          std::string* linked) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    std::string text;
    if (child.type() == pugi::node_pcdata) {
      text = child.value();
    } else if (Is(child, "s")) {
      text = " ";
    } else if (Is(child, "tab")) {
      text = "\t";
    } else if (Is(child, "line-break")) {
      text = "\n";
    } else if (Is(child, "span")) {
      RunFormat span = format;
      Overlay(span, c.styles.Run("text", AttrText(child, "style-name")));
      Runs(child, span, c, runs, linked);
      continue;
    } else if (Is(child, "a")) {
      std::string link;
      Runs(child, format, c, runs, &link);
      const std::string target = HrefTarget(AttrText(child, "href"), c.pages);
      if (!target.empty() && c.budget.Spend(sizeof(SlideLink) + link.size() + target.size()))
        c.slide.links.push_back({link, target, false});
      if (linked) *linked += link;
      continue;
    } else if (child.type() == pugi::node_element) {
      Runs(child, format, c, runs, linked);  // a field: its shown text
      continue;
    }
    if (text.empty()) continue;
    if (linked) *linked += text;
    // Each run here has a format record of its own (slides hold few runs).
    if (!c.budget.Spend(sizeof(Run) + sizeof(RunFormat) + HeapBytes(text))) return;
    runs.push_back({std::move(text), format});
  }
}

void Shapes(pugi::xml_node parent, Context& c, const std::string& shape_link) {
  for (pugi::xml_node shape = parent.first_child(); shape; shape = shape.next_sibling()) {
    if (Is(shape, "g")) {  // an effect on the group shows on its first member
      for (pugi::xml_attribute a = shape.first_attribute(); a; a = a.next_attribute()) {
        if (SameText(LocalName(a.name()), "id"))
          c.ids.emplace(a.value(), static_cast<int>(c.slide.shapes.size()));
      }
      Shapes(shape, c, shape_link);
      continue;
    }
    if (Is(shape, "a")) {  // draw:a: a click on the shapes inside goes there
      Shapes(shape, c, HrefTarget(AttrText(shape, "href"), c.pages));
      continue;
    }
    if (!IsShape(shape)) continue;
    SlideShape out;
    out.picture = static_cast<bool>(Child(shape, "image"));
    out.x_pt = LengthPoints(AttrText(shape, "x"));
    out.y_pt = LengthPoints(AttrText(shape, "y"));
    out.width_pt = LengthPoints(AttrText(shape, "width"));
    out.height_pt = LengthPoints(AttrText(shape, "height"));
    if (Is(shape, "line") || Is(shape, "connector")) {
      const auto x1 = LengthPoints(AttrText(shape, "x1")), x2 = LengthPoints(AttrText(shape, "x2"));
      const auto y1 = LengthPoints(AttrText(shape, "y1")), y2 = LengthPoints(AttrText(shape, "y2"));
      if (x1 && x2 && y1 && y2) {
        out.x_pt = std::min(*x1, *x2);
        out.y_pt = std::min(*y1, *y2);
        out.width_pt = std::fabs(*x2 - *x1);
        out.height_pt = std::fabs(*y2 - *y1);
      }
    }
    const std::string presentation_style =
        AttrText(shape, "class").empty() ? "" : AttrText(shape, "style-name");
    RunFormat base = presentation_style.empty()
                         ? c.styles.Run("graphic", AttrText(shape, "style-name"))
                         : c.styles.Run("presentation", presentation_style);
    Overlay(base, c.styles.Run("paragraph", AttrText(shape, "text-style-name")));
    bool first = true;
    ForEachElement(shape, [&](pugi::xml_node p) {
      if (!Is(p, "p") && !Is(p, "h")) return;
      RunFormat format = base;
      Overlay(format, c.styles.Run("paragraph", AttrText(p, "style-name")));
      std::vector<Run> runs;
      Runs(p, format, c, runs, nullptr);
      std::string text;
      for (const Run& run : runs) text += run.text;
      if (!first) out.text += '\n';
      out.text += text;
      first = false;
      if (c.budget.Spend(sizeof(std::vector<Run>))) c.slide.paragraphs.push_back(std::move(runs));
    });
    for (pugi::xml_attribute a = shape.first_attribute(); a; a = a.next_attribute()) {
      if (SameText(LocalName(a.name()), "id"))
        c.ids.emplace(a.value(), static_cast<int>(c.slide.shapes.size()));
    }
    if (!c.budget.Spend(sizeof(SlideShape) + sizeof(SlideLink) + 3 * HeapBytes(out.text))) return;
    if (!shape_link.empty()) c.slide.links.push_back({out.text, shape_link, true});
    ForEachElement(Child(shape, "event-listeners"), [&](pugi::xml_node listener) {
      if (!Is(listener, "event-listener")) return;
      const std::string target = ActionTarget(listener, c.pages);
      if (!target.empty() && c.budget.Spend(sizeof(SlideLink) + HeapBytes(out.text)))
        c.slide.links.push_back({out.text, target, true});
    });
    c.slide.shapes.push_back(std::move(out));
  }
}

}  // namespace

void ReadOdpShapes(pugi::xml_node page, const OdfStyles& styles, const OdpPageNumbers& pages,
                   WorkBudget& budget, Slide& slide, std::map<std::string, int>& ids) {
  Context c{styles, budget, pages, slide, ids};
  Shapes(page, c, "");
}

}  // namespace pingfen::office
