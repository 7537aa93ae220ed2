/*
 * Turns the words of a slide check into a slide, a shape or a stretch of text, and tests run
 * formats against a named property. Callers select the slide first, because the name it yields
 * goes into the later notes, and then look for a shape or a text on it. Picture words go through
 * one parser for selection, labels and failure notes, so all three agree on what counts as a
 * picture. The format test and its note likewise share their property words, with font as the
 * fallback in both.
 */
#include "office/grade_slide_select.h"

#include <algorithm>
#include <iterator>

#include "office/grade_common.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

// "picture", "图片2": the picture's number (1 for none), or 0 for another word.
int PictureNumber(const std::string& word) {
  // A word with a prefix but an unusable rest, such as "picture frame", gives 0 and is then
  // searched for as ordinary text.
  for (const std::string prefix : {"picture", "图片"}) {
    if (word.size() < prefix.size() ||
        !textnum::EqualsNoCase(word.substr(0, prefix.size()), prefix))
      continue;
    const std::string rest = word.substr(prefix.size());
    if (rest.empty()) return 1;
    // Four digits at most keep std::stoi inside int's range, and the digit test keeps it from
    // throwing.
    if (rest.size() <= 4 && rest.find_first_not_of("0123456789") == std::string::npos &&
        std::stoi(rest) >= 1)
      return std::stoi(rest);
  }
  return 0;
}

}  // namespace

const Slide* SelectSlide(const LoadedDocument& doc, const Words& w, std::string* name,
                         std::string* note) {
  const auto& slides = doc.presentation.slides;
  // Checks count slides from 1, so word "3" selects slides[2]. A negative count would wrap to a
  // huge index and fail the upper bound.
  const std::size_t index = static_cast<std::size_t>(w.Count(1));
  *name = "第" + w[1] + "张幻灯片";
  if (index < 1 || index > slides.size()) {
    *note = "演示文稿中没有" + *name;
    return nullptr;
  }
  // The pointer refers into `doc`, so it lasts only as long as the document's slides stay in
  // place.
  return &slides[index - 1];
}

std::string ShapeLabel(const std::string& word) {
  const int picture = PictureNumber(word);
  if (picture == 0) return Quoted(word) + "所在的对象";
  return picture == 1 ? "图片" : "第" + std::to_string(picture) + "张图片";
}

int SelectShape(const Slide& slide, const std::string& word, std::string* label) {
  *label = ShapeLabel(word);
  if (const int picture = PictureNumber(word)) {
    int seen = 0;
    for (std::size_t s = 0; s < slide.shapes.size(); ++s) {
      // `seen` grows only on pictures, because && skips the increment for other shapes. With text,
      // picture, text, picture, the word "picture2" gives index 3.
      if (slide.shapes[s].picture && ++seen == picture) return static_cast<int>(s);
    }
    return -1;
  }
  for (std::size_t s = 0; s < slide.shapes.size(); ++s) {
    // An empty word would be found in every text, so it is made to match nothing.
    if (!word.empty() && slide.shapes[s].text.find(word) != std::string::npos)
      return static_cast<int>(s);
  }
  return -1;
}

std::string NoShapeNote(const std::string& name, const std::string& word) {
  if (const int picture = PictureNumber(word)) {
    return picture == 1 ? name + "中没有图片"
                        : name + "中没有第" + std::to_string(picture) + "张图片";
  }
  return name + "中没有文字" + Quoted(word);
}

std::optional<bool> SlideOccurrence(const Slide& slide, const std::string& text,
                                    const std::function<bool(const RunFormat&)>& holds) {
  const RunHolds run_holds = [&](const Run& run, std::size_t, std::size_t) {
    return holds(run.format);
  };
  std::optional<bool> some;
  // Each paragraph is searched by itself, so a text running over a paragraph break is not found.
  for (const auto& runs : slide.paragraphs) {
    std::string joined;
    for (const Run& run : runs) joined += run.text;
    const std::optional<bool> here = OccurrenceInRuns(runs, joined, text, run_holds, true);
    if (here == true) return true;
    // A failing occurrence is only remembered, since a later paragraph may still hold one that
    // passes. If no paragraph has the text, `some` stays nullopt.
    if (here) some = false;
  }
  return some;
}

bool FormatHolds(const RunFormat& f, const std::string& property, const Words& w, std::size_t at) {
  // A missing word means yes, and a word other than "yes" counts as no. An unset flag is taken as
  // false, so it satisfies "no".
  const bool yes = w.size() <= at || textnum::EqualsNoCase(w[at], "yes");
  if (property == "bold") return f.bold.value_or(false) == yes;
  if (property == "italic") return f.italic.value_or(false) == yes;
  // A run without a size of its own fails here, whereas an unset colour is compared as black.
  if (property == "size") return f.size_pt && NearlyEqual(*f.size_pt, w.Number(at), 0.05);
  if (property == "color") return f.color.value_or("000000") == w.Color(at);
  const std::string want = FontKey(w[at]);
  return std::any_of(std::begin(f.fonts), std::end(f.fonts),
                     [&](const auto& font) { return font && FontKey(*font) == want; });
}

std::string FormatNote(const std::string& what, const std::string& property,
                       const std::string& value) {
  // The empty value stands for the missing word, which keeps the wording in step with FormatHolds.
  const bool yes = value.empty() || textnum::EqualsNoCase(value, "yes");
  if (property == "bold") return what + (yes ? "没有加粗" : "不应加粗");
  if (property == "italic") return what + (yes ? "没有设置为倾斜" : "不应倾斜");
  if (property == "size") return what + "的字号不是" + value + "磅";
  if (property == "color") return what + "的颜色不是" + ColorHex(value).value_or(value);
  return what + "的字体不是" + value;
}

}  // namespace pingfen::office
