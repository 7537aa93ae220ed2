// --derive on the page's marks: a border put on the page or taken off,
// page numbers inserted (where, in which format, from which number),
// watermarks added or removed, drop caps set on a paragraph.
#include "office/derive_page.h"

#include <algorithm>
#include <cmath>

#include "office/grade_common.h"
#include "office/values.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using Words = std::vector<std::string>;

// An unset border and an explicit "none" count as the same.
bool HasBorder(const PageSetup& page) { return page.border && *page.border != "none"; }

// The format the first page number shows ("" without one).
std::string ShownFormat(const TextDocument& d) {
  // The field's own format comes first, then the page's, then decimal. An empty result therefore
  // means only that there is no page number.
  if (d.page_numbers.empty()) return "";
  const std::string& own = d.page_numbers.front().format;
  const std::string& format = own.empty() ? d.page.number_format : own;
  return format.empty() ? "decimal" : format;
}

// Rounded to hundredths of a centimetre, so that the check reads well: 14.2 points become 0.5cm.
std::string Centimetres(double points) {
  return NumberText(std::round(points / kPointsPerCm * 100) / 100) + "cm";
}

}  // namespace

// Appends to `out`, which may already hold findings. Throughout, `a` is the original's page and
// `b` the answer's, and a check is proposed only where they differ.
void DerivePageMarks(const TextDocument& original, const TextDocument& answer,
                     std::vector<Finding>* out) {
  const PageSetup &a = original.page, &b = answer.page;
  if (HasBorder(a) != HasBorder(b)) {
    out->push_back(
        CheckFinding(HasBorder(b) ? Words{"page", "border"} : Words{"page", "border", "no"}));
  }
  if (HasBorder(b)) {
    static const std::vector<std::string> kLines = {"single", "double", "dotted",
                                                    "dashed", "wavy",   "art"};
    // A new single line is already covered by "page border", so its style is not named. None to
    // double gives both checks, while double to single gives only the style.
    if ((!HasBorder(a) && *b.border != "single") || (HasBorder(a) && *a.border != *b.border)) {
      if (std::find(kLines.begin(), kLines.end(), *b.border) != kLines.end())
        out->push_back(CheckFinding(Words{"page", "border-style", *b.border}));
    }
    // A border without a colour counts as black in the original. An answer that states no colour
    // proposes nothing.
    const std::string before = HasBorder(a) ? a.border_color.value_or("000000") : "000000";
    if (b.border_color && *b.border_color != before)
      out->push_back(CheckFinding(Words{"page", "border-color", *b.border_color}));
  }
  auto where = [](const TextDocument& d, bool header) {
    return std::any_of(d.page_numbers.begin(), d.page_numbers.end(),
                       [&](const PageNumberField& f) { return f.in_header == header; });
  };
  // Only a place that is new in the answer is reported: numbers moved from header to footer give
  // "page-number footer" and nothing about the header.
  for (const bool header : {true, false}) {
    if (where(answer, header) && !where(original, header))
      out->push_back(CheckFinding(Words{"page-number", header ? "header" : "footer"}));
  }
  if (original.page_numbers.empty() != answer.page_numbers.empty() && answer.page_numbers.empty())
    out->push_back(CheckFinding(Words{"not", "page-number"}));
  const std::string shown = ShownFormat(answer);
  static const std::vector<std::string> kFormats = {"decimal",      "upper-roman",  "lower-roman",
                                                    "upper-letter", "lower-letter", "chinese"};
  // Decimal is what a newly inserted number shows by default, so it is named only when the
  // original had numbers in another format. Formats outside the list are left out.
  if (!shown.empty() && shown != ShownFormat(original) &&
      (shown != "decimal" || !original.page_numbers.empty()) &&
      std::find(kFormats.begin(), kFormats.end(), shown) != kFormats.end())
    out->push_back(CheckFinding(Words{"page-number", "format", shown}));
  // An unset start counts as 1 on both sides. From 3 in the original to unset in the answer
  // therefore gives "page-number start 1".
  const int start = b.number_start.value_or(1);
  if (!answer.page_numbers.empty() && start >= 1 && start != a.number_start.value_or(1))
    out->push_back(CheckFinding(Words{"page-number", "start", std::to_string(start)}));
  for (const Watermark& mark : answer.watermarks) {
    // Marks are the same when kind and text agree; other differences between them propose nothing.
    const bool old = std::any_of(
        original.watermarks.begin(), original.watermarks.end(),
        [&](const Watermark& m) { return m.picture == mark.picture && m.text == mark.text; });
    if (old) continue;
    const Words check = mark.picture ? Words{"watermark", "picture"}
                                     : Words{"watermark", "text", textnum::Trim(mark.text)};
    // Several equal marks in the answer give one check. This includes pictures, which all share
    // the words "watermark picture".
    const bool listed =
        std::any_of(out->begin(), out->end(), [&](const Finding& f) { return f.words == check; });
    if (!listed && (mark.picture || !textnum::Trim(mark.text).empty()))
      out->push_back(CheckFinding(check));
  }
  // A removal is reported only when no watermark is left, since "not watermark" speaks of the
  // whole document.
  if (answer.watermarks.empty() && !original.watermarks.empty())
    out->push_back(CheckFinding(Words{"not", "watermark"}));
}

// `sel` is the word that picks the paragraph in the check. A new drop cap gives the plain check
// plus one for each detail it sets; an existing one gives only the details that changed.
void DeriveDropCap(const std::string& sel, const Paragraph& original, const Paragraph& answer,
                   std::vector<Finding>* out) {
  const auto &a = original.drop_cap, &b = answer.drop_cap;
  // The return also protects the code below, which reads `b` without testing it again.
  if (!b) {
    if (a) out->push_back(CheckFinding(Words{"paragraph", sel, "drop-cap", "no"}));
    return;
  }
  if (!a) out->push_back(CheckFinding(Words{"paragraph", sel, "drop-cap"}));
  // In each of these conditions `!a` comes first, so the original's drop cap is read only when
  // there is one.
  if (b->in_margin && (!a || !a->in_margin))
    out->push_back(CheckFinding(Words{"paragraph", sel, "drop-cap", "margin"}));
  if (b->lines > 0 && (!a || a->lines != b->lines))
    out->push_back(
        CheckFinding(Words{"paragraph", sel, "drop-cap-lines", std::to_string(b->lines)}));
  // An unset distance counts as 0. Up to 0.6 points, about 0.2 mm, is treated as no distance, and
  // the same margin decides whether two distances differ.
  const double distance = b->distance_pt.value_or(0);
  if (distance > 0.6 && (!a || !NearlyEqual(a->distance_pt.value_or(0), distance, 0.6)))
    out->push_back(
        CheckFinding(Words{"paragraph", sel, "drop-cap-distance", Centimetres(distance)}));
  // Fonts are compared by FontKey, but the check carries the name as the answer's document gives
  // it.
  if (!b->font.empty() && (!a || FontKey(a->font) != FontKey(b->font)))
    out->push_back(CheckFinding(Words{"paragraph", sel, "drop-cap-font", b->font}));
}

}  // namespace pingfen::office
