// libFuzzer target for the typing results: the typing convention and the
// result files "engl000.log", "chin000.log", "type000.log".
// Input: convention NUL result file.
#include "engine/typing_grader.h"
#include "fuzz_input.h"
#include "textnum/error.h"

using namespace pingfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = fuzz::Pieces(fuzz::AsText(data, size), 2);
  try {
    const std::int16_t typed = engine::ReadTypedCount(pieces[1]);
    if (auto convention = engine::ParseTypingConvention(pieces[0])) {
      for (std::int16_t type : {2, 3, 12}) engine::TypingScore(*convention, type, typed, 10);
    }
  } catch (const textnum::Error&) {
  }
  return 0;
}
