// Checks on how a text's characters are laid out: their spacing (加宽 or
// 紧缩 by a length, or 标准), their width scale and emphasis marks.
#include <cmath>
#include <functional>

#include "office/character_layout.h"
#include "office/grade_common.h"
#include "office/grade_kinds.h"
#include "textnum/textnum.h"

namespace pingfen::office {
namespace {

using textnum::EqualsNoCase;

// Suites store spacing in twentieths of a point (Word) or in lengths of
// four decimals (LibreOffice writes 2pt as 0.028in): closer than a
// twentieth.
constexpr double kSpacingTolerance = 0.03;

}  // namespace

std::string GradeCharacterLayout(const LoadedDocument& doc, const Words& w) {
  const std::string& text = w[1];
  const std::string prop = textnum::ToLowerAscii(w[2]);
  const std::string q = Quoted(text);
  std::string note;
  std::function<bool(const RunFormat&)> holds;
  if (prop == "spacing") {  // spacing normal | expanded|condensed DISTANCE
    const bool normal = w.size() == 4;
    const bool condensed = EqualsNoCase(w[3], "condensed") || w[3] == "紧缩";
    const double want = normal ? 0 : (condensed ? -1 : 1) * std::fabs(w.Length(4));
    holds = [want](const RunFormat& f) {
      return NearlyEqual(f.spacing_pt.value_or(0), want, kSpacingTolerance);
    };
    note = q + "的字符间距不是" +
           (normal ? std::string("标准")
                   : std::string(condensed ? "紧缩" : "加宽") + LengthText(w[4]));
  } else if (prop == "scale") {
    const double want = w.Number(3);
    holds = [want](const RunFormat& f) {
      return NearlyEqual(f.scale_percent.value_or(100), want, 0.5);
    };
    note = q + "的字符缩放不是" + NumberText(want) + "%";
  } else {  // emphasis [yes|no]
    const bool want_yes = w.size() < 4 || EqualsNoCase(w[3], "yes");
    holds = [want_yes](const RunFormat& f) { return Emphasized(f) == want_yes; };
    note = q + (want_yes ? "没有加着重号" : "不应加着重号");
  }
  const std::optional<bool> some = SomeOccurrence(
      doc.text, text, [&](const Run& run, std::size_t, std::size_t) { return holds(run.format); });
  if (!some) return "文档中没有文字" + q;
  return *some ? "" : note;
}

}  // namespace pingfen::office
