// Each difference becomes the check that names it, as the grading reads it:
// a text by its run's text, a shape by the first line of its text or a
// picture by its number, lengths in centimetres.
#include "office/derive_slide_objects.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "office/grade_common.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using Words = std::vector<std::string>;

// An inch has 72 points and 2.54 cm, which makes about 28.35 points to the centimetre.
constexpr double kPointsPerCm = 72 / 2.54;

// Rounds to hundredths: 100 points are 3.5278 cm and come out as 3.53cm.
std::string Centimetres(double points) {
  return NumberText(std::round(points / kPointsPerCm * 100) / 100) + "cm";
}

// The format values --derive compares, as a check writes them ("" = unset).
std::string FontOf(const RunFormat& f) {
  // The East Asian font goes first, and the first entry is used when that is unset. A run with
  // both is therefore compared by its East Asian font only.
  const auto& east = f.fonts[static_cast<int>(Script::kEastAsian)];
  return east ? *east : f.fonts[0].value_or("");
}
// Unset reads as no, as the checks read it.
std::string YesNo(const std::optional<bool>& v) { return v.value_or(false) ? "yes" : "no"; }

// Pairs the word used in a check with the way to read it from a format. TextFormats and
// DeriveMasters both walk this table, so a property added here reaches both.
struct Property {
  const char* name;  // bold, italic, size, color, font
  std::string (*value)(const RunFormat&);
};

// Bold and italic never give "", so switching them off can be reported; size, colour and font give
// "" when unset, which the callers skip.
const Property kProperties[] = {
    {"bold", [](const RunFormat& f) { return YesNo(f.bold); }},
    {"italic", [](const RunFormat& f) { return YesNo(f.italic); }},
    {"size", [](const RunFormat& f) { return f.size_pt ? NumberText(*f.size_pt) : ""; }},
    {"color", [](const RunFormat& f) { return f.color.value_or(""); }},
    {"font", FontOf},
};

// The text without its run borders, so that a paragraph is still recognised after formatting has
// split it into other runs.
std::string Joined(const std::vector<Run>& runs) {
  std::string text;
  for (const Run& run : runs) text += run.text;
  return text;
}

// The formats the runs give the bytes [from, to) of their text.
std::vector<const RunFormat*> FormatsOver(const std::vector<Run>& runs, std::size_t from,
                                          std::size_t to) {
  std::vector<const RunFormat*> formats;
  std::size_t start = 0;
  for (const Run& run : runs) {
    const std::size_t end = start + run.text.size();
    // Keeps the runs that overlap the span. With runs of 2 and 4 bytes, [1, 3) touches both and
    // [2, 4) only the second. The pointers lead into `runs`, which must outlive the result.
    if (end > from && start < to) formats.push_back(&run.format);
    start = end;
  }
  return formats;
}

// Each run of a paragraph the original has too, against the original's
// runs under the same characters: a value the answer's run has that some
// of them lack becomes a check on the run's text.
void TextFormats(const Slide& a, const Slide& b, const std::string& n, std::vector<Finding>* out) {
  for (const auto& runs : b.paragraphs) {
    const std::string text = Joined(runs);
    // The first paragraph with the same text is taken, so repeated paragraphs are all compared
    // with that one.
    auto same = std::find_if(a.paragraphs.begin(), a.paragraphs.end(),
                             [&](const auto& other) { return Joined(other) == text; });
    // A paragraph whose text was edited has no counterpart to compare characters with. One that
    // reads the same as the slide's title is left out as well.
    if (same == a.paragraphs.end() || text.empty() || text == textnum::Trim(b.title)) continue;
    std::size_t start = 0;
    for (const Run& run : runs) {
      const std::string piece = textnum::Trim(run.text);
      const auto before = FormatsOver(*same, start, start + run.text.size());
      // Advances by the untrimmed length, and before blank runs are skipped; otherwise the offsets
      // of later runs would no longer match the original's characters.
      start += run.text.size();
      if (piece.empty()) continue;
      for (const Property& p : kProperties) {
        const std::string now = p.value(run.format);
        const bool toggle = std::string(p.name) == "bold" || std::string(p.name) == "italic";
        // One differing run beneath is enough. If the original has "Hello" bold and " world"
        // plain, an answer with the whole text bold yields a check on "Hello world".
        const bool differs = std::any_of(before.begin(), before.end(),
                                         [&](const RunFormat* f) { return p.value(*f) != now; });
        // A size, colour or font that is now unset has no value to write, so its removal passes
        // without a finding.
        if (now.empty() || !differs) continue;
        Words words = {"slide", n, std::string("text-") + p.name, piece};
        // Switched on, bold and italic are written by name alone; switched off they get "no". The
        // other properties write their value.
        if (!toggle || now == "no") words.push_back(now);
        out->push_back(CheckFinding(words));
      }
    }
  }
}

