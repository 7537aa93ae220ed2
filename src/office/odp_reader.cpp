// ODF presentations: pages in show order with their title (the frame of
// class "title"), texts, pictures, layout (the placeholders of the layout it
// names, else its own placeholder frames) and transition (from the page's
// drawing-page style); its shapes, animations and master pages are read by
// odp_objects.h.
#include "office/odf_styles.h"
#include "office/odp_objects.h"
#include "office/readers.h"
#include "office/slide_layout.h"
#include "office/xml_names.h"

namespace pingfen::office {
namespace {

// Elements without a branch of their own, such as spans and links, are entered in turn, which
// keeps their text in document order.
void AppendText(pugi::xml_node node, std::string& text) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_pcdata) {
      text += child.value();
    } else if (Is(child, "s")) {
      text += ' ';
    } else if (Is(child, "line-break")) {
      text += '\n';
    } else {
      AppendText(child, text);
    }
  }
}

// A group's members are handled as if they stood on the page itself. The notes are skipped here,
// so their text stays out of slide.texts; ReadOdp collects it separately.
void Shapes(pugi::xml_node node, Slide& slide, LayoutPlaceholders& placeholders) {
  for (pugi::xml_node shape = node.first_child(); shape; shape = shape.next_sibling()) {
    if (shape.type() != pugi::node_element || Is(shape, "notes")) continue;
    if (Is(shape, "g")) {
      Shapes(shape, slide, placeholders);
      continue;
    }
    const std::string kind = AttrText(shape, "class");
    placeholders.Add(kind);
    std::string all;
    ForEachElement(shape, [&](pugi::xml_node element) {
      if (Is(element, "image") && !AttrText(element, "href").empty() &&
          !IsFrameReplacement(element))
        ++slide.pictures;
      if (Is(element, "p") || Is(element, "h")) {
        std::string text;
        AppendText(element, text);
        if (!text.empty()) slide.texts.push_back(text);
        // The line feed depends on what is gathered so far, so blank paragraphs at the start leave
        // no trace: "", "A", "B" gives "A\nB", while "A", "", "B" gives "A\n\nB".
        all += (all.empty() ? "" : "\n") + text;
      }
    });
    // The first title frame with text wins. An empty one leaves slide.title empty, so a later
    // title frame can still fill it.
    if (kind == "title" && slide.title.empty()) slide.title = all;
  }
}

// The title frame's runs: the paragraph's format, a span's over it.
std::vector<RunFormat> TitleRuns(pugi::xml_node page, const OdfStyles& styles) {
  // One entry per piece of text, not per paragraph: a paragraph with plain text followed by a span
  // gives two formats, the paragraph's and then the span's laid over it. The loop ends at the
  // first title frame that yields a run.
  std::vector<RunFormat> runs;
  for (pugi::xml_node frame = page.first_child(); frame && runs.empty();
       frame = frame.next_sibling()) {
    if (AttrText(frame, "class") != "title") continue;
    RunFormat frame_format = styles.Run("presentation", AttrText(frame, "style-name"));
    ForEachElement(frame, [&](pugi::xml_node p) {
      if (!Is(p, "p")) return;
      // A fresh copy for each paragraph, so one paragraph's style does not carry over into the
      // next.
      RunFormat base = frame_format;
      Overlay(base, styles.Run("paragraph", AttrText(p, "style-name")));
      for (pugi::xml_node child = p.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata) {
          runs.push_back(base);
        } else if (Is(child, "span")) {
          RunFormat span = base;
          Overlay(span, styles.Run("text", AttrText(child, "style-name")));
          runs.push_back(span);
        }
      }
    });
  }
  return runs;
}

}  // namespace

// Styles come first because masters, shapes, transitions and title runs are all resolved through
// them. On a problem the function returns at once, and out may already hold masters and some
// slides.
Problem ReadOdp(Package& package, const pugi::xml_document& content, Presentation& out) {
  OdfStyles styles;
  pugi::xml_document styles_part;
  if (const Problem problem = styles.LoadDocument(package, content, &styles_part);
      problem != Problem::kNone)
    return problem;
  std::map<std::string, int> masters;
  WorkBudget& budget = package.budget();
  ReadOdpMasters(styles_part.document_element(), styles, budget, out, masters);
  ReadOdpMasters(content.document_element(), styles, budget, out, masters);
  // The readers only stop storing when the budget is spent and report nothing themselves, so it
  // has to be tested here and again after each page's shapes and animations.
  if (budget.exhausted()) return Problem::kTooLarge;
  pugi::xml_node body = Child(Child(content.document_element(), "body"), "presentation");
  OdpPageNumbers pages;
  // A pass of its own, because a link may jump forward to a page that has not been read yet.
  // Numbers start at 1.
  for (pugi::xml_node page = body.first_child(); page; page = page.next_sibling()) {
    if (Is(page, "page")) pages.emplace(AttrText(page, "name"), static_cast<int>(pages.size() + 1));
  }
  for (pugi::xml_node page = body.first_child(); page; page = page.next_sibling()) {
    if (!Is(page, "page")) continue;
    Slide slide;
    LayoutPlaceholders placeholders;
    Shapes(page, slide, placeholders);
    std::map<std::string, int> shape_ids;
    ReadOdpShapes(page, styles, pages, budget, slide, shape_ids);
    // Has to follow ReadOdpShapes, which fills shape_ids: an effect names its target by id and is
    // stored with that shape's index.
    ReadOdpAnimations(page, shape_ids, budget, slide);
    if (budget.exhausted()) return Problem::kTooLarge;
    ReadOdpTransitionTiming(page, styles, slide);
    // A page naming an unknown master keeps the slide's default value.
    if (auto master = masters.find(AttrText(page, "master-page-name")); master != masters.end())
      slide.master = master->second;
    slide.layout = placeholders.Layout();
    // The layout the slide was given, as the suite shows it whatever
    // placeholders the slide kept; without one, the slide's own frames.
    if (auto objects = styles.PresentationLayout(AttrText(page, "presentation-page-layout-name"))) {
      LayoutPlaceholders given;
      for (const std::string& object : *objects) given.Add(object);
      slide.layout = given.Layout();
    }
    slide.transition = styles.PageTransition(AttrText(page, "style-name"));
    slide.advance_seconds = styles.PageAdvanceSeconds(AttrText(page, "style-name"));
    slide.background = styles.PageBackground(AttrText(page, "style-name"));
    slide.title_runs = TitleRuns(page, styles);
    // presentation:notes holds the notes page: its frame of class "notes".
    ForEachElement(Child(page, "notes"), [&](pugi::xml_node element) {
      if (!Is(element, "frame") || AttrText(element, "class") != "notes") return;
      ForEachElement(element, [&](pugi::xml_node p) {
        if (!Is(p, "p")) return;
        std::string text;
        AppendText(p, text);
        slide.notes += (slide.notes.empty() ? "" : "\n") + text;
      });
    });
    out.slides.push_back(std::move(slide));
  }
  return Problem::kNone;
}

}  // namespace pingfen::office
