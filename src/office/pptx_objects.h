// What a PowerPoint slide or master holds beside its placeholders' text:
// its shapes with their place and size, their paragraphs' runs, the clicks
// that go somewhere, its animations, its transition's timing.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>

#include "office/document.h"
#include "office/readers.h"

namespace pingfen::office {

// A shape's placeholder type (title, ctrTitle, body, ...; a placeholder
// without a type is a body); "" when it is none.
std::string PptxPlaceholderType(pugi::xml_node shape);

// Where the slide's links go: its relationships and the show's slides by
// part ("ppt/slides/slide3.xml" -> 3).
struct PptxLinkContext {
  const std::map<std::string, Relationship>& rels;
  const std::map<std::string, int>& slide_numbers;
};

// Fills slide.shapes, paragraphs and links from a p:spTree; `ids` gets
// each shape's p:cNvPr id -> its index in slide.shapes.
// Each reader below charges what it stores to the document's budget and
// stops storing when it is spent (the caller then gives up with kTooLarge).
void ReadPptxShapes(pugi::xml_node tree, const PptxLinkContext& links, WorkBudget& budget,
                    Slide& slide, std::map<std::string, int>& ids);

// The main sequence of p:timing as slide.animations (`ids` from above).
void ReadPptxAnimations(pugi::xml_node timing, const std::map<std::string, int>& ids,
                        WorkBudget& budget, Slide& slide);

// p:transition's speed, duration (p14:dur) and advClick.
void ReadPptxTransitionTiming(pugi::xml_node transition, Slide& slide);

// The slide masters of a show, each read once as the slides come to it.
class PptxMasters {
 public:
  explicit PptxMasters(Package& package) : package_(package) {}
  // The master behind a slide layout part, read into `out.masters` the first
  // time: its index there, or -1 when the parts name none. A part that
  // could not be read leaves its problem in `problem`.
  int OfLayout(const std::string& layout_part, Presentation& out, Problem* problem);

 private:
  int Read(const std::string& master_part, Presentation& out, Problem* problem);
  Package& package_;
  std::map<std::string, int> by_layout_, by_master_;
};

}  // namespace pingfen::office