// How a check names a shape: the first line of its text, or "picture2".
std::string ShapeKey(const Slide& slide, std::size_t index) {
  const SlideShape& shape = slide.shapes[index];
  if (shape.picture) {
    int number = 0;
    // Counts the pictures up to and including this one: the first is "picture", the second
    // "picture2".
    for (std::size_t s = 0; s <= index; ++s) number += slide.shapes[s].picture ? 1 : 0;
    return number == 1 ? "picture" : "picture" + std::to_string(number);
  }
  // Without a line break find gives npos, and substr then takes the whole text. A shape whose
  // first line is blank has the key "", which callers must skip.
  return textnum::Trim(shape.text.substr(0, shape.text.find('\n')));
}

// The original's shape a key names as the grading finds it; -1 for none.
int FindShape(const Slide& slide, const std::string& key) {
  for (std::size_t s = 0; s < slide.shapes.size(); ++s) {
    // Takes the first shape in slide order that has this key or, for text shapes, contains it
    // anywhere. The starts_with test keeps "picture2" from matching a text that mentions it. An
    // empty key would be found in any text shape, so its result must not be used.
    if (ShapeKey(slide, s) == key || (!slide.shapes[s].picture && !key.starts_with("picture") &&
                                      slide.shapes[s].text.find(key) != std::string::npos))
      return static_cast<int>(s);
  }
  return -1;
}

// Tolerates shifts up to 0.6 points, about 0.02 cm. A position the original did not state counts
// as moved; one the answer does not state never does.
bool Moved(const std::optional<double>& was, const std::optional<double>& now) {
  return now && (!was || std::fabs(*now - *was) > 0.6);
}

void Shapes(const Slide& a, const Slide& b, const std::string& n, std::vector<Finding>* out) {
  for (std::size_t s = 0; s < b.shapes.size(); ++s) {
    const std::string key = ShapeKey(b, s);
    const int before = FindShape(a, key);
    if (key.empty() || before < 0) continue;  // a new shape: its text or picture says it
    const SlideShape& now = b.shapes[s];
    const SlideShape& was = a.shapes[static_cast<std::size_t>(before)];
    // A shift along one axis is enough, but the check writes both coordinates, so both must be
    // known. Size below works the same way.
    if ((Moved(was.x_pt, now.x_pt) || Moved(was.y_pt, now.y_pt)) && now.x_pt && now.y_pt) {
      out->push_back(CheckFinding(
          Words{"slide", n, "position", key, Centimetres(*now.x_pt), Centimetres(*now.y_pt)}));
    }
    if ((Moved(was.width_pt, now.width_pt) || Moved(was.height_pt, now.height_pt)) &&
        now.width_pt && now.height_pt) {
      out->push_back(CheckFinding(
          Words{"slide", n, "size", key, Centimetres(*now.width_pt), Centimetres(*now.height_pt)}));
    }
  }
}

