// Checks on how a slide is shown: its background, its speaker notes and the
// time after which it moves on by itself.
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

const Aliases kBackgroundAliases = {{"图片", "picture"}, {"渐变", "gradient"}, {"图案", "pattern"}};

std::string GradeSlideShow(const LoadedDocument& doc, const Words& w) {
  const auto& slides = doc.presentation.slides;
  const std::size_t index = static_cast<std::size_t>(std::stoi(w[1]));
  const std::string name = "第" + w[1] + "张幻灯片";
  if (index > slides.size()) return "演示文稿中没有" + name;
  const Slide& slide = slides[index - 1];
  if (textnum::EqualsNoCase(w[2], "notes")) {
    if (textnum::Trim(slide.notes).empty()) return name + "没有备注";
    if (w.size() < 4 || slide.notes.find(w[3]) != std::string::npos) return "";
    return name + "的备注中没有" + Quoted(w[3]);
  }
  if (textnum::EqualsNoCase(w[2], "background")) {
    if (slide.background.empty()) return name + "没有设置背景";
    if (w.size() < 4) return "";
    if (auto color = ColorHex(w[3])) {
      return slide.background == *color ? "" : name + "的背景颜色不是" + *color;
    }
    const std::string want = Canonical(w[3], kBackgroundAliases);
    return slide.background == want
               ? ""
               : name + "的背景不是" + ChineseName(want, kBackgroundAliases) + "填充";
  }
  // advance [SECONDS]
  if (!slide.advance_seconds) return name + "没有设置自动换片时间";
  if (w.size() < 4) return "";
  const double want = textnum::LeadingNumber(w[3]);
  return NearlyEqual(*slide.advance_seconds, want, 0.05)
             ? ""
             : name + "的自动换片时间不是" + NumberText(want) + "秒";
}

}  // namespace pingfen::office
