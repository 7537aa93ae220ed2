#include "engine/score_text.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Int(score * 10), taken on the decimal text of the single (its shortest
// form) so that binary noise never costs a tenth: 2.3f gives 23.
std::int64_t TenthsDown(float score) {
  if (!ScoreFits(score)) throw textnum::Error(textnum::err::kOverflow);
  if (std::fabs(score) >= 1e14f) return static_cast<std::int64_t>(std::floor(double(score) * 10));
  std::string text = textnum::SingleText(score);
  if (text.find_first_of("Ee") != std::string::npos)  // below 1e-4 in size
    return score < 0 ? -1 : 0;
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits(text);
  if (negative) digits.remove_prefix(1);
  std::size_t point = digits.find('.');
  std::string_view whole = digits.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : digits.substr(point + 1);

  std::int64_t tenths = 0;
  for (char c : whole) tenths = tenths * 10 + (c - '0');
  tenths = tenths * 10 + (fraction.empty() ? 0 : fraction[0] - '0');
  if (!negative) return tenths;
  bool more =
      fraction.size() > 1 && fraction.substr(1).find_first_not_of('0') != std::string_view::npos;
  return more ? -tenths - 1 : -tenths;
}

std::string TenthsText(std::int64_t tenths) {
  std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
  std::string text = tenths < 0 ? "-" : "";
  text += std::to_string(magnitude / 10);
  if (magnitude % 10 != 0) text += "." + std::to_string(magnitude % 10);
  return text;
}

}  // namespace

bool ScoreFits(float score) {
  // 2^63: the tenths of every smaller magnitude fit a signed 64-bit count.
  constexpr double kTenthsLimit = 9223372036854775808.0;
  return std::isfinite(score) && std::fabs(double(score)) * 10 < kTenthsLimit;
}

std::string FinishScore(float score, bool odd_tenths) {
  std::int64_t tenths = TenthsDown(score);
  if (odd_tenths) tenths = FloorDiv(tenths, 5) * 5;  // down to the nearest half point
  return TenthsText(tenths);
}

}  // namespace pingfen::engine
