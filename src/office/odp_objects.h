// What an ODF page or master page holds beside its placeholders' text: its
// shapes with their place and size, their paragraphs' runs, the clicks that
// go somewhere, its animations, its transition's timing.
#pragma once

#include <map>
#include <pugixml.hpp>
#include <string>

#include "office/document.h"
#include "office/odf_styles.h"

namespace pingfen::office {

// The show's pages by draw:name, for links that jump to one ("#page3").
using OdpPageNumbers = std::map<std::string, int>;

// Fills slide.shapes, paragraphs and links from a draw:page; `ids` gets
// each shape's draw:id / xml:id -> its index in slide.shapes.
// Each reader below charges what it stores to the document's budget and
// stops storing when it is spent (the caller then gives up with kTooLarge).
void ReadOdpShapes(pugi::xml_node page, const OdfStyles& styles, const OdpPageNumbers& pages,
                   WorkBudget& budget, Slide& slide, std::map<std::string, int>& ids);

// The page's effects (anim:par with a presentation:preset-class) in the
// order they play.
void ReadOdpAnimations(pugi::xml_node page, const std::map<std::string, int>& ids,
                       WorkBudget& budget, Slide& slide);

// The transition's speed (presentation:transition-speed) and duration (the
// timing root's anim:transitionFilter, as LibreOffice writes it).
void ReadOdpTransitionTiming(pugi::xml_node page, const OdfStyles& styles, Slide& slide);

// The master pages of styles.xml as out.masters; `by_name` gets each one's
// style:name -> its index.
void ReadOdpMasters(pugi::xml_node styles_root, const OdfStyles& styles, WorkBudget& budget,
                    Presentation& out, std::map<std::string, int>& by_name);

}  // namespace pingfen::office
