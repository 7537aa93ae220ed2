// Checks on how a slide is shown: its background, its speaker notes and the
// time after which it moves on by itself.
#include <algorithm>
#include <iterator>

#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {

// GradeSlideShow compares the second halves with the slide's background, the same field that holds
// a plain colour.
const Aliases kBackgroundAliases = {{"图片", "picture"}, {"渐变", "gradient"}, {"图案", "pattern"}};

std::string GradeSlideShow(const LoadedDocument& doc, const Words& w) {
  const auto& slides = doc.presentation.slides;
  const std::size_t index = static_cast<std::size_t>(w.Count(1));
  const std::string name = "第" + w[1] + "张幻灯片";
  if (index > slides.size()) return "演示文稿中没有" + name;
  const Slide& slide = slides[index - 1];
  if (textnum::EqualsNoCase(w[2], "notes")) {
    if (textnum::Trim(slide.notes).empty()) return name + "没有备注";
    // Without a fourth word, notes that are more than blanks are enough.
    if (w.size() < 4 || slide.notes.find(w[3]) != std::string::npos) return "";
    return name + "的备注中没有" + Quoted(w[3]);
  }
  const std::string prop = textnum::ToLowerAscii(w[2]);
  if (prop.starts_with("title-")) {
    // This test must come before the property checks: std::all_of is true for an empty range, so a
    // slide without a title would otherwise pass each of them.
    if (slide.title_runs.empty()) return name + "没有标题";
    const bool yes = w.size() < 4 || textnum::EqualsNoCase(w[3], "yes");
    const std::string title = name + "标题";
    // Every run of the title has to hold, so a bold title with one plain run fails title-bold.
    // This is stricter than a text check, where one passing occurrence is enough.
    auto all = [&](auto holds) {
      return std::all_of(slide.title_runs.begin(), slide.title_runs.end(), holds);
    };
    if (prop == "title-bold") {
      if (all([&](const RunFormat& f) { return f.bold.value_or(false) == yes; })) return "";
      return title + (yes ? "没有加粗" : "不应加粗");
    }
    if (prop == "title-italic") {
      if (all([&](const RunFormat& f) { return f.italic.value_or(false) == yes; })) return "";
      return title + (yes ? "没有设置为倾斜" : "不应倾斜");
    }
    if (prop == "title-size") {
      const double want = w.Number(3);
      // A run with no size set fails, as there is nothing to compare.
      if (all([&](const RunFormat& f) { return f.size_pt && NearlyEqual(*f.size_pt, want, 0.05); }))
        return "";
      return title + "的字号不是" + w[3] + "磅";
    }
    if (prop == "title-color") {
      const std::string& want = w.Color(3);
      // An unset colour counts as black, so a title with no colours set passes a check for 000000.
      if (all([&](const RunFormat& f) { return f.color.value_or("000000") == want; })) return "";
      return title + "的颜色不是" + want;
    }
    // title-font: the run's Western or East Asian font.
    const std::string want = FontKey(w[3]);
    // Each run needs the font in at least one of its slots, and different runs may have it in
    // different slots. Empty slots are skipped.
    if (all([&](const RunFormat& f) {
          return std::any_of(std::begin(f.fonts), std::end(f.fonts),
                             [&](const auto& font) { return font && FontKey(*font) == want; });
        }))
      return "";
    return title + "的字体不是" + w[3];
  }
  if (textnum::EqualsNoCase(w[2], "background")) {
    if (slide.background.empty()) return name + "没有设置背景";
    if (w.size() < 4) return "";
    // A word that gives a colour is settled here. An empty result means the word is no colour, and
    // it is then read as a kind of fill: "渐变" becomes "gradient".
    if (const std::string& color = w.Color(3); !color.empty()) {
      return slide.background == color ? "" : name + "的背景颜色不是" + color;
    }
    const std::string want = Canonical(w[3], kBackgroundAliases);
    return slide.background == want
               ? ""
               : name + "的背景不是" + ChineseName(want, kBackgroundAliases) + "填充";
  }
  // advance [SECONDS]
  if (!slide.advance_seconds) return name + "没有设置自动换片时间";
  // Without a number of seconds, any automatic advance time passes.
  if (w.size() < 4) return "";
  const double want = w.Number(3);
  return NearlyEqual(*slide.advance_seconds, want, 0.05)
             ? ""
             : name + "的自动换片时间不是" + NumberText(want) + "秒";
}

}  // namespace pingfen::office
