// --derive on text documents: the page, headers and footers, the body's
// paragraphs aligned by their text (formats of the paragraphs and of their
// characters where the text is the same, the changed words where it is
// not), tables and pictures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "office/character_layout.h"
#include "office/derive.h"
#include "office/derive_diff.h"
#include "office/derive_page.h"
#include "office/derive_tables.h"
#include "office/derive_words.h"
#include "office/grade_common.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using Words = std::vector<std::string>;

// Paragraphs further apart than this are not aligned but compared in place.
constexpr std::size_t kMaxParagraphEdits = 2000;
// The cells of a new table listed one by one; past it a comment.
constexpr std::size_t kMaxNewCells = 100;
// The fewest characters a changed text is named by.
constexpr std::size_t kShortestChange = 3;

// An unset length counts as 0, so a file that writes an explicit 0 and one that writes nothing are
// the same, while unset against 21pt is a change.
bool Differ(const std::optional<double>& a, const std::optional<double>& b, double tolerance) {
  return !NearlyEqual(a.value_or(0), b.value_or(0), tolerance);
}

// The numbered paragraphs of the body, as the selector counts them.
std::vector<const Paragraph*> BodyParagraphs(const TextDocument& doc) {
  // The pointers lead into doc.paragraphs and hold as long as the document does. A paragraph's
  // index here plus one is the number the checks select it by, so the filter below must stay in
  // step with the selector.
  std::vector<const Paragraph*> body;
  for (const Paragraph& p : doc.paragraphs) {
    if (!p.in_table && !p.in_frame && !textnum::Trim(p.text).empty()) body.push_back(&p);
  }
  return body;
}

// Looks through all the document's paragraphs, those in tables and frames too, but within one
// paragraph at a time. An empty text is found in any paragraph, so the callers rule it out first.
bool AnyContains(const TextDocument& doc, const std::string& text) {
  return std::any_of(doc.paragraphs.begin(), doc.paragraphs.end(),
                     [&](const Paragraph& p) { return p.text.find(text) != std::string::npos; });
}

// At most 20 characters, counted as code points so that the cut never splits a UTF-8 sequence. A
// text of exactly 20 is returned whole, without the ellipsis.
std::string Opening(const std::string& text) {
  std::size_t at = 0;
  for (int n = 0; n < 20 && at < text.size(); ++n) NextCodePoint(text, at);
  return at < text.size() ? text.substr(0, at) + "…" : text;
}

// Here and in the functions below, a is the original and b the answer; the checks state b's
// values.
void Page(const PageSetup& a, const PageSetup& b, std::vector<Finding>* out) {
  // Shorter side is compared with shorter and longer with longer, so a page merely turned, 595 by
  // 842 to 842 by 595, is a change of orientation and not of size. If any of the four lengths is
  // unknown, the size is not compared.
  if (a.width_pt && a.height_pt && b.width_pt && b.height_pt &&
      (!NearlyEqual(std::min(*a.width_pt, *a.height_pt), std::min(*b.width_pt, *b.height_pt), 2) ||
       !NearlyEqual(std::max(*a.width_pt, *a.height_pt), std::max(*b.width_pt, *b.height_pt), 2))) {
    const double shorter = std::min(*b.width_pt, *b.height_pt);
    const double longer = std::max(*b.width_pt, *b.height_pt);
    std::string paper;
    // The first name that fits within 2pt is taken, so the order decides between sizes that lie
    // close together. The result of the lookup is dereferenced unchecked: a name added here must
    // be known to PaperSizeMm.
    for (const char* name : {"A4", "A3", "A5", "B5", "16K", "Letter", "Legal", "B5-ISO"}) {
      const auto mm = PaperSizeMm(name);
      // Millimetres to points by way of centimetres: 210mm is 21cm, about 595.3pt.
      if (NearlyEqual(mm->first * kPointsPerCm / 10, shorter, 2) &&
          NearlyEqual(mm->second * kPointsPerCm / 10, longer, 2)) {
        paper = name;
        break;
      }
    }
    // A size without a name is given as two lengths, the shorter side first whichever way the page
    // lies.
    out->push_back(CheckFinding(
        paper.empty() ? Words{"page", "size", Centimetres(shorter), Centimetres(longer)}
                      : Words{"page", "size", paper}));
  }
  // A file that does not state the orientation counts as portrait.
  if (a.landscape.value_or(false) != b.landscape.value_or(false)) {
    out->push_back(CheckFinding(
        Words{"page", "orientation", b.landscape.value_or(false) ? "landscape" : "portrait"}));
  }
  const std::pair<const char*, std::optional<double> PageSetup::*> margins[] = {
      {"margin-top", &PageSetup::top_pt},
      {"margin-bottom", &PageSetup::bottom_pt},
      {"margin-left", &PageSetup::left_pt},
      {"margin-right", &PageSetup::right_pt}};
  for (const auto& [name, member] : margins) {
    // A margin the answer leaves unset gives no check, while one missing in the original counts as
    // 0. The tolerance of 0.6pt, about 0.2mm, absorbs the rounding between units.
    if ((b.*member) && Differ(a.*member, b.*member, 0.6)) {
      out->push_back(CheckFinding(Words{"page", name, Centimetres(*(b.*member))}));
    }
  }
}

