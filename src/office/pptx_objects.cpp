// PowerPoint's shapes (p:sp, p:pic, p:cxnSp, p:graphicFrame, in groups),
// their a:xfrm in EMU, their runs' a:rPr and a:hlinkClick, and the shape's
// own click (p:cNvPr's a:hlinkClick: action buttons and linked pictures).
#include "office/pptx_objects.h"

#include <algorithm>

#include "office/decoration.h"
#include "office/values.h"
#include "office/xml_names.h"

namespace pingfen::office {
namespace {

// An inch is 914400 EMU and 72 points, and 914400 / 72 = 12700.
constexpr double kEmuPerPoint = 12700;

// A group's children are placed in the group's own coordinates: chOff /
// chExt map onto the group's off / ext.
struct Placement {
  // The defaults change nothing, which suits shapes outside any group. With x0 = 1000000, child_x0
  // = 200000 and scale_x = 0.5, a child at 600000 lands at 1000000 + 400000 * 0.5 = 1200000.
  double x0 = 0, y0 = 0, child_x0 = 0, child_y0 = 0, scale_x = 1, scale_y = 1;
  double X(double x) const { return x0 + (x - child_x0) * scale_x; }
  double Y(double y) const { return y0 + (y - child_y0) * scale_y; }
};

std::optional<double> Emu(pugi::xml_node node, const char* name) {
  return Number(AttrText(node, name));
}

// A relationship's target as a link's target: a slide of the show by its
// number, a URL or file as written.
std::string RelationshipTarget(const std::string& id, const PptxLinkContext& links) {
  auto rel = links.rels.find(id);
  if (rel == links.rels.end()) return "";
  // External targets return before the slide lookup, so a URL is not taken for a part name. An
  // internal part that is no slide of the show comes back as its part name.
  if (rel->second.external) return rel->second.target;
  auto slide = links.slide_numbers.find(rel->second.target);
  return slide == links.slide_numbers.end() ? rel->second.target : std::to_string(slide->second);
}

// Where an a:hlinkClick goes ("" for none: ppaction://noaction).
std::string ClickTarget(pugi::xml_node click, const PptxLinkContext& links) {
  const std::string action = AttrText(click, "action");
  const std::string rel = RelationshipTarget(RelationshipId(click), links);
  // For these actions the relationship tells where the click goes. hlinkpres is matched by its
  // beginning because more may follow it in the action.
  if (action.empty() || action == "ppaction://hlinksldjump" || action == "ppaction://hlinkfile" ||
      action == "ppaction://program" || action.rfind("ppaction://hlinkpres", 0) == 0) {
    return rel;
  }
  const std::string jump = "ppaction://hlinkshowjump?jump=";
  if (action.rfind(jump, 0) == 0) {
    const std::string where = action.substr(jump.size());
    if (where == "nextslide") return "next";
    if (where == "previousslide") return "previous";
    if (where == "firstslide") return "first";
    if (where == "lastslide") return "last";
    if (where == "endshow") return "end";
    if (where == "lastslideviewed") return "last-viewed";
    // A jump without a word of its own above passes through under PowerPoint's name, so the click
    // still counts as a link.
    return where;
  }
  if (action == "ppaction://noaction") return "";
  if (action.rfind("ppaction://macro", 0) == 0) return "macro";
  return action;
}

// The runs of one a:p, and the links on them (neighbouring runs with one
// target make one link).
std::vector<Run> ParagraphRuns(pugi::xml_node p, const PptxLinkContext& links, WorkBudget& budget,
                               Slide& slide) {
  // A link is gathered in `linked` until the target changes. Runs "Home" and " page" to slide 2,
  // followed by an unlinked "!", give one link "Home page" with target "2".
  std::vector<Run> runs;
  std::string linked, target;
  auto flush = [&] {
    if (!linked.empty() && !target.empty() &&
        budget.Spend(sizeof(SlideLink) + linked.size() + target.size()))
      slide.links.push_back({linked, target, false});
    linked.clear();
    target.clear();
  };
  for (pugi::xml_node r = p.first_child(); r; r = r.next_sibling()) {
    if (!Is(r, "r") && !Is(r, "fld") && !Is(r, "br")) continue;
    pugi::xml_node props = Child(r, "rPr");
    Run run{Is(r, "br") ? std::string("\n") : std::string(Child(r, "t").text().get()),
            DrawingRunFormat(props)};
    const std::string to = ClickTarget(Child(props, "hlinkClick"), links);
    // The flush must come before `target` is replaced, as it stores the gathered text under the
    // old target.
    if (to != target) flush();
    target = to;
    if (!to.empty()) linked += run.text;
    // The text was added to `linked` above because the run is moved away here.
    if (!run.text.empty() && budget.Spend(sizeof(Run) + sizeof(RunFormat) + HeapBytes(run.text)))
      runs.push_back(std::move(run));
  }
  // A link that reaches the paragraph's end has no later run to close it, so it is stored here;
  // links therefore do not run on into the next paragraph.
  flush();
  return runs;
}

// `from` is the shape's first paragraph in the slide's common list, which must still end with that
// shape's paragraphs. Empty paragraphs stay as empty lines.
std::string ShapeText(const std::vector<std::vector<Run>>& paragraphs, std::size_t from) {
  std::string text;
  for (std::size_t p = from; p < paragraphs.size(); ++p) {
    if (p > from) text += '\n';
    for (const Run& run : paragraphs[p]) text += run.text;
  }
  return text;
}

// Stores the shapes flat, in document order: a group gets no entry of its own, but its placement
// is passed down to its members. An index in `ids` therefore counts through all groups of the
// slide.
void Shapes(pugi::xml_node tree, const Placement& place, const PptxLinkContext& links,
            WorkBudget& budget, Slide& slide, std::map<std::string, int>& ids) {
  for (pugi::xml_node shape = tree.first_child(); shape; shape = shape.next_sibling()) {
    const bool group = Is(shape, "grpSp");
    if (!group && !Is(shape, "sp") && !Is(shape, "pic") && !Is(shape, "cxnSp") &&
        !Is(shape, "graphicFrame")) {
      continue;
    }
    pugi::xml_node names = Child(shape.first_child(), "cNvPr");  // nvSpPr, nvPicPr, ...
    // The xfrm sits in a different place for each kind: directly in a graphicFrame, in grpSpPr for
    // a group, in spPr for the others.
    pugi::xml_node xfrm = Is(shape, "graphicFrame") ? Child(shape, "xfrm")
                          : group                   ? Child(Child(shape, "grpSpPr"), "xfrm")
                                                    : Child(Child(shape, "spPr"), "xfrm");
    SlideShape out;
    out.picture = Is(shape, "pic");
    pugi::xml_node off = Child(xfrm, "off"), ext = Child(xfrm, "ext");
    // A missing offset or size leaves its field unset instead of putting the shape at 0, since a
    // placeholder may take its place from the layout.
    if (auto x = Emu(off, "x")) out.x_pt = place.X(*x) / kEmuPerPoint;
    if (auto y = Emu(off, "y")) out.y_pt = place.Y(*y) / kEmuPerPoint;
    if (auto cx = Emu(ext, "cx")) out.width_pt = *cx * place.scale_x / kEmuPerPoint;
    if (auto cy = Emu(ext, "cy")) out.height_pt = *cy * place.scale_y / kEmuPerPoint;
    if (group) {  // an effect on the group shows on its first member
      // Taken before the members are read, when the size of the list is the index the first of
      // them will get.
      ids.emplace(AttrText(names, "id"), static_cast<int>(slide.shapes.size()));
      Placement inner = place;
      pugi::xml_node child_off = Child(xfrm, "chOff"), child_ext = Child(xfrm, "chExt");
      const double cx = Emu(ext, "cx").value_or(0), ccx = Emu(child_ext, "cx").value_or(0);
      const double cy = Emu(ext, "cy").value_or(0), ccy = Emu(child_ext, "cy").value_or(0);
      // The group's own offset goes through the outer placement first, so inner.x0 and inner.y0
      // are already slide coordinates, however deep the nesting.
      inner.x0 = place.X(Emu(off, "x").value_or(0));
      inner.y0 = place.Y(Emu(off, "y").value_or(0));
      inner.child_x0 = Emu(child_off, "x").value_or(0);
      inner.child_y0 = Emu(child_off, "y").value_or(0);
      // Scales multiply through nested groups. A group 2000000 wide whose chExt is 4000000 halves
      // its children, and inside an outer scale of 0.5 they end up at 0.25. A missing or zero
      // chExt would divide by zero, so it keeps the outer scale.
      inner.scale_x = place.scale_x * (ccx > 0 ? cx / ccx : 1);
      inner.scale_y = place.scale_y * (ccy > 0 ? cy / ccy : 1);
      Shapes(shape, inner, links, budget, slide, ids);
      continue;
    }
    const std::size_t first = slide.paragraphs.size();
    // Paragraphs are looked for at any depth, which also finds those in a table's cells. The links
    // on their runs go to slide.links in the same pass.
    ForEachElement(shape, [&](pugi::xml_node p) {
      if (Is(p, "p") && budget.Spend(sizeof(std::vector<Run>)))
        slide.paragraphs.push_back(ParagraphRuns(p, links, budget, slide));
    });
    out.text = ShapeText(slide.paragraphs, first);
    if (!budget.Spend(sizeof(SlideShape) + sizeof(std::pair<std::string, int>) +
                      2 * HeapBytes(out.text)))
      return;
    const std::string id = AttrText(names, "id");
    // The id is entered before the push_back below, while the list's size is still this shape's
    // index. With a repeated id the first shape keeps it.
    if (!id.empty()) ids.emplace(id, static_cast<int>(slide.shapes.size()));
    const std::string target = ClickTarget(Child(names, "hlinkClick"), links);
    // The true marks a click on the shape itself; links on runs are stored with false. The text is
    // copied here, before `out` is moved into the list.
    if (!target.empty() && budget.Spend(sizeof(SlideLink) + HeapBytes(out.text)))
      slide.links.push_back({out.text, target, true});
    slide.shapes.push_back(std::move(out));
  }
}

}  // namespace

std::string PptxPlaceholderType(pugi::xml_node shape) {
  pugi::xml_node nv = shape.first_child();  // nvSpPr / nvPicPr / ...
  pugi::xml_node ph = Child(Child(nv, "nvPr"), "ph");
  if (!ph) return "";
  const std::string type = AttrText(ph, "type");
  // Callers tell "" (no placeholder) from "body", so the default must be filled in here.
  return type.empty() ? "body" : type;  // a placeholder without type is a body
}

void ReadPptxShapes(pugi::xml_node tree, const PptxLinkContext& links, WorkBudget& budget,
                    Slide& slide, std::map<std::string, int>& ids) {
  Shapes(tree, Placement{}, links, budget, slide, ids);
}

void ReadPptxTransitionTiming(pugi::xml_node transition, Slide& slide) {
  if (!transition) return;
  const std::string speed = AttrText(transition, "spd");
  if (speed == "slow") slide.transition_speed = "slow";
  if (speed == "med") slide.transition_speed = "medium";
  if (speed == "fast") slide.transition_speed = "fast";
  // Without PowerPoint 2010's duration the speed says how long: 0.5, 0.75
  // or 1 second.
  if (auto ms = Number(AttrText(transition, "dur"))) {
    // The duration is in milliseconds: 1500 gives 1.5 seconds, whatever the speed says.
    slide.transition_seconds = *ms / 1000;
  } else {
    slide.transition_seconds = speed == "slow" ? 1.0 : speed == "med" ? 0.75 : 0.5;
  }
  const std::string click = AttrText(transition, "advClick");
  // Without the attribute a click advances the slide, which is the format's default.
  slide.advance_on_click = !(click == "0" || click == "false");
}

}  // namespace pingfen::office
