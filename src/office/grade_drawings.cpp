// Checks on a text document's drawings: a picture's size and how text wraps
// around it, a text box or WordArt holding a text.
#include <algorithm>

#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "office/table_words.h"
#include "textnum/textnum.h"

namespace pingfen::office {

using textnum::EqualsNoCase;

// Grades a single check on the drawings of a text document. A first word other than "picture" goes
// to Boxes, which searches the drawings of one type for a text. A picture check first picks one
// picture by its place among the pictures, then compares its wrap, its whole size or one side.
// Wrap words pass through the alias table so that a Chinese or English word meets the stored name,
// and the note turns it back into Chinese.
const Aliases kWrapAliases = {{"嵌入型", "inline"},     {"四周型", "square"},
                              {"紧密型", "tight"},      {"穿越型", "through"},
                              {"上下型", "top-bottom"}, {"衬于文字下方", "behind"},
                              {"浮于文字上方", "front"}};

namespace {

constexpr double kSizeTolerance = 0.6;  // points: what a dialog's 0.01 cm rounds to

// Counts from 1 and counts pictures only: with a text box, a picture and a picture, n = 2 gives
// the third drawing.
const Drawing* NthPicture(const TextDocument& doc, std::size_t n) {
  for (const Drawing& drawing : doc.drawings) {
    if (drawing.type == Drawing::Type::kPicture && --n == 0) return &drawing;
  }
  return nullptr;
}

// A length the document does not state never matches.
bool SameLength(const std::optional<double>& have, double want_pt) {
  return have && NearlyEqual(*have, want_pt, kSizeTolerance);
}

std::string Boxes(const TextDocument& doc, const Words& w) {
  const bool art = EqualsNoCase(w[0], "wordart");
  const Drawing::Type type = art ? Drawing::Type::kWordArt : Drawing::Type::kTextBox;
  const char* what = art ? "艺术字" : "文本框";
  const std::string text = w.size() > 1 ? textnum::Trim(w[1]) : "";
  bool any = false;
  for (const Drawing& drawing : doc.drawings) {
    if (drawing.type != type) continue;
    any = true;
    // With no text asked for, the search text is empty and is found in the first drawing of the
    // type, so its presence alone passes.
    if (drawing.text.find(text) != std::string::npos) return "";
  }
  if (!any || text.empty()) return std::string("文档中没有插入") + what;
  return std::string("文档中没有文字为") + Quoted(text) + "的" + what;
}

}  // namespace

std::string GradeDrawing(const LoadedDocument& doc, const Words& w) {
  if (!EqualsNoCase(w[0], "picture")) return Boxes(doc.text, w);
  const std::string name = "第" + w[1] + "张图片";
  const Drawing* picture = NthPicture(doc.text, static_cast<std::size_t>(w.Count(1)));
  if (!picture) return "文档中没有" + name;
  const std::string what = textnum::ToLowerAscii(w[2]);
  if (what == "wrap") {
    const std::string want = Canonical(w[3], kWrapAliases);
    if (picture->wrap == want) return "";
    return name + "的环绕方式不是" + ChineseName(want, kWrapAliases);
  }
  if (what == "size") {
    if (SameLength(picture->width_pt, w.Length(3)) && SameLength(picture->height_pt, w.Length(4)))
      return "";
    return name + "的大小不是" + LengthText(w[3]) + "×" + LengthText(w[4]);
  }
  // Whatever is not wrap, size or width is graded as height.
  const bool width = what == "width";
  if (SameLength(width ? picture->width_pt : picture->height_pt, w.Length(3))) return "";
  return name + (width ? "的宽度不是" : "的高度不是") + LengthText(w[3]);
}

}  // namespace pingfen::office