// Trimmed lines without the blank ones, so an added empty line or a changed indent in a header is
// no difference.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The bound includes the text's size, where substr is still valid and gives an empty piece. The
  // last line sets start one past the size, which ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = textnum::Trim(text.substr(start, end - start));
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void HeaderFooter(const char* keyword, const std::string& a, const std::string& b,
                  std::vector<Finding>* out) {
  const std::vector<std::string> before = Lines(a), after = Lines(b);
  for (const std::string& line : after) {
    // A new line is looked for as a whole line, so one that was only lengthened is named in full.
    if (std::find(before.begin(), before.end(), line) == before.end()) {
      out->push_back(CheckFinding(Words{keyword, line}));
    }
  }
  for (const std::string& line : before) {
    // An old line is looked for anywhere in the new text. If 公司 became 公司资料, the old words are
    // still there, and a "not" check on them would contradict the answer.
    if (b.find(line) == std::string::npos)
      out->push_back(CheckFinding(Words{"not", keyword, line}));
  }
}

// The paragraph's own formats, as the paragraph checks read them.
void ParagraphFormats(const std::string& sel, const Paragraph& a, const Paragraph& b,
                      std::vector<Finding>* out) {
  const ParagraphFormat &f = a.format, &g = b.format;
  DeriveDropCap(sel, a, b, out);
  // Styles are compared by their keys, but the check quotes the name as the answer has it. An
  // answer without a style name gives nothing to quote.
  if (StyleKey(a.style) != StyleKey(b.style) && !b.style.empty()) {
    out->push_back(CheckFinding(Words{"paragraph", sel, "style", b.style}));
  }
  if (f.align.value_or("left") != g.align.value_or("left")) {
    out->push_back(CheckFinding(Words{"paragraph", sel, "align", g.align.value_or("left")}));
  }
  // An indent that was removed is reported too, as a length of zero, because an unset value counts
  // as 0 on both sides.
  auto length = [&](const char* prop, const std::optional<double>& x,
                    const std::optional<double>& y) {
    if (Differ(x, y, 0.6))
      out->push_back(CheckFinding(Words{"paragraph", sel, prop, Centimetres(y.value_or(0))}));
  };
  length("indent-left", f.indent_left_pt, g.indent_left_pt);
  length("indent-right", f.indent_right_pt, g.indent_right_pt);
  // The first line: in characters when the file says so or it is a whole
  // number of them (what Word's dialog shows), else in centimetres.
  const double size = b.font_size_pt > 0 ? b.font_size_pt : 10.5;
  // A count of characters other than 0 wins over the length in points: 2 characters at 10.5pt are
  // 21pt. Both documents are thus compared in points, even if one states characters and the other
  // a length.
  auto first_points = [&](const ParagraphFormat& p, double font) {
    return p.first_line_chars && *p.first_line_chars != 0 ? *p.first_line_chars * font
                                                          : p.first_line_pt.value_or(0);
  };
  const double was = first_points(f, a.font_size_pt > 0 ? a.font_size_pt : 10.5);
  const double now = first_points(g, size);
  if (!NearlyEqual(was, now, 0.6)) {
    // A negative first line is a hanging indent; the sign goes into the word and the value is
    // written without it.
    const char* prop = now < 0 ? "hanging" : "indent-first";
    const double chars = std::fabs(now) / size;
    // Half characters pass as well, hence the doubling: 15.75pt at 10.5pt is 1.5 characters,
    // doubled 3, a whole number. 20pt gives 3.81 and is written in centimetres.
    const std::string value =
        (g.first_line_chars || NearlyEqual(chars * 2, std::round(chars * 2), 0.05))
            ? Fixed(g.first_line_chars ? std::fabs(*g.first_line_chars) : chars, 1) + "ch"
            : Centimetres(std::fabs(now));
    out->push_back(CheckFinding(Words{"paragraph", sel, prop, value}));
  }
  // A fixed spacing is said with its rule (最小值 or 固定值).
  const bool was_fixed = f.line_pt.has_value(), now_fixed = g.line_pt.has_value();
  // A switch between a fixed spacing and a multiple is a change in either direction, whatever the
  // numbers. The test of was_fixed must come first, as it guards the dereference of the original's
  // length. Between two fixed spacings, 18pt at least and 18pt exactly also differ.
  const bool changed = now_fixed ? (!was_fixed || !NearlyEqual(*f.line_pt, *g.line_pt, 0.6) ||
                                    f.line_at_least != g.line_at_least)
                                 : (was_fixed || !NearlyEqual(f.line_multiple.value_or(1),
                                                              g.line_multiple.value_or(1), 0.01));
  if (changed && now_fixed) {
    out->push_back(
        CheckFinding(Words{"paragraph", sel, "line-spacing",
                           g.line_at_least ? "at-least" : "exactly", Points(*g.line_pt)}));
  } else if (changed) {
    // A spacing set back to the default is named as a multiple of 1.
    out->push_back(CheckFinding(
        Words{"paragraph", sel, "line-spacing", Fixed(g.line_multiple.value_or(1), 2)}));
  }
  // Taking a border away is checked too, as "border no".
  if (g.border.value_or(false) != f.border.value_or(false)) {
    out->push_back(CheckFinding(g.border.value_or(false)
                                    ? Words{"paragraph", sel, "border"}
                                    : Words{"paragraph", sel, "border", "no"}));
  }
  // Shading that was removed gives no check. The second condition also ensures that g.shading is
  // set before it is dereferenced.
  if (g.shading.value_or("none") != f.shading.value_or("none") &&
      g.shading.value_or("none") != "none") {
    out->push_back(CheckFinding(Words{"paragraph", sel, "shading", *g.shading}));
  }
  if (Differ(f.before_pt, g.before_pt, 0.6)) {
    out->push_back(
        CheckFinding(Words{"paragraph", sel, "space-before", Points(g.before_pt.value_or(0))}));
  }
  if (Differ(f.after_pt, g.after_pt, 0.6)) {
    out->push_back(
        CheckFinding(Words{"paragraph", sel, "space-after", Points(g.after_pt.value_or(0))}));
  }
}

