// How the characters of a run are laid out, as Word and ODF write it: the
// spacing between them (字符间距), their width scale (缩放) and the
// emphasis mark over or under each (着重号), in RunFormat's values.
#pragma once

#include <pugixml.hpp>

#include "office/document.h"

namespace pingfen::office {

// One child of a w:rPr, by its local name: w:spacing (twentieths of a
// point), w:w (percent), w:em (none, dot, comma, circle, underDot). False
// for the other children, which it leaves alone.
bool ReadWordCharacterLayout(pugi::xml_node part, const char* local, RunFormat& format);

// A style:text-properties: fo:letter-spacing (a length or "normal"),
// style:text-scale ("150%") and style:text-emphasize ("dot below",
// "accent above", "none", ...).
void ReadOdfCharacterLayout(pugi::xml_node props, RunFormat& format);

// Whether a run's characters carry an emphasis mark.
inline bool Emphasized(const RunFormat& f) { return f.emphasis.value_or("none") != "none"; }

}  // namespace pingfen::office
