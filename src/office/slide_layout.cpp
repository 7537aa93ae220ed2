/*
 * Reduces layout and transition names to one vocabulary, so that documents from different suites
 * can be compared. A layout comes either from its declared type or, failing that, from counting
 * placeholders with Add and then asking Layout.
 */
#include "office/slide_layout.h"

#include "textnum/textnum.h"

namespace pingfen::office {

// An unlisted type passes through unchanged, and so does an empty one; IsPlainLayout rejects both,
// which sends ReadPptx to the placeholders.
std::string CanonicalLayout(const std::string& type) {
  if (type == "title") return "title";
  if (type == "obj") return "title-content";
  if (type == "twoObj") return "two-content";
  if (type == "titleOnly") return "title-only";
  if (type == "blank") return "blank";
  if (type == "secHead") return "section";
  if (type == "twoTxTwoObj") return "comparison";
  return type;
}

// This list has to match the names CanonicalLayout returns: one left out here would be replaced by
// a guess from placeholders.
bool IsPlainLayout(const std::string& layout) {
  for (const char* plain :
       {"title", "title-content", "two-content", "title-only", "blank", "section", "comparison"}) {
    if (layout == plain) return true;
  }
  return false;
}

void LayoutPlaceholders::Add(const std::string& kind) {
  if (kind == "title" || kind == "ctrTitle") ++titles_;
  if (kind == "subTitle" || kind == "subtitle") ++subtitles_;
  if (kind == "body" || kind == "obj" || kind == "outline" || kind == "object") ++contents_;
}

// The subtitle is tested before the contents, so a title, a subtitle and a body together still
// make "title".
std::string LayoutPlaceholders::Layout() const {
  if (titles_ == 0 && subtitles_ == 0 && contents_ == 0) return "blank";
  if (subtitles_ > 0) return "title";
  if (contents_ >= 2) return "two-content";
  if (contents_ == 1) return "title-content";
  return "title-only";
}

std::string CanonicalTransition(const std::string& effect) {
  const std::string e = textnum::ToLowerAscii(effect);
  // The prefix test also takes in variants such as "fadeOverColor".
  if (e == "fade" || e.rfind("fade", 0) == 0) return "fade";
  if (e == "push" || e == "pushwipe") return "push";
  if (e == "wipe" || e == "barwipe") return "wipe";
  if (e == "split" || e == "barndoorwipe") return "split";
  if (e == "dissolve") return "dissolve";
  if (e == "cover" || e == "slidewipe") return "cover";
  if (e == "random" || e == "randombarwipe") return "random";
  if (e == "zoom" || e == "irisWipe" || e == "iriswipe") return "zoom";
  if (e == "circle" || e == "ellipsewipe") return "circle";
  if (e == "none") return "";
  return e;
}

}  // namespace pingfen::office