// Each character of a paragraph with the format of its run.
struct Character {
  // The end is exclusive, so a span from one character to another is the last one's end minus the
  // first one's start.
  std::size_t from, to;  // bytes in the paragraph's text
  char32_t code;
  // Points into the paragraph's runs, which must outlive the list.
  const RunFormat* format;
};

// Offsets within a run are shifted by the lengths of the runs before it: after a first run of 6
// bytes, the next run's first character starts at byte 6. They fit the paragraph's text as long as
// the runs joined together make up that text.
std::vector<Character> Characters(const Paragraph& p) {
  std::vector<Character> chars;
  std::size_t base = 0;
  for (const Run& run : p.runs) {
    // The loop has no step of its own: NextCodePoint moves the position past the character it
    // reads.
    for (std::size_t at = 0; at < run.text.size();) {
      const std::size_t from = at;
      const char32_t c = NextCodePoint(run.text, at);
      chars.push_back(Character{base + from, base + at, c, &run.format});
    }
    base += run.text.size();
  }
  return chars;
}

// Beside the ASCII blanks these are the ideographic space, U+3000, and the no-break space, U+00A0.
bool Blank(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == 0x3000 || c == 0xA0; }

// One property of the characters as a run check compares it ("" = not set
// in a way the check can name).
struct RunProperty {
  const char* name;
  // Takes the character as well as the format, because the font depends on the character's script.
  // An empty result means that no check is written for this character.
  std::string (*value)(const RunFormat& f, char32_t c);
  bool blanks_count;       // a blank takes part (bold does; a font does not)
  bool two_words = false;  // the value is two words of the check ("expanded 2pt")
};

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// "normal", or "expanded 2pt" / "condensed 1.5pt" as a spacing check says it.
std::string CharacterSpacingWords(const RunFormat& f) {
  const double points = f.spacing_pt.value_or(0);
  // Less than half a twentieth of a point would round to 0 below and read "expanded 0pt", so it
  // counts as normal.
  if (std::fabs(points) < 0.025) return "normal";
  // To Word's twentieths of a point: LibreOffice's lengths of four decimals
  // say 2.016 for 2.
  const double twentieths = std::round(std::fabs(points) * 20) / 20;
  return std::string(points > 0 ? "expanded " : "condensed ") + NumberText(twentieths) + "pt";
}

