// Checks on how a slide's transition plays: its speed (PowerPoint 2007's
// slow / medium / fast, ODF's transition speed), how long it lasts, and
// whether a click moves on to the next slide.
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/grade_slide_select.h"
#include "office/slide_effects.h"
#include "textnum/textnum.h"

namespace pingfen::office {

std::string GradeSlideTiming(const LoadedDocument& doc, const Words& w) {
  std::string name, note;
  const Slide* slide = SelectSlide(doc, w, &name, &note);
  if (!slide) return note;
  const std::string prop = textnum::ToLowerAscii(w[2]);
  if (prop == "advance-on-click") {
    const bool yes = w.size() < 4 || textnum::EqualsNoCase(w[3], "yes");
    if (slide->advance_on_click == yes) return "";
    return name + (yes ? "没有设置单击鼠标时换片" : "不应设置单击鼠标时换片");
  }
  if (slide->transition.empty()) return name + "没有设置切换效果";
  if (prop == "transition-speed") {
    const std::string want = Canonical(w[3], kSpeedAliases);
    const std::string speed = !slide->transition_speed.empty() ? slide->transition_speed
                              : doc.format == Format::kOdf     ? "medium"
                                                               : "fast";
    if (speed == want) return "";
    return name + "的切换速度不是" + ChineseName(want, kSpeedAliases);
  }
  // transition-duration SECONDS
  if (!slide->transition_seconds) return name + "的切换效果没有设置持续时间";
  const double want = w.Number(3);
  if (NearlyEqual(*slide->transition_seconds, want, 0.05)) return "";
  return name + "的切换持续时间不是" + NumberText(want) + "秒";
}

}  // namespace pingfen::office
