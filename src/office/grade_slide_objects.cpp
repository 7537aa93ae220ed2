// Checks on what a slide holds: a text's font, size, colour, bold and
// italic as the runs holding it set them; a shape's or a picture's place
// (from the slide's top left corner) and size.
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/grade_slide_select.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// Lengths match as the text documents' do: to what a suite's units round.
constexpr double kLengthTolerance = 0.6;

bool SameLength(const std::optional<double>& have, double want_pt) {
  return have && NearlyEqual(*have, want_pt, kLengthTolerance);
}

}  // namespace

std::string GradeSlideObjects(const LoadedDocument& doc, const Words& w) {
  std::string name, note;
  const Slide* slide = SelectSlide(doc, w, &name, &note);
  if (!slide) return note;
  const std::string prop = textnum::ToLowerAscii(w[2]);
  if (prop.starts_with("text-")) {  // text-bold TEXT [yes|no], text-size TEXT POINTS, ...
    const std::string property = prop.substr(5);
    const std::string value = w.size() > 4 ? w[4] : "";
    const auto some = SlideOccurrence(
        *slide, w[3], [&](const RunFormat& f) { return FormatHolds(f, property, w, 4); });
    if (!some) return name + "中没有文字" + Quoted(w[3]);
    return *some ? "" : FormatNote(name + "中" + Quoted(w[3]), property, value);
  }
  // position SHAPE X Y, size SHAPE WIDTH HEIGHT
  std::string label;
  const int index = SelectShape(*slide, w[3], &label);
  if (index < 0) return NoShapeNote(name, w[3]);
  const SlideShape& shape = slide->shapes[static_cast<std::size_t>(index)];
  const std::string what = name + "中" + label;
  if (prop == "position") {
    if (!shape.x_pt || !shape.y_pt) return what + "没有设置自己的位置";
    if (SameLength(shape.x_pt, w.Length(4)) && SameLength(shape.y_pt, w.Length(5))) return "";
    return what + "的位置不是水平" + LengthText(w[4]) + "、垂直" + LengthText(w[5]);
  }
  if (!shape.width_pt || !shape.height_pt) return what + "没有设置自己的大小";
  if (SameLength(shape.width_pt, w.Length(4)) && SameLength(shape.height_pt, w.Length(5)))
    return "";
  return what + "的大小不是宽" + LengthText(w[4]) + "、高" + LengthText(w[5]);
}

}  // namespace pingfen::office