// The order here is the order of the checks within a paragraph. A property whose unset value reads
// "no" or a default, such as bold or color, can be reported when it is taken away; one that then
// gives an empty value, such as font or size, cannot.
const RunProperty kRunProperties[] = {
    {"bold", [](const RunFormat& f, char32_t) { return YesNo(f.bold.value_or(false)); }, true},
    {"italic", [](const RunFormat& f, char32_t) { return YesNo(f.italic.value_or(false)); }, true},
    {"underline", [](const RunFormat& f, char32_t) { return YesNo(f.underline.value_or(false)); },
     true},
    {"font",
     [](const RunFormat& f, char32_t c) {
       // One run can hold several fonts, one for each script, so in a run of Chinese and Latin
       // letters the value may change from one character to the next.
       const auto& font = f.fonts[static_cast<int>(ScriptOf(c, f.east_asian_hint))];
       return font ? *font : std::string();
     },
     false},
    {"size",
     [](const RunFormat& f, char32_t) { return f.size_pt ? Fixed(*f.size_pt, 1) : std::string(); },
     true},
    {"color", [](const RunFormat& f, char32_t) { return f.color.value_or("000000"); }, true},
    {"underline-style",
     [](const RunFormat& f, char32_t) {
       // Only a style other than the plain one says more than "underline".
       const std::string style =
           f.underline.value_or(false) ? f.underline_style.value_or("single") : "";
       // A single underline is left to the "underline" property; naming it here too would ask for
       // the same thing twice.
       return style == "single" || style == "none" ? std::string() : style;
     },
     true},
    {"strikethrough",
     [](const RunFormat& f, char32_t) { return YesNo(f.strikethrough.value_or(false)); }, true},
    {"superscript",
     [](const RunFormat& f, char32_t) { return YesNo(f.vertical.value_or("") == "superscript"); },
     false},
    {"subscript",
     [](const RunFormat& f, char32_t) { return YesNo(f.vertical.value_or("") == "subscript"); },
     false},
    {"highlight",
     [](const RunFormat& f, char32_t) {
       // No highlight gives the empty value, so removing one yields no check.
       const std::string color = f.highlight.value_or("none");
       return color == "none" ? std::string() : color;
     },
     true},
    {"spacing", [](const RunFormat& f, char32_t) { return CharacterSpacingWords(f); }, true, true},
    {"scale",
     [](const RunFormat& f, char32_t) { return NumberText(f.scale_percent.value_or(100)) + "%"; },
     true},
    {"emphasis", [](const RunFormat& f, char32_t) { return YesNo(Emphasized(f)); }, false},
};

