// PowerPoint presentations (PresentationML): slides in show order with their
// title, texts, pictures, layout and transition; their shapes, animations
// and masters are read by pptx_objects.h.
#include "office/decoration.h"
#include "office/pptx_objects.h"
#include "office/readers.h"
#include "office/slide_layout.h"
#include "office/values.h"
#include "office/xml_names.h"

namespace pingfen::office {
namespace {

// Gives the text in two forms: `texts` gets the non-empty paragraphs one by one, the result joins
// all of them with line breaks.
std::string ParagraphsOf(pugi::xml_node body, std::vector<std::string>& texts) {
  std::string all;
  for (pugi::xml_node p = body.first_child(); p; p = p.next_sibling()) {
    if (!Is(p, "p")) continue;
    std::string text;
    ForEachElement(p, [&](pugi::xml_node element) {
      if (Is(element, "t")) text += element.text().get();
      if (Is(element, "br")) text += '\n';
    });
    if (!text.empty()) texts.push_back(text);
    // The break depends on what was gathered so far, so empty paragraphs at the start vanish while
    // later ones stay as empty lines: "", "A", "", "B" gives "A\n\nB".
    all += (all.empty() ? "" : "\n") + text;
  }
  return all;
}

// Gathers the slide's plain texts, title and picture count, and notes the placeholders from which
// the layout can be told. ReadPptx also runs it over a layout part, for the placeholders alone.
// Positions, runs and links come from ReadPptxShapes in a pass of its own.
void Shapes(pugi::xml_node tree, Slide& slide, LayoutPlaceholders& placeholders) {
  for (pugi::xml_node shape = tree.first_child(); shape; shape = shape.next_sibling()) {
    if (Is(shape, "grpSp")) {
      Shapes(shape, slide, placeholders);
      continue;
    }
    const std::string ph = PptxPlaceholderType(shape);
    placeholders.Add(ph);
    if (Is(shape, "pic")) ++slide.pictures;
    if (pugi::xml_node body = Child(shape, "txBody")) {
      const std::string text = ParagraphsOf(body, slide.texts);
      // An empty title placeholder leaves slide.title empty, so a later title with text can still
      // fill it; after that further titles count as texts only.
      if ((ph == "title" || ph == "ctrTitle") && slide.title.empty()) {
        slide.title = text;
        slide.title_runs = DrawingRunFormats(body);
      }
    } else if (Is(shape, "graphicFrame")) {
      // A table's cells each keep their text in a:txBody.
      ForEachElement(shape, [&](pugi::xml_node element) {
        // The joined result is not needed: the cells' paragraphs reach slide.texts through the
        // reference.
        if (Is(element, "txBody")) ParagraphsOf(element, slide.texts);
      });
    }
  }
}

// p:transition, looked for also inside mc:AlternateContent (PowerPoint
// 2010 effects come that way).
pugi::xml_node TransitionNode(pugi::xml_node sld) {
  pugi::xml_node transition = Child(sld, "transition");
  if (!transition) {
    for (pugi::xml_node alt = Child(sld, "AlternateContent"); alt && !transition;
         alt = alt.next_sibling()) {
      if (!Is(alt, "AlternateContent")) continue;
      // Branches are tried in document order, so the transition in mc:Choice is found before the
      // older one in mc:Fallback.
      for (pugi::xml_node branch = alt.first_child(); branch && !transition;
           branch = branch.next_sibling()) {
        transition = Child(branch, "transition");
      }
    }
  }
  return transition;
}

// The transition's effect: the first child of p:transition.
std::string Transition(pugi::xml_node sld) {
  pugi::xml_node transition = TransitionNode(sld);
  if (!transition) return "";
  for (pugi::xml_node effect = transition.first_child(); effect; effect = effect.next_sibling()) {
    // Sound and extensions are children of p:transition too but no effects; a transition that
    // holds nothing else gives "".
    if (effect.type() == pugi::node_element && !Is(effect, "sndAc") && !Is(effect, "extLst")) {
      return CanonicalTransition(LocalName(effect.name()));
    }
  }
  return "";
}

// p:bgPr's fill: a colour, a picture, a gradient or a pattern.
std::string Background(pugi::xml_node fill) {
  for (pugi::xml_node child = fill.first_child(); child; child = child.next_sibling()) {
    if (Is(child, "solidFill"))
      return ColorHex(AttrText(Child(child, "srgbClr"), "val")).value_or("");
    if (Is(child, "blipFill")) return "picture";
    if (Is(child, "gradFill")) return "gradient";
    if (Is(child, "pattFill")) return "pattern";
  }
  return "";
}

// The notes page's body placeholder: the speaker notes.
Problem ReadNotes(Package& package, const std::string& part, Slide& slide) {
  if (part.empty()) return Problem::kNone;
  pugi::xml_document doc;
  Problem problem;
  // A notes relationship whose part is missing reads as a slide without notes.
  if (!package.ReadXml(part, doc, &problem))
    return problem == Problem::kNoPart ? Problem::kNone : problem;
  pugi::xml_node tree = Child(Child(doc.document_element(), "cSld"), "spTree");
  for (pugi::xml_node shape = tree.first_child(); shape; shape = shape.next_sibling()) {
    pugi::xml_node body = Child(shape, "txBody");
    // A notes page also has placeholders such as the slide's picture and the page number; the type
    // test keeps their text out of the notes.
    if (!body || PptxPlaceholderType(shape) != "body") continue;
    std::vector<std::string> lines;
    const std::string text = ParagraphsOf(body, lines);
    slide.notes += (slide.notes.empty() ? "" : "\n") + text;
  }
  return Problem::kNone;
}

}  // namespace

Problem ReadPptx(Package& package, const std::string& main_part, const pugi::xml_document& main,
                 Presentation& out) {
  Problem problem;
  const auto rels = ReadRelationships(package, main_part, &problem);
  if (problem != Problem::kNone) return problem;
  pugi::xml_node list = Child(main.document_element(), "sldIdLst");
  // Numbered in a pass of its own before any slide is read, because a link may jump to a later
  // slide. The map's size plus one is the next number: three slides get 1, 2 and 3, and a part
  // listed twice keeps its first number.
  std::map<std::string, int> slide_numbers;  // for links that jump to a slide
  for (pugi::xml_node id = list.first_child(); id; id = id.next_sibling()) {
    auto rel = rels.find(RelationshipId(id));
    if (Is(id, "sldId") && rel != rels.end() && !rel->second.external)
      slide_numbers.emplace(rel->second.target, static_cast<int>(slide_numbers.size() + 1));
  }
  // Made once for the whole show, so that slides with a common layout or master share one entry in
  // out.masters.
  PptxMasters masters(package);
  for (pugi::xml_node id = list.first_child(); id; id = id.next_sibling()) {
    if (!Is(id, "sldId")) continue;
    auto rel = rels.find(RelationshipId(id));
    if (rel == rels.end() || rel->second.external) continue;
    pugi::xml_document doc;
    if (!package.ReadXml(rel->second.target, doc, &problem)) {
      // A listed slide without its part is skipped; any other problem ends the reading.
      if (problem == Problem::kNoPart) continue;
      return problem;
    }
    Slide slide;
    LayoutPlaceholders placeholders;
    pugi::xml_node sld = doc.document_element();
    Shapes(Child(Child(sld, "cSld"), "spTree"), slide, placeholders);
    slide.transition = Transition(sld);
    slide.background = Background(Child(Child(Child(sld, "cSld"), "bg"), "bgPr"));
    if (auto ms = Number(AttrText(TransitionNode(sld), "advTm")))
      slide.advance_seconds = *ms / 1000;
    const auto slide_rels = ReadRelationships(package, rel->second.target, &problem);
    if (problem != Problem::kNone) return problem;
    problem = ReadNotes(package, RelationshipOfType(slide_rels, "notesSlide"), slide);
    if (problem != Problem::kNone) return problem;
    // Shape ids are unique within one slide, so each slide needs a fresh map.
    std::map<std::string, int> shape_ids;
    // Must run before the animations, which find their shapes through the ids filled in here. The
    // context holds references to slide_rels and slide_numbers, and both outlive the call.
    ReadPptxShapes(Child(Child(sld, "cSld"), "spTree"), PptxLinkContext{slide_rels, slide_numbers},
                   package.budget(), slide, shape_ids);
    ReadPptxAnimations(Child(sld, "timing"), shape_ids, package.budget(), slide);
    // The readers above stop storing silently when the budget is spent, so without this test a
    // cut-off slide would pass for a complete one.
    if (package.budget().exhausted()) return Problem::kTooLarge;
    ReadPptxTransitionTiming(TransitionNode(sld), slide);
    pugi::xml_document layout;
    const std::string layout_part = RelationshipOfType(slide_rels, "slideLayout");
    if (!layout_part.empty() && package.ReadXml(layout_part, layout, &problem)) {
      // The layout's type where it is unambiguous; otherwise its placeholders
      // say it (LibreOffice writes its title slide as "tx").
      slide.layout = CanonicalLayout(AttrText(layout.document_element(), "type"));
      // Fills a throwaway slide, so that the layout's own prompt texts do not end up among the
      // slide's texts.
      if (!IsPlainLayout(slide.layout)) {
        LayoutPlaceholders layout_placeholders;
        Slide ignored;
        Shapes(Child(Child(layout.document_element(), "cSld"), "spTree"), ignored,
               layout_placeholders);
        slide.layout = layout_placeholders.Layout();
      }
    } else if (problem != Problem::kNone && problem != Problem::kNoPart) {
      return problem;
    }
    // Last resort, when the layout part is absent or names nothing: the slide's own placeholders,
    // counted above.
    if (slide.layout.empty()) slide.layout = placeholders.Layout();
    // OfLayout resets `problem` at its start, so a kNoPart left by a missing layout part does not
    // end the reading at the test below.
    slide.master = masters.OfLayout(layout_part, out, &problem);
    if (problem != Problem::kNone) return problem;
    out.slides.push_back(std::move(slide));
  }
  return Problem::kNone;
}

}  // namespace pingfen::office
