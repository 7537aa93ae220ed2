// The fixed words of the page checks (page borders, page numbers, drop
// caps) and their Chinese names, for the checks and their notes.
#pragma once

#include "office/grade_common.h"

namespace pingfen::office {

// single, double, dotted, dashed, wavy, art.
extern const Aliases kPageBorderAliases;
// decimal, upper-roman, lower-roman, roman (either), upper-letter,
// lower-letter, letter (either), chinese.
extern const Aliases kPageNumberAliases;
// drop (下沉), margin (悬挂); header, footer.
extern const Aliases kDropCapAliases, kHeaderFooterAliases;

}  // namespace pingfen::office