// Font names are compared by key, so two spellings with one key are no change; other values are
// compared as they stand.
std::string CompareKey(const RunProperty& property, const std::string& value) {
  return std::string(property.name) == "font" ? FontKey(value) : value;
}

// Spans of the same text whose property the answer changed, each to one
// value: "text SPAN property value".
void RunFormats(const Paragraph& a, const Paragraph& b, std::vector<Finding>* out) {
  // The same runs formatted the same (most paragraphs): nothing to compare.
  if (std::equal(
          a.runs.begin(), a.runs.end(), b.runs.begin(), b.runs.end(),
          [](const Run& x, const Run& y) { return x.text == y.text && x.format == y.format; }))
    return;
  // Called for paragraphs of equal text, so index k is the same character in both lists even where
  // the runs are divided differently.
  const std::vector<Character> was = Characters(a), now = Characters(b);
  if (was.size() != now.size()) return;  // the runs do not cover the text
  for (const RunProperty& property : kRunProperties) {
    std::size_t i = 0;
    while (i < now.size()) {
      // True where the answer has a value that can be named and that differs from the original's
      // for the same character.
      auto changed = [&](std::size_t k) {
        const std::string after = property.value(*now[k].format, now[k].code);
        return !after.empty() &&
               CompareKey(property, after) !=
                   CompareKey(property, property.value(*was[k].format, was[k].code));
      };
      // A span never starts at a blank, even for a property in which blanks take part.
      if (Blank(now[i].code) || !changed(i)) {
        ++i;
        continue;
      }
      const std::string value = property.value(*now[i].format, now[i].code);
      // "end" looks ahead while "last" stays on the last character that belongs to the span.
      // Blanks skipped for a font are thus inside the span when changed text follows, and left off
      // when none does.
      std::size_t end = i + 1, last = i;
      while (end < now.size()) {
        if (Blank(now[end].code) && !property.blanks_count) {
          ++end;
          continue;
        }
        // The span ends where nothing changed and also where the change is to another value: red
        // followed by blue gives two checks.
        if (!changed(end) ||
            CompareKey(property, property.value(*now[end].format, now[end].code)) !=
                CompareKey(property, value))
          break;
        last = end++;
      }
      const std::string span = b.text.substr(now[i].from, now[last].to - now[i].from);
      Words words = {"text", span, property.name};
      if (value == "yes") {
        // "bold" alone says yes.
      } else if (const std::size_t blank = value.find(' ');
                 property.two_words && blank != std::string::npos) {
        // The value "expanded 2pt" must reach the list as two words, since as one word holding a
        // blank it would have to be quoted.
        words.push_back(value.substr(0, blank));
        words.push_back(value.substr(blank + 1));
      } else {
        words.push_back(value);
      }
      out->push_back(CheckFinding(words));
      // Goes on after the last character taken, not after the blanks looked at; those are passed
      // over again by the test at the top.
      i = last + 1;
    }
  }
}