void Animations(const Slide& a, const Slide& b, const std::string& n, std::vector<Finding>* out) {
  for (std::size_t i = 0; i < b.animations.size(); ++i) {
    const SlideAnimation& now = b.animations[i];
    // A negative index means the animated shape is unknown. It must be caught before ShapeKey uses
    // the index, and becomes a comment since no check could name the shape.
    if (now.shape < 0) {
      out->push_back(CommentFinding("第" + n + "张幻灯片的一个动画所在的对象无法确定"));
      continue;
    }
    const std::string key = ShapeKey(b, static_cast<std::size_t>(now.shape));
    if (key.empty()) {
      out->push_back(CommentFinding("第" + n + "张幻灯片中没有文字的对象上的动画"));
      continue;
    }
    const int before = FindShape(a, key);
    // An animation is kept if the same shape had the same effect and trigger. Its place in the
    // sequence is not compared, so reordering alone yields nothing.
    const bool had = std::any_of(a.animations.begin(), a.animations.end(), [&](const auto& was) {
      return before >= 0 && was.shape == before && was.effect == now.effect &&
             was.trigger == now.trigger;
    });
    if (had) continue;
    out->push_back(CheckFinding(Words{"slide", n, "animation", key, now.effect}));
    // A start on click is left unsaid; other triggers get a check of their own.
    if (!now.trigger.empty() && now.trigger != "on-click")
      out->push_back(CheckFinding(Words{"slide", n, "animation-trigger", key, now.trigger}));
    // The place is counted from 1 over the slide's animations, those that only gave a comment
    // included. With a single animation there is no order to state.
    if (b.animations.size() > 1)
      out->push_back(
          CheckFinding(Words{"slide", n, "animation-order", key, std::to_string(i + 1)}));
  }
}

// Animations taken off a shape the answer still has.
void AnimationsRemoved(const Slide& a, const Slide& b, const std::string& n,
                       std::vector<Finding>* out) {
  for (std::size_t s = 0; s < a.shapes.size(); ++s) {
    const bool had = std::any_of(a.animations.begin(), a.animations.end(),
                                 [&](const auto& was) { return was.shape == static_cast<int>(s); });
    const std::string key = ShapeKey(a, s);
    // The result is -1 for a shape that had no animation, has no key or is gone from the answer;
    // none of these is a removal.
    const int now = had && !key.empty() ? FindShape(b, key) : -1;
    if (now < 0) continue;
    // Any animation left on the shape counts. A changed effect is thus not a removal, and
    // Animations reports the new one.
    const bool has = std::any_of(b.animations.begin(), b.animations.end(),
                                 [&](const auto& anim) { return anim.shape == now; });
    if (!has) out->push_back(CheckFinding(Words{"not", "slide", n, "animation", key}));
  }
}

void Timing(const Slide& a, const Slide& b, const std::string& n, std::vector<Finding>* out) {
  // Speed and duration mean something only with a transition in the answer. Durations within 0.05
  // seconds of each other are taken as equal.
  if (!b.transition.empty()) {
    if (!b.transition_speed.empty() && b.transition_speed != a.transition_speed)
      out->push_back(CheckFinding(Words{"slide", n, "transition-speed", b.transition_speed}));
    if (b.transition_seconds &&
        (!a.transition_seconds || std::fabs(*a.transition_seconds - *b.transition_seconds) > 0.05))
      out->push_back(CheckFinding(
          Words{"slide", n, "transition-duration", NumberText(*b.transition_seconds)}));
  }
  // Unlike the transition, this is compared in both directions, whether or not the slide has one.
  if (a.advance_on_click != b.advance_on_click)
    out->push_back(
        CheckFinding(Words{"slide", n, "advance-on-click", b.advance_on_click ? "yes" : "no"}));
}

