/*
 * Parses a pass mark given as points or as a percentage, shows it again as text and works out the
 * points it stands for. The percent flag decides how the value is read throughout.
 */
#include "batch/pass_mark.h"

#include <cmath>

#include "batch/room_results.h"
#include "textnum/textnum.h"

namespace pingfen::batch {

double PassMark::Points(double full_marks) const {
  // Rounded as totals are shown, so that 60% of 73 is 43.8, not 43.79999.
  return percent ? ShownScore(full_marks * value / 100) : value;
}

std::string PassMark::Text() const { return ScoreText(value) + (percent ? "%" : " 分"); }

std::optional<PassMark> ParsePassMark(const std::string& text) {
  std::string number = textnum::Trim(text);
  PassMark mark;
  mark.percent = !number.empty() && number.back() == '%';
  if (mark.percent) number.pop_back();
  // Trimmed again so that "60 %" works once its sign is gone.
  number = textnum::Trim(number);
  // Allowing digits and the point alone also rules out signs and exponents such as "1e2".
  if (number.empty() || !textnum::IsNumeric(number) ||
      number.find_first_not_of("0123456789.") != std::string::npos)
    return std::nullopt;
  mark.value = textnum::ToNumber(number);
  // The limit of 100 holds for percentages only: "101%" is refused, "101" means points.
  if (!std::isfinite(mark.value) || mark.value < 0 || (mark.percent && mark.value > 100))
    return std::nullopt;
  return mark;
}

}  // namespace pingfen::batch