// A paragraph whose text changed: the words taken out and put in, when the
// notation can name them, else the whole new text.
void ChangedText(const std::string& sel, const Paragraph& a, const Paragraph& b,
                 const TextDocument& original, const TextDocument& answer,
                 std::vector<Finding>* out) {
  std::vector<std::size_t> x, y;  // code point starts
  for (std::size_t at = 0; at < a.text.size(); NextCodePoint(a.text, at)) x.push_back(at);
  for (std::size_t at = 0; at < b.text.size(); NextCodePoint(b.text, at)) y.push_back(at);
  // The text's size closes each list, so n characters give n + 1 offsets and x[i + 1] is valid for
  // the last character too.
  x.push_back(a.text.size());
  y.push_back(b.text.size());
  std::size_t head = 0;
  // Whole characters are compared, not bytes: two Chinese characters may share their first bytes,
  // and a cut between those would leave broken UTF-8.
  while (head + 1 < x.size() && head + 1 < y.size() &&
         a.text.compare(x[head], x[head + 1] - x[head], b.text, y[head], y[head + 1] - y[head]) ==
             0)
    ++head;
  std::size_t tail = 0;
  // Characters already counted in the head are not counted again in the tail. From "aa" to "aaa"
  // the head takes 2 and the tail must stay 0, or the removed part would have a negative length.
  while (tail + head + 1 < x.size() && tail + head + 1 < y.size()) {
    const std::size_t i = x.size() - 2 - tail, j = y.size() - 2 - tail;
    if (a.text.compare(x[i], x[i + 1] - x[i], b.text, y[j], y[j + 1] - y[j]) != 0) break;
    ++tail;
  }
  // A word or two around a change of a character or two, so that the
  // check reads as a text ("计划如", not "划").
  for (bool left = true; y.size() - 1 - head - tail < kShortestChange && head + tail > 0;
       left = !left) {
    // The sides take turns, and a side that has run out lets its turn pass. For 计划 changed to 计化
    // the part grows from 划 to 计划, then to 计划如. Head and tail are shared, so the removed text is
    // widened by the same characters.
    if (left && head > 0) --head;
    if (!left && tail > 0) --tail;
  }
  const std::string removed =
      textnum::Trim(a.text.substr(x[head], x[x.size() - 1 - tail] - x[head]));
  const std::string added = textnum::Trim(b.text.substr(y[head], y[y.size() - 1 - tail] - y[head]));
  bool said = false;
  // Words that the original has anywhere would let it pass the check untouched, so they are not
  // used.
  if (!added.empty() && !AnyContains(original, added)) {
    out->push_back(CheckFinding(Words{"contains", added}));
    said = true;
  }
  // Likewise, words still found somewhere in the answer would make the answer fail its own check.
  if (!removed.empty() && !AnyContains(answer, removed)) {
    out->push_back(CheckFinding(Words{"not", "contains", removed}));
    said = true;
  }
  // Reached when neither part can tell the documents apart, for instance when a word was only
  // repeated or moved; the whole paragraph is then asked for by its number.
  if (!said) out->push_back(CheckFinding(Words{"paragraph", sel, "text", textnum::Trim(b.text)}));
}

void Body(const TextDocument& original, const TextDocument& answer, std::vector<Finding>* out) {
  const auto was = BodyParagraphs(original), now = BodyParagraphs(answer);
  // Paragraphs match when their texts are equal to the byte. In a step, a negative index on one
  // side means that the paragraph has no partner there.
  const auto steps = Align(
      was.size(), now.size(),
      [&](std::size_t i, std::size_t j) { return was[i]->text == now[j]->text; },
      kMaxParagraphEdits);
  // Runs of unmatched paragraphs: paired in order as changed, the rest
  // taken out or put in.
  std::vector<long> removed, added;
  // Writes out the gap gathered since the last match. With paragraphs 4 and 5 removed and one
  // added, the added one is compared with 4 as its changed form, and 5 is reported as taken out.
  auto flush = [&]() {
    const std::size_t pairs = std::min(removed.size(), added.size());
    for (std::size_t k = 0; k < added.size(); ++k) {
      const Paragraph& b = *now[static_cast<std::size_t>(added[k])];
      const std::string sel = std::to_string(added[k] + 1);
      out->push_back(HeadingFinding("第" + sel + "段：" + Opening(textnum::Trim(b.text))));
      if (k < pairs) {
        const Paragraph& a = *was[static_cast<std::size_t>(removed[k])];
        ChangedText(sel, a, b, original, answer, out);
        // Only the paragraph's own formats are compared here: with different texts the characters
        // no longer correspond one to one, which RunFormats needs.
        ParagraphFormats(sel, a, b, out);
      } else {
        out->push_back(CheckFinding(Words{"paragraph", sel, "text", textnum::Trim(b.text)}));
      }
    }
    for (std::size_t k = pairs; k < removed.size(); ++k) {
      const std::string text = textnum::Trim(was[static_cast<std::size_t>(removed[k])]->text);
      // If the same text still occurs in the answer, a "not contains" check would fail there, so
      // the deletion is only noted in a comment.
      if (!AnyContains(answer, text)) {
        out->push_back(CheckFinding(Words{"not", "contains", text}));
      } else {
        out->push_back(CommentFinding("删除了原第" + std::to_string(removed[k] + 1) + "段“" +
                                      Opening(text) + "”"));
      }
    }
    // Emptied here so that the next gap starts afresh; a second call in a row then writes nothing.
    removed.clear();
    added.clear();
  };
  for (const Aligned& step : steps) {
    if (step.first >= 0 && step.second >= 0) {
      // Must come before the matched paragraph is written, to keep the list in the order of the
      // document.
      flush();
      const Paragraph& a = *was[static_cast<std::size_t>(step.first)];
      const Paragraph& b = *now[static_cast<std::size_t>(step.second)];
      const std::string sel = std::to_string(step.second + 1);
      out->push_back(HeadingFinding("第" + sel + "段：" + Opening(textnum::Trim(b.text))));
      ParagraphFormats(sel, a, b, out);
      RunFormats(a, b, out);
    } else if (step.first >= 0) {
      removed.push_back(step.first);
    } else {
      added.push_back(step.second);
    }
  }
  // Writes the gap at the end of the body, which no matched paragraph follows.
  flush();
}

