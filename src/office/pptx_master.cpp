// PowerPoint's slide masters: a slide's layout names its master, the master
// its theme (a:theme's name, and the major fonts "+mj-lt" / "+mj-ea" stand
// for). What every slide shows from it: the texts and pictures put on it
// beside the placeholders, and the title's format (p:txStyles' titleStyle,
// under the title placeholder's own, as LibreOffice writes it).
#include "office/decoration.h"
#include "office/pptx_objects.h"
#include "office/xml_names.h"

namespace pingfen::office {
namespace {

// The first level's run format of a list style (a:lstStyle, p:titleStyle).
RunFormat FirstLevel(pugi::xml_node list) {
  return DrawingRunFormat(Child(Child(list, "lvl1pPr"), "defRPr"));
}

void ReadTitle(pugi::xml_node master, pugi::xml_node tree, RunFormat& title) {
  // The layers go on from general to specific: the master's titleStyle first, then the title
  // placeholder's own lstStyle, then the format of its first paragraph's run. Overlaying them in
  // another order would let the general style win over the specific one.
  title = FirstLevel(Child(Child(master, "txStyles"), "titleStyle"));
  for (pugi::xml_node shape = tree.first_child(); shape; shape = shape.next_sibling()) {
    const std::string ph = PptxPlaceholderType(shape);
    if (ph != "title" && ph != "ctrTitle") continue;
    pugi::xml_node body = Child(shape, "txBody");
    Overlay(title, FirstLevel(Child(body, "lstStyle")));
    pugi::xml_node p = Child(body, "p");
    pugi::xml_node run = Child(Child(p, "r"), "rPr");
    // When the first run has no rPr, or the paragraph has no run at all, the format kept for the
    // paragraph's end stands in for it.
    Overlay(title, DrawingRunFormat(run ? run : Child(p, "endParaRPr")));
    return;
  }
}

// Groups are entered before the placeholder test, so texts and pictures inside nested groups count
// too. Each non-empty a:p makes one entry with its pieces joined: "Draft " and "copy" become
// "Draft copy".
void ReadPlaced(pugi::xml_node tree, WorkBudget& budget, SlideMaster& master) {
  for (pugi::xml_node shape = tree.first_child(); shape; shape = shape.next_sibling()) {
    if (Is(shape, "grpSp")) {
      ReadPlaced(shape, budget, master);
      continue;
    }
    if (!PptxPlaceholderType(shape).empty()) continue;
    if (Is(shape, "pic")) ++master.pictures;
    ForEachElement(shape, [&](pugi::xml_node p) {
      if (!Is(p, "p")) return;
      std::string text;
      ForEachElement(p, [&](pugi::xml_node t) {
        if (Is(t, "t")) text += t.text().get();
      });
      // A text the budget refuses is dropped here without a word; Read finds out through
      // exhausted() and gives up on the master.
      if (!text.empty() && budget.Spend(sizeof text + HeapBytes(text)))
        master.texts.push_back(text);
    });
  }
}

// "+mj-lt" and "+mj-ea" (and the minor "+mn-") by the theme's fonts.
void ThemeFonts(pugi::xml_node theme, RunFormat& format) {
  pugi::xml_node scheme = Child(Child(theme, "themeElements"), "fontScheme");
  for (auto& font : format.fonts) {
    // The shortest name handled has six characters, such as "+mj-lt"; the test also keeps
    // compare(1, 2) and substr(4) inside the string. Ordinary font names stay as they are.
    if (!font || font->size() < 6 || (*font)[0] != '+') continue;
    pugi::xml_node fonts =
        Child(scheme, font->compare(1, 2, "mj") == 0 ? "majorFont" : "minorFont");
    // "+mn-ea" picks minorFont by its "mn" and then the ea typeface by what follows the dash. An
    // ending other than "ea" or "cs" takes the latin typeface.
    const std::string script = font->substr(4);
    font = AttrText(Child(fonts, script == "ea"   ? "ea"
                                 : script == "cs" ? "cs"
                                                  : "latin"),
                    "typeface");
  }
}

}  // namespace

int PptxMasters::OfLayout(const std::string& layout_part, Presentation& out, Problem* problem) {
  *problem = Problem::kNone;
  if (layout_part.empty()) return -1;
  if (auto known = by_layout_.find(layout_part); known != by_layout_.end()) return known->second;
  const auto rels = ReadRelationships(package_, layout_part, problem);
  if (*problem != Problem::kNone) return -1;
  const std::string master = RelationshipOfType(rels, "slideMaster");
  const int index = master.empty() ? -1 : Read(master, out, problem);
  // A layout without a master is remembered as -1 as well, so its relationships are not read again
  // for the next slide.
  by_layout_[layout_part] = index;
  return index;
}

int PptxMasters::Read(const std::string& part, Presentation& out, Problem* problem) {
  if (auto known = by_master_.find(part); known != by_master_.end()) return known->second;
  pugi::xml_document doc;
  if (!package_.ReadXml(part, doc, problem)) {
    // A missing master part counts as having no master, not as a failure. Other problems stay set
    // for the caller.
    if (*problem == Problem::kNoPart) *problem = Problem::kNone;
    return by_master_[part] = -1;
  }
  SlideMaster master;
  pugi::xml_node root = doc.document_element();
  pugi::xml_node tree = Child(Child(root, "cSld"), "spTree");
  ReadPlaced(tree, package_.budget(), master);
  if (package_.budget().exhausted()) {
    *problem = Problem::kTooLarge;
    return -1;
  }
  ReadTitle(root, tree, master.title);
  const auto rels = ReadRelationships(package_, part, problem);
  if (*problem != Problem::kNone) return -1;
  pugi::xml_document theme;
  const std::string theme_part = RelationshipOfType(rels, "theme");
  // A layout part's theme is optional: with no theme relationship or no such part, the master is
  // kept without a theme name and its title fonts keep their "+mj-lt" form.
  if (!theme_part.empty() && package_.ReadXml(theme_part, theme, problem)) {
    master.theme = AttrText(theme.document_element(), "name");
    ThemeFonts(theme.document_element(), master.title);
  } else if (*problem == Problem::kNoPart) {
    *problem = Problem::kNone;
  } else if (*problem != Problem::kNone) {
    return -1;
  }
  // The master is stored after all its parts were read, so a failure leaves no half-filled entry.
  // The index counts into this `out`, so one PptxMasters must be given the same Presentation on
  // every call.
  out.masters.push_back(std::move(master));
  return by_master_[part] = static_cast<int>(out.masters.size() - 1);
}

}  // namespace pingfen::office
