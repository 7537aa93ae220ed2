// --derive on what presentations hold beside titles and texts: the theme
// and the slide masters, and on each slide its texts' formats, its shapes'
// places and sizes, its animations, its transition's timing and its links.
#pragma once

#include <string>
#include <vector>

#include "office/derive.h"
#include "office/document.h"

namespace pingfen::office {

// The theme and what the masters of the answer's slides gained.
void DeriveMasters(const Presentation& original, const Presentation& answer,
                   std::vector<Finding>* out);

// Slide `n` of the original (`a`) against the answer's (`b`).
void DeriveSlideObjects(const Slide& a, const Slide& b, const std::string& n,
                        std::vector<Finding>* out);

}  // namespace pingfen::office