// Text boxes and frames: texts put in.
void Frames(const TextDocument& original, const TextDocument& answer, std::vector<Finding>* out) {
  for (const Paragraph& p : answer.paragraphs) {
    const std::string text = textnum::Trim(p.text);
    // The original is searched as a whole, so a text moved from the body into a frame gives no
    // check here.
    if (p.in_frame && !text.empty() && !AnyContains(original, text)) {
      out->push_back(CheckFinding(Words{"contains", text}));
    }
  }
}

void Tables(const TextDocument& original, const TextDocument& answer, std::vector<Finding>* out) {
  for (std::size_t t = 0; t < answer.tables.size(); ++t) {
    const Table& b = answer.tables[t];
    // Tables are paired by position. A null pointer stands for a table that the original has no
    // counterpart for; its size, its filled cells and its merged ranges are then all reported.
    const Table* a = t < original.tables.size() ? &original.tables[t] : nullptr;
    const std::string n = std::to_string(t + 1);
    out->push_back(HeadingFinding("第" + n + "个表格"));
    if (!a || a->rows.size() != b.rows.size()) {
      out->push_back(CheckFinding(Words{"table", n, "rows", std::to_string(b.rows.size())}));
    }
    if (!a || a->columns != b.columns) {
      out->push_back(CheckFinding(Words{"table", n, "columns", std::to_string(b.columns)}));
    }
    std::size_t listed = 0, more = 0;
    for (std::size_t r = 0; r < b.rows.size(); ++r) {
      for (std::size_t c = 0; c < b.rows[r].size(); ++c) {
        const std::string cell = textnum::Trim(b.rows[r][c]);
        // Rows may differ in length, so both indexes are tested before the original's cell is
        // read.
        const bool had = a && r < a->rows.size() && c < a->rows[r].size();
        const std::string before = had ? textnum::Trim(a->rows[r][c]) : "";
        // A cell the original does not have counts as empty, so the empty cells of a new table
        // give no checks. A cell that was emptied does give one, with an empty text.
        if (cell == before) continue;
        // Counted for each table: with 130 changed cells, 100 become checks and the comment at the
        // end speaks of the other 30.
        if (++listed > kMaxNewCells) {
          ++more;
          continue;
        }
        out->push_back(CheckFinding(
            Words{"table", n, "cell", std::to_string(r + 1), std::to_string(c + 1), cell}));
      }
    }
    // The range is written as its first cell, counted from 1, then the rows and columns it covers:
    // row 0, columns 0 to 2 become "1 1 1 3". Merges that were undone are not reported.
    for (const CellRange& m : b.merged) {
      if (a && std::find(a->merged.begin(), a->merged.end(), m) != a->merged.end()) continue;
      out->push_back(CheckFinding(Words{"table", n, "merged", std::to_string(m.first_row + 1),
                                        std::to_string(m.first_column + 1),
                                        std::to_string(m.last_row - m.first_row + 1),
                                        std::to_string(m.last_column - m.first_column + 1)}));
    }
    if (more > 0) {
      out->push_back(
          CommentFinding("第" + n + "个表格另有" + std::to_string(more) + "个单元格的内容变了"));
    }
  }
  // With pairing by position it is not known which table went, so only the number is told, and as
  // a comment.
  if (original.tables.size() > answer.tables.size()) {
    out->push_back(CommentFinding(
        "删除了" + std::to_string(original.tables.size() - answer.tables.size()) + "个表格"));
  }
}

}  // namespace

