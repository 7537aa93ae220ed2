// ODF master pages (style:master-page in styles.xml): the name users see is
// the design's, the frames without a presentation:class are what was put on
// it, the title frame's presentation style is the slides' title format.
#include "office/odp_objects.h"
#include "office/readers.h"
#include "office/xml_names.h"

namespace pingfen::office {
namespace {

// Goes depth-first and appends, so text inside nested spans lands in document order; pass in an
// empty string to get one paragraph's text alone.
void AllText(pugi::xml_node node, std::string& text) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata) text += child.value();
    if (Is(child, "s")) text += ' ';
    if (child.type() == pugi::node_element) AllText(child, text);
  }
}

}  // namespace

// ReadOdp calls this twice with the same out and by_name, once per document root. Indexes
// therefore go on from the masters already stored, and a name met again points at the later one. A
// root without master-styles adds nothing.
void ReadOdpMasters(pugi::xml_node styles_root, const OdfStyles& styles, WorkBudget& budget,
                    Presentation& out, std::map<std::string, int>& by_name) {
  pugi::xml_node list = Child(styles_root, "master-styles");
  for (pugi::xml_node page = list.first_child(); page; page = page.next_sibling()) {
    if (!Is(page, "master-page")) continue;
    SlideMaster master;
    const std::string name = AttrText(page, "name");
    master.theme = AttrText(page, "display-name");
    if (master.theme.empty()) master.theme = name;
    // The fallback when no title frame is found: a master named "Default" takes its title format
    // from "Default-title".
    std::string title_style = name + "-title";
    ForEachElement(page, [&](pugi::xml_node shape) {
      if (!Is(shape, "frame") && !Is(shape, "custom-shape") && !Is(shape, "rect")) return;
      const std::string kind = AttrText(shape, "class");
      if (kind == "title") title_style = AttrText(shape, "style-name");
      if (!kind.empty()) return;
      if (Child(shape, "image")) ++master.pictures;
      ForEachElement(shape, [&](pugi::xml_node p) {
        if (!Is(p, "p")) return;
        std::string text;
        AllText(p, text);
        // When the budget refuses, the text is dropped silently; ReadOdp finds the budget
        // exhausted afterwards and gives up.
        if (!text.empty() && budget.Spend(sizeof text + HeapBytes(text)))
          master.texts.push_back(text);
      });
    });
    master.title = styles.Run("presentation", title_style);
    // Taken before the push_back, so the size is the new master's own index.
    by_name[name] = static_cast<int>(out.masters.size());
    out.masters.push_back(std::move(master));
  }
}

}  // namespace pingfen::office
