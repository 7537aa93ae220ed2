// Checks on presentations: slides, titles, texts, layouts, transitions.
#include <algorithm>
#include <cmath>

#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

using textnum::EqualsNoCase;

// Returns an empty string when the check holds, else a note. Properties are tried in turn, and a
// word not matched by then is handled as a transition check.
std::string GradeSlides(const LoadedDocument& doc, const Words& w) {
  const auto& slides = doc.presentation.slides;
  if (EqualsNoCase(w[0], "slides")) {
    return static_cast<int>(slides.size()) == w.Count(1) ? "" : "演示文稿不是" + w[1] + "张幻灯片";
  }
  const std::size_t index = static_cast<std::size_t>(w.Count(1));
  const std::string name = "第" + w[1] + "张幻灯片";
  if (index > slides.size()) return "演示文稿中没有" + name;
  const Slide& slide = slides[index - 1];
  const std::string prop = textnum::ToLowerAscii(w[2]);
  if (prop == "title") {
    // Works on a copy so that line breaks can become blanks: a title split as "A\nB" matches the
    // word "A B". Blanks at either end don't count, but the rest must be equal.
    std::string title = slide.title;
    std::replace(title.begin(), title.end(), '\n', ' ');
    return textnum::Trim(title) == textnum::Trim(w[3]) ? "" : name + "的标题不是" + Quoted(w[3]);
  }
  if (prop == "text") {
    // The wanted text must lie within a single entry, since entries are not joined.
    for (const auto& text : slide.texts) {
      if (text.find(w[3]) != std::string::npos) return "";
    }
    return name + "中没有文字" + Quoted(w[3]);
  }
  if (prop == "layout") {
    const std::string layout = Canonical(w[3], kLayoutAliases);
    return slide.layout == layout
               ? ""
               : name + "的版式不是" + Quoted(ChineseName(layout, kLayoutAliases));
  }
  if (prop == "picture") return slide.pictures > 0 ? "" : name + "中没有图片";
  if (slide.transition.empty()) return name + "没有设置切换效果";
  // Without an effect named, any transition passes.
  if (w.size() < 4) return "";
  const std::string effect = Canonical(w[3], kTransitionAliases);
  return slide.transition == effect
             ? ""
             : name + "的切换效果不是" + ChineseName(effect, kTransitionAliases);
}

}  // namespace pingfen::office
