// The names of text decorations as Word and ODF write them, in the values
// the model keeps (document.h's RunFormat): underline styles, highlight
// colours, raised and lowered text.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <vector>

#include "office/grade_common.h"

namespace pingfen::office {

// w:u's w:val ("single", "double", "wave", "dottedHeavy", ...) -> single,
// double, wavy, dotted, dashed, dash-dot, thick or none.
std::string WordUnderlineStyle(const std::string& value);
// style:text-underline-style / -type / -width -> the same names.
std::string OdfUnderlineStyle(const std::string& style, const std::string& type,
                              const std::string& width);
// w:highlight's colour name ("yellow", "darkBlue", "none") -> "RRGGBB" or none.
std::string WordHighlightColor(const std::string& name);
// style:text-position ("super 58%", "-33% 58%", "0% 100%") -> superscript,
// subscript or baseline.
std::string OdfTextPosition(const std::string& position);

// One DrawingML run's format (a:rPr, a:defRPr, a:endParaRPr): b, i, u,
// sz, the a:latin / a:ea typefaces and an sRGB solid fill.
RunFormat DrawingRunFormat(pugi::xml_node props);
// The formats of the runs with text of a DrawingML text body (a:txBody):
// a:rPr's b, i, u, sz, a:latin / a:ea typefaces and an sRGB solid fill.
std::vector<RunFormat> DrawingRunFormats(pugi::xml_node body);

// The underline styles a check names, English and Chinese (Word's names).
extern const Aliases kUnderlineAliases;

}  // namespace pingfen::office
