// libFuzzer target for the number texts: the leading-number parse, the
// strict numeric read, "##0.##", the shortest decimal texts, FinishScore.
// Every finite value must have a text that reads back as a number.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/score_text.h"
#include "fuzz_input.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

using namespace pingfen;

namespace {

void CheckTexts(double value) {
  const float single = textnum::ToSingle(value);
  const std::string pattern = textnum::FormatPattern(value);
  const std::string shortest = textnum::SingleText(single);
  textnum::DoubleText(value);
  if (std::isfinite(value)) {
    if (!textnum::IsNumeric(pattern)) std::abort();  // "##0.##" always reads back
    if (pattern.find('.') == std::string::npos) std::abort();
    textnum::RoundTwoDecimals(value);
  }
  if (std::isfinite(single) && !textnum::IsNumeric(shortest)) std::abort();
  for (bool odd_tenths : {false, true}) {
    try {
      const std::string finished = engine::FinishScore(single, odd_tenths);
      if (!engine::ScoreFits(single) || !textnum::IsNumeric(finished)) std::abort();
    } catch (const textnum::Error& error) {
      if (engine::ScoreFits(single) || error.number() != textnum::err::kOverflow) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::AsText(data, size));
  CheckTexts(textnum::LeadingNumber(text));
  try {
    CheckTexts(textnum::ToNumber(text));
  } catch (const textnum::Error&) {
  }
  try {
    textnum::ToInt16(textnum::LeadingNumber(text));
    textnum::ToInt32(textnum::LeadingNumber(text));
  } catch (const textnum::Error&) {
  }
  // The raw bytes as a double and as a single: every bit pattern.
  if (size >= sizeof(double)) {
    double raw;
    std::memcpy(&raw, data, sizeof raw);
    CheckTexts(raw);
  }
  if (size >= sizeof(float)) {
    float raw;
    std::memcpy(&raw, data, sizeof raw);
    CheckTexts(raw);
  }
  return 0;
}
