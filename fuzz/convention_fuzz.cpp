// libFuzzer target for the answer-convention notation: multi-part and
// subjective conventions, the escaped splitters, choice bitmasks and the
// fill-in comparison. Input: convention NUL examinee answer NUL flags.
#include "engine/convention.h"
#include "engine/objective_comparison.h"
#include "fuzz_input.h"
#include "textnum/error.h"

using namespace pingfen;

// Cuts the input into three texts, runs the splitters and part readers on the convention alone,
// then scores the answer against it as a choice and as a fill-in. Return values are dropped, so a
// finding is a crash or an exception that gets past the handlers. textnum::Error counts as a
// normal refusal wherever it is caught.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = fuzz::Pieces(fuzz::AsText(data, size), 3);
  const std::string& convention = pieces[0];
  const std::string& answer = pieces[1];
  const std::string& flags = pieces[2];
  try {
    engine::StripConvention(convention, true);
    engine::StripConvention(convention, false);
    engine::SplitLines(convention);
    engine::SplitEscaped(convention);
    engine::SplitUnescaped(convention, '|');
    engine::Unescape(convention);
    for (const std::string& part : engine::SplitPlain(convention, "[*")) {
      engine::PartConvention(part);
      engine::PartGraderProgram(part, {{"a", "gradera.exe"}, {"doc", "wordping.exe"}});
      // A part whose weight is refused must not end the loop, or the parts after it would go
      // unread.
      try {
        engine::PartWeight(part);
      } catch (const textnum::Error&) {
      }
    }
    for (const std::string& section : engine::SplitPlain(convention, "/*")) {
      engine::SectionText(section);
      try {
        engine::SectionWeight(section);
      } catch (const textnum::Error&) {
      }
    }
  } catch (const textnum::Error&) {
  }
  engine::ObjectiveComparison compare;
  for (std::int16_t rule : {1, 2, 3}) {
    float score = 0;
    // Runs outside any try block, so even a textnum::Error thrown here ends the run as a finding.
    compare.ScoreChoice(convention, answer, rule, 10, score);
  }
  try {
    std::string standard = convention, examinee = answer, fill_flags;
    compare.TranFill2To3(standard, fill_flags);
    float score = 0;
    bool has_wrong = false;
    // Flags from the input win; without a third piece, those TranFill2To3 filled in are used.
    compare.ScoreFillIn(standard, examinee, flags.empty() ? fill_flags : flags, 10, score,
                        has_wrong);
  } catch (const textnum::Error&) {
  }
  return 0;
}
