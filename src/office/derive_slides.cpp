// --derive on presentations: the number of slides, then each slide by
// position (its title, texts put in or taken out, layout, pictures and
// transition).
#include <algorithm>

#include "office/derive.h"
#include "office/derive_slide_objects.h"
#include "office/grade_common.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using Words = std::vector<std::string>;

// Line breaks become spaces before trimming, so a title split over two lines equals the same words
// on one line with a space between them.
std::string TitleText(std::string title) {
  std::replace(title.begin(), title.end(), '\n', ' ');
  return textnum::Trim(title);
}

// Containment, not equality: "客户50家" counts as present when a text reads "新增客户50家".
bool AnyContains(const std::vector<std::string>& texts, const std::string& text) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

// The title's format where every run of the answer's title agrees.
void TitleFormat(const Slide& a, const Slide& b, const std::string& n, std::vector<Finding>* out) {
  if (b.title_runs.empty()) return;
  // Gives no value when there are no runs or when two runs differ, which the caller must keep
  // apart from an empty string, the sign of an unset property.
  auto uniform = [](const Slide& slide, auto value) -> std::optional<std::string> {
    if (slide.title_runs.empty()) return std::nullopt;
    const std::string first = value(slide.title_runs.front());
    for (const RunFormat& f : slide.title_runs) {
      if (value(f) != first) return std::nullopt;
    }
    return first;
  };
  auto compare = [&](const char* prop, auto value, bool toggle) {
    const auto now = uniform(b, value);
    // A mixed or missing original title has no value here, so it differs from any agreed value of
    // the answer and the check is written.
    if (!now || now->empty() || now == uniform(a, value)) return;
    // "no" is worth a check only where the original title was "yes" throughout; otherwise each
    // plain title on a new slide would bring a "title-bold no".
    if (toggle && *now == "no" && !uniform(a, value)) return;
    Words words = {"slide", n, prop};
    // A toggle switched on needs no value word: "slide 1 title-bold", against "slide 1 title-bold
    // no" when switched off.
    if (!toggle || *now == "no") words.push_back(*now);
    out->push_back(CheckFinding(words));
  };
  auto yes_no = [](std::optional<bool> v) { return std::string(v.value_or(false) ? "yes" : "no"); };
  compare(
      "title-bold", [&](const RunFormat& f) { return yes_no(f.bold); }, true);
  compare(
      "title-italic", [&](const RunFormat& f) { return yes_no(f.italic); }, true);
  compare(
      "title-size", [](const RunFormat& f) { return f.size_pt ? NumberText(*f.size_pt) : ""; },
      false);
  compare(
      "title-color", [](const RunFormat& f) { return f.color.value_or(""); }, false);
  compare(
      "title-font",
      [](const RunFormat& f) {
        // The East Asian font wins when it is set; the first font slot only stands in for it.
        const auto& east = f.fonts[static_cast<int>(Script::kEastAsian)];
        return east ? *east : f.fonts[0].value_or("");
      },
      false);
}

void CompareSlide(const Slide& a, const Slide& b, const std::string& n, std::vector<Finding>* out) {
  const std::string title = TitleText(b.title);
  if (title != TitleText(a.title) && !title.empty())
    out->push_back(CheckFinding(Words{"slide", n, "title", title}));
  for (const std::string& raw : b.texts) {
    const std::string text = textnum::Trim(raw);
    // The title may be among the slide's texts too; skipping it keeps one edit from giving both a
    // title and a text check.
    if (text.empty() || TitleText(text) == title) continue;
    if (!AnyContains(a.texts, text)) out->push_back(CheckFinding(Words{"slide", n, "text", text}));
  }
  // The same search the other way round, with the original's own title skipped. A reworded text
  // therefore gives two findings, "text" with the new words and "not ... text" with the old ones.
  for (const std::string& raw : a.texts) {
    const std::string text = textnum::Trim(raw);
    if (text.empty() || TitleText(text) == TitleText(a.title)) continue;
    if (!AnyContains(b.texts, text))
      out->push_back(CheckFinding(Words{"not", "slide", n, "text", text}));
  }
  if (a.layout != b.layout && !b.layout.empty())
    out->push_back(CheckFinding(Words{"slide", n, "layout", b.layout}));
  // Only a change between no pictures and some counts; going from one picture to three adds
  // nothing here.
  if (b.pictures > 0 && a.pictures == 0) out->push_back(CheckFinding(Words{"slide", n, "picture"}));
  if (b.pictures == 0 && a.pictures > 0)
    out->push_back(CheckFinding(Words{"not", "slide", n, "picture"}));
  TitleFormat(a, b, n, out);
  if (b.background != a.background) {
    out->push_back(CheckFinding(b.background.empty()
                                    ? Words{"not", "slide", n, "background"}
                                    : Words{"slide", n, "background", b.background}));
  }
  if (b.advance_seconds && (!a.advance_seconds || *a.advance_seconds != *b.advance_seconds)) {
    out->push_back(CheckFinding(Words{"slide", n, "advance", NumberText(*b.advance_seconds)}));
  } else if (!b.advance_seconds && a.advance_seconds) {
    out->push_back(CheckFinding(Words{"not", "slide", n, "advance"}));
  }
  // Notes: the first line put in, else that there are notes at all.
  const std::string notes = textnum::Trim(b.notes);
  if (!notes.empty() && notes != textnum::Trim(a.notes)) {
    // Fallback for notes that changed without gaining a line, for instance when one was deleted:
    // each remaining line is found in the old notes, so the first is used.
    std::string line = notes.substr(0, notes.find('\n'));
    // The last line ends at notes.size(), which puts start one past it and stops the loop.
    for (std::size_t start = 0; start <= notes.size();) {
      std::size_t end = notes.find('\n', start);
      if (end == std::string::npos) end = notes.size();
      const std::string candidate = textnum::Trim(notes.substr(start, end - start));
      if (!candidate.empty() && a.notes.find(candidate) == std::string::npos) {
        line = candidate;
        break;
      }
      start = end + 1;
    }
    out->push_back(CheckFinding(Words{"slide", n, "notes", textnum::Trim(line)}));
  } else if (notes.empty() && !textnum::Trim(a.notes).empty()) {
    out->push_back(CheckFinding(Words{"not", "slide", n, "notes"}));
  }
  if (b.transition != a.transition) {
    out->push_back(CheckFinding(b.transition.empty()
                                    ? Words{"not", "slide", n, "transition"}
                                    : Words{"slide", n, "transition", b.transition}));
  }
  DeriveSlideObjects(a, b, n, out);
}

}  // namespace

// Slides are paired by index, so one inserted at the front shifts every later pair. Slides missing
// from the end of the answer show only in the count, as the loop runs over the answer's slides.
std::vector<Finding> DeriveSlides(const Presentation& original, const Presentation& answer) {
  std::vector<Finding> out;
  if (original.slides.size() != answer.slides.size()) {
    out.push_back(
        CheckFinding(Words{"slides", std::to_string(answer.slides.size())}, "幻灯片张数"));
  }
  DeriveMasters(original, answer, &out);
  // Stands in for the original of a slide past its end, so that whatever differs from a default
  // Slide is reported as put in.
  const Slide blank;
  for (std::size_t s = 0; s < answer.slides.size(); ++s) {
    const std::string n = std::to_string(s + 1);
    out.push_back(HeadingFinding("第" + n + "张幻灯片"));
    CompareSlide(s < original.slides.size() ? original.slides[s] : blank, answer.slides[s], n,
                 &out);
  }
  return out;
}

}  // namespace pingfen::office
