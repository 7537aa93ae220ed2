// libFuzzer target for the files an external grader hands back: "score.dat"
// and "Err.dat". A score is a number that fits or an error; notes never grow
// beyond the cap by more than the line that says they were cut.
#include <cstdlib>

#include "engine/operation_exchange_files.h"
#include "engine/score_text.h"
#include "fuzz_input.h"
#include "textnum/error.h"

using namespace pingfen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  try {
    const float score = engine::ScoreFromFile(bytes);
    if (!engine::ScoreFits(score)) std::abort();
    engine::FinishScore(score, false);
  } catch (const textnum::Error&) {
  }
  const std::uint64_t cap = size / 2;
  for (const char* code_page : {"GB18030", "UTF-8"}) {
    engine::NotesFromFile(bytes, code_page, 1 << 20);
    const std::string notes = engine::NotesFromFile(bytes, code_page, cap);
    // Each kept byte decodes to at most 3 UTF-8 bytes (a '?' or a character),
    // plus CR LF per line and the cut line.
    if (notes.size() > 3 * cap + 2 * (cap + 1) + 256) std::abort();
  }
  return 0;
}
