// Slide layouts and transitions by one name whichever suite wrote them.
#pragma once

#include <string>

namespace pingfen::office {

// Layout names: title (标题幻灯片), title-content (标题和内容), two-content
// (两栏内容), title-only (仅标题), blank (空白), section (节标题),
// comparison (比较); other PowerPoint layout types keep their own name.
std::string CanonicalLayout(const std::string& pptx_type);

// True for the layouts CanonicalLayout names by itself.
bool IsPlainLayout(const std::string& layout);

// The layout a slide's placeholders make, for files that name none.
class LayoutPlaceholders {
 public:
  void Add(const std::string& kind);  // title, ctrTitle, subTitle, body, obj, outline, ...
  std::string Layout() const;

 private:
  int titles_ = 0, subtitles_ = 0, contents_ = 0;
};

// Transition effects: fade, push, wipe, split, cut, dissolve, cover,
// uncover, zoom, random, ... (PowerPoint element names and ODF SMIL types
// meet here).
std::string CanonicalTransition(const std::string& effect);

}  // namespace pingfen::office
