// Checks on a slide's animations: that the shape holding a text (or a
// picture) has one, with an effect (or of a kind: entrance, exit, emphasis,
// path), at a place in the order the slide plays them, started in a way.
#include <algorithm>

#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/grade_slide_select.h"
#include "office/slide_effects.h"
#include "textnum/textnum.h"

namespace pingfen::office {

std::string GradeSlideAnimation(const LoadedDocument& doc, const Words& w) {
  std::string name, note;
  const Slide* slide = SelectSlide(doc, w, &name, &note);
  if (!slide) return note;
  std::string label;
  const int shape = SelectShape(*slide, w[3], &label);
  if (shape < 0) return NoShapeNote(name, w[3]);
  const std::string what = name + "中" + label;
  std::vector<std::size_t> own;  // the shape's effects, by their place in the order
  for (std::size_t a = 0; a < slide->animations.size(); ++a) {
    if (slide->animations[a].shape == shape) own.push_back(a);
  }
  if (own.empty()) return what + "没有设置动画";
  const std::string prop = textnum::ToLowerAscii(w[2]);
  if (prop == "animation-order") {
    const std::size_t want = static_cast<std::size_t>(w.Count(4));
    if (std::find(own.begin(), own.end(), want - 1) != own.end()) return "";
    return what + "的动画不是第" + w[4] + "个播放";
  }
  if (prop == "animation-trigger") {
    const std::string want = Canonical(w[4], kTriggerAliases);
    for (std::size_t a : own) {
      if (slide->animations[a].trigger == want) return "";
    }
    return what + "的动画开始方式不是" + Quoted(ChineseName(want, kTriggerAliases));
  }
  if (w.size() < 5) return "";
  const std::string kind = Canonical(w[4], kEffectKindAliases);
  const std::string effect = Canonical(w[4], kEffectAliases);
  for (std::size_t a : own) {
    if (slide->animations[a].effect == effect || slide->animations[a].kind == kind) return "";
  }
  if (kind == "entrance" || kind == "exit" || kind == "emphasis" || kind == "path")
    return what + "没有设置" + EffectName(kind) + "动画";
  return what + "的动画效果不是" + Quoted(EffectName(effect));
}

}  // namespace pingfen::office
