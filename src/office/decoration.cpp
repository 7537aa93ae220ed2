/*
 * Turns the spellings of Word, ODF and DrawingML into one small vocabulary, so that a check
 * compares the same values whichever format the document has. The underline and position functions
 * map strings to fixed names, and the highlight function maps names to hex colours. The DrawingML
 * functions read attributes into a RunFormat and leave unset what the XML does not state.
 */
#include "office/decoration.h"

#include <map>

#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {

// The right-hand names are those that WordUnderlineStyle and OdfUnderlineStyle return; a new style
// has to be spelled alike in all three.
const Aliases kUnderlineAliases = {{"单线", "single"}, {"双线", "double"}, {"波浪线", "wavy"},
                                   {"点式", "dotted"}, {"虚线", "dashed"}, {"点划线", "dash-dot"},
                                   {"粗线", "thick"},  {"wave", "wavy"},   {"dot", "dotted"},
                                   {"dash", "dashed"}, {"无", "none"}};

std::string WordUnderlineStyle(const std::string& value) {
  const std::string v = textnum::ToLowerAscii(value);
  // An empty value means a single line, not none, so a caller must tell a missing underline apart
  // beforehand.
  if (v.empty() || v == "single" || v == "words") return "single";
  if (v == "none" || v == "0" || v == "false") return "none";
  if (v == "double") return "double";
  if (v == "thick") return "thick";
  if (v.starts_with("wav")) return "wavy";
  // Must stand before the "dash" test below, which would otherwise take "dashDotHeavy" for dashed.
  if (v.starts_with("dotdash") || v.starts_with("dashdot") || v.starts_with("dotdotdash"))
    return "dash-dot";
  if (v.starts_with("dotted")) return "dotted";
  if (v.starts_with("dash")) return "dashed";
  return v;
}

// The order decides when attributes combine: "none" beats everything, a double line beats its
// pattern, and a pattern beats the width. A bold dotted line is thus "dotted", as Word's
// "dottedHeavy" is.
std::string OdfUnderlineStyle(const std::string& style, const std::string& type,
                              const std::string& width) {
  if (style == "none") return "none";
  if (type == "double") return "double";
  if (style == "wave") return "wavy";
  if (style == "dotted") return "dotted";
  if (style == "dash" || style == "long-dash") return "dashed";
  if (style == "dot-dash" || style == "dot-dot-dash") return "dash-dot";
  if (width == "bold" || width == "thick") return "thick";
  return "single";
}

std::string WordHighlightColor(const std::string& name) {
  static const std::map<std::string, std::string> kColors = {
      {"yellow", "FFFF00"},      {"green", "00FF00"},     {"cyan", "00FFFF"},
      {"magenta", "FF00FF"},     {"blue", "0000FF"},      {"red", "FF0000"},
      {"darkblue", "000080"},    {"darkcyan", "008080"},  {"darkgreen", "008000"},
      {"darkmagenta", "800080"}, {"darkred", "800000"},   {"darkyellow", "808000"},
      {"darkgray", "808080"},    {"lightgray", "C0C0C0"}, {"black", "000000"},
      {"white", "FFFFFF"}};
  // Names are compared in lower case, so "darkBlue" finds "darkblue". A name not in the table
  // gives "none", the same as no highlight.
  auto it = kColors.find(textnum::ToLowerAscii(name));
  return it == kColors.end() ? "none" : it->second;
}

// An absent attribute stays nullopt, which is different from an explicit "0" that turns the format
// off.
RunFormat DrawingRunFormat(pugi::xml_node props) {
  RunFormat f;
  auto flag = [&](const char* name) -> std::optional<bool> {
    pugi::xml_attribute a = Attr(props, name);
    if (!a) return std::nullopt;
    return std::string(a.value()) == "1" || std::string(a.value()) == "true";
  };
  f.bold = flag("b");
  f.italic = flag("i");
  if (pugi::xml_attribute u = Attr(props, "u")) f.underline = std::string(u.value()) != "none";
  // sz counts hundredths of a point: 1800 is 18 pt.
  if (auto size = Number(AttrText(props, "sz"))) f.size_pt = *size / 100;
  if (auto latin = OptionalAttr(Child(props, "latin"), "typeface")) f.fonts[0] = latin;
  if (auto east = OptionalAttr(Child(props, "ea"), "typeface")) {
    f.fonts[static_cast<int>(Script::kEastAsian)] = east;
  }
  if (auto color = ColorHex(AttrText(Child(Child(props, "solidFill"), "srgbClr"), "val")))
    f.color = color;
  return f;
}

std::vector<RunFormat> DrawingRunFormats(pugi::xml_node body) {
  std::vector<RunFormat> runs;
  ForEachElement(body, [&](pugi::xml_node run) {
    // Runs without text are passed over, so their formats cannot affect a check on what is
    // visible.
    if (!Is(run, "r") || std::string(Child(run, "t").text().get()).empty()) return;
    runs.push_back(DrawingRunFormat(Child(run, "rPr")));
  });
  return runs;
}

// Only the first part counts; the second is the font size. "-33% 58%" gives -33 and so subscript,
// "0% 100%" gives baseline. Without a blank, find returns npos and substr keeps the whole string.
std::string OdfTextPosition(const std::string& position) {
  const std::string first = position.substr(0, position.find(' '));
  if (first == "super") return "superscript";
  if (first == "sub") return "subscript";
  const double raise = textnum::LeadingNumber(first);
  if (raise > 0) return "superscript";
  if (raise < 0) return "subscript";
  return "baseline";
}

}  // namespace pingfen::office
