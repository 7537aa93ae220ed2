/*
 * Turns the character spacing, width scale and emphasis mark of a run, as Word and ODF markup give
 * them, into RunFormat's fields. The Word reader takes one child element per call and reports
 * whether it was one of its three; the ODF reader takes a whole properties element at once. A
 * number that does not parse leaves its field as the caller had it, so a value set earlier
 * survives.
 */
#include "office/character_layout.h"

#include "office/values.h"
#include "office/xml_names.h"
#include "textnum/textnum.h"

namespace pingfen::office {

bool ReadWordCharacterLayout(pugi::xml_node part, const char* local, RunFormat& format) {
  if (SameText(local, "spacing")) {
    // Twentieths of a point: -10 becomes -0.5, condensed by half a point.
    if (auto twips = Number(AttrText(part, "val"))) format.spacing_pt = *twips / 20;
  } else if (SameText(local, "w")) {
    if (auto percent = Number(AttrText(part, "val"))) format.scale_percent = *percent;
  } else if (SameText(local, "em")) {
    // Word's names, lower case; an element without a value marks nothing.
    const std::string mark = textnum::ToLowerAscii(AttrText(part, "val"));
    format.emphasis = mark.empty() ? "none" : mark == "underdot" ? "under-dot" : mark;
  } else {
    return false;
  }
  return true;
}

void ReadOdfCharacterLayout(pugi::xml_node props, RunFormat& format) {
  const std::string spacing = AttrText(props, "letter-spacing");
  if (spacing == "normal") {
    format.spacing_pt = 0;
  } else if (auto points = LengthPoints(spacing)) {
    format.spacing_pt = points;
  }
  if (auto percent = Number(AttrText(props, "text-scale"))) format.scale_percent = *percent;
  // "dot below" is Word's underDot; an accent is its comma; a disc a dot.
  const std::string emphasis = AttrText(props, "text-emphasize");
  if (!emphasis.empty()) {
    // The first word names the mark: "dot below" gives "under-dot", while "disc above" falls
    // through to "dot".
    const std::string mark = emphasis.substr(0, emphasis.find(' '));
    const bool below = emphasis.find("below") != std::string::npos;
    if (mark == "none") {
      format.emphasis = "none";
    } else if (mark == "accent") {
      format.emphasis = "comma";
    } else if (mark == "circle") {
      format.emphasis = "circle";
    } else {
      format.emphasis = below ? "under-dot" : "dot";
    }
  }
}

}  // namespace pingfen::office