// The order of the calls is the order of the list, which the tests compare exactly. Headings go in
// whether or not a check follows, so a result that is not empty does not mean that something
// changed.
std::vector<Finding> DeriveText(const TextDocument& original, const TextDocument& answer) {
  std::vector<Finding> out;
  out.push_back(HeadingFinding("页面设置、页眉和页脚"));
  Page(original.page, answer.page, &out);
  HeaderFooter("header", original.header, answer.header, &out);
  HeaderFooter("footer", original.footer, answer.footer, &out);
  DerivePageMarks(original, answer, &out);
  Body(original, answer, &out);
  out.push_back(HeadingFinding("文本框"));
  Frames(original, answer, &out);
  Tables(original, answer, &out);
  DeriveTableLooks(original, answer, &out);
  // Going back to a single column is a change too and is named as "columns 1".
  if (answer.page.columns != original.page.columns) {
    out.push_back(
        CheckFinding(Words{"columns", std::to_string(answer.page.columns)}, "分栏和注释"));
  }
  // A separate check from the number of columns, so a text newly set in two columns with a line
  // gets both. The line counts only where there is more than one column for it to divide.
  if (answer.page.column_line && !original.page.column_line && answer.page.columns > 1) {
    out.push_back(
        CheckFinding(Words{"columns", std::to_string(answer.page.columns), "line"}, "分栏和注释"));
  }
  // The same loop serves footnotes and endnotes; the pointers keep the lists of both documents
  // from being copied.
  for (const auto& [keyword, before, after] :
       {std::tuple{"footnote", &original.footnotes, &answer.footnotes},
        {"endnote", &original.endnotes, &answer.endnotes}}) {
    for (const std::string& note : *after) {
      // Notes are compared whole, so one with an edited word is reported as new, with its full
      // text.
      if (!note.empty() && std::find(before->begin(), before->end(), note) == before->end()) {
        out.push_back(CheckFinding(Words{keyword, note}, "分栏和注释"));
      }
    }
  }
  for (const auto& link : answer.hyperlinks) {
    // Text and target must both match for a link to count as old, so the same words pointing
    // elsewhere give a check.
    const bool old =
        std::any_of(original.hyperlinks.begin(), original.hyperlinks.end(),
                    [&](const auto& l) { return l.text == link.text && l.target == link.target; });
    const std::string text = textnum::Trim(link.text);
    if (!old && !text.empty())
      out.push_back(CheckFinding(Words{"hyperlink", text, link.target}, "超链接和目录"));
  }
  if (answer.table_of_contents && !original.table_of_contents) {
    out.push_back(CheckFinding(Words{"toc"}, "超链接和目录"));
  }
  // Only the totals are compared: going from 1 picture to 3 gives the single check "picture 3",
  // and a picture exchanged for another gives none here.
  if (answer.pictures > original.pictures) {
    out.push_back(CheckFinding(Words{"picture", std::to_string(answer.pictures)}, "图片"));
  } else if (answer.pictures < original.pictures) {
    out.push_back(CommentFinding(
        "删除了" + std::to_string(original.pictures - answer.pictures) + "张图片", "图片"));
  }
  DeriveDrawings(original, answer, &out);
  return out;
}

}  // namespace pingfen::office