void Links(const Slide& a, const Slide& b, const std::string& n, std::vector<Finding>* out) {
  for (const SlideLink& link : a.links) {  // links taken off a text
    const std::string text = textnum::Trim(link.text.substr(0, link.text.find('\n')));
    // A link counts as kept when its first line lies within a link text of the answer, whatever
    // the target. A changed target is left to the loop below, which reports it as a new link.
    const bool kept = std::any_of(b.links.begin(), b.links.end(), [&](const SlideLink& now) {
      return now.text.find(text) != std::string::npos;
    });
    // Only links on text are reported as removed, not those on a shape.
    if (!link.on_shape && !text.empty() && !kept)
      out->push_back(CheckFinding(Words{"not", "slide", n, "hyperlink", text}));
  }
  for (const SlideLink& link : b.links) {
    const bool had = std::any_of(a.links.begin(), a.links.end(), [&](const SlideLink& was) {
      return was.text == link.text && was.target == link.target && was.on_shape == link.on_shape;
    });
    if (had) continue;
    const std::string text = textnum::Trim(link.text.substr(0, link.text.find('\n')));
    // A link on a shape is named by its target alone, while one on text needs its first line as
    // well and is skipped when that is blank.
    if (link.on_shape) {
      out->push_back(CheckFinding(Words{"slide", n, "action-button", link.target}));
    } else if (!text.empty()) {
      out->push_back(CheckFinding(Words{"slide", n, "hyperlink", text, link.target}));
    }
  }
}

// Lists the masters that slides refer to, once each and in order of index; unused ones are left
// out. The pointers lead into `show`, which must outlive them.
std::vector<const SlideMaster*> UsedMasters(const Presentation& show) {
  std::set<int> used;
  for (const Slide& slide : show.slides) {
    if (slide.master >= 0) used.insert(slide.master);
  }
  std::vector<const SlideMaster*> masters;
  for (int m : used) masters.push_back(&show.masters[static_cast<std::size_t>(m)]);
  return masters;
}

}  // namespace

void DeriveMasters(const Presentation& original, const Presentation& answer,
                   std::vector<Finding>* out) {
  const auto before = UsedMasters(original), after = UsedMasters(answer);
  if (after.empty()) return;
  const std::string heading = "幻灯片母版";
  // Only the used master with the lowest index is compared on each side, even when the slides use
  // several.
  const SlideMaster& now = *after.front();
  const SlideMaster* was = before.empty() ? nullptr : before.front();
  if (!now.theme.empty() && (!was || was->theme != now.theme))
    out->push_back(CheckFinding(Words{"theme", now.theme}, heading));
  for (const std::string& text : now.texts) {
    const std::string piece = textnum::Trim(text);
    // A text counts as present when it is part of a longer one in the original master.
    const bool had = was && std::any_of(was->texts.begin(), was->texts.end(), [&](const auto& t) {
                       return t.find(piece) != std::string::npos;
                     });
    if (!piece.empty() && !had)
      out->push_back(CheckFinding(Words{"master", "text", piece}, heading));
  }
  // Compares counts, so one added picture and three added ones both give a single check, and a
  // swapped picture gives none.
  if (now.pictures > (was ? was->pictures : 0))
    out->push_back(CheckFinding(Words{"master", "picture"}, heading));
  for (const Property& p : kProperties) {
    // Without an original master the title is compared with an unset format, so a title that is
    // not bold yields nothing.
    const std::string value = p.value(now.title),
                      old = was ? p.value(was->title) : p.value(RunFormat{});
    if (value.empty() || value == old) continue;
    const bool toggle = std::string(p.name) == "bold";
    if (std::string(p.name) == "italic") continue;  // no master title-italic check
    Words words = {"master", std::string("title-") + p.name};
    if (!toggle || value == "no") words.push_back(value);
    out->push_back(CheckFinding(words, heading));
  }
}

// `a` and `b` are the two slides already paired by the caller, and `n` goes into the checks as the
// slide's number. The helpers do not depend on each other; their order is the order of the
// findings.
void DeriveSlideObjects(const Slide& a, const Slide& b, const std::string& n,
                        std::vector<Finding>* out) {
  TextFormats(a, b, n, out);
  Shapes(a, b, n, out);
  Animations(a, b, n, out);
  AnimationsRemoved(a, b, n, out);
  Timing(a, b, n, out);
  Links(a, b, n, out);
}

}  // namespace pingfen::office
