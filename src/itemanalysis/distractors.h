// Distractor analysis of a choice or true/false question: for every option
// how many examinees chose it, overall and in the top and the bottom 27 %
// of the room by total, with the standard answer and the wrong option that
// drew most examinees.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace pingfen::itemanalysis {

// The share of the room in each of the top and bottom groups (Kelley's 27 %).
inline constexpr double kGroupShare = 0.27;

struct OptionCounts {
  int bit = 0;  // 1 for A (true), 2 for B (false), 4 for C …; 0 for "no answer"
  bool standard = false;
  std::size_t all = 0, top = 0, bottom = 0;
};

struct DistractorTable {
  std::size_t examinees = 0, top_size = 0, bottom_size = 0;
  std::vector<OptionCounts> options;  // the options in letter order, then "no answer"
  int most_chosen_wrong = 0;          // the bit of the wrong option chosen most; 0 when none
};

// `chosen[i]` are the option bits examinee i chose (several for a multiple
// choice), `totals[i]` that examinee's total. `options` is the number of
// options (the options seen in the answers count too). The top group are the
// round(27 % × n) best totals, at least one examinee each; ties at the edge go
// by the examinees' order.
DistractorTable AnalyseDistractors(const std::vector<int>& chosen,
                                   const std::vector<double>& totals, int standard, int options);

// Moodle's random-guess score as a share of the full score: what an
// examinee who picks at random can expect. One correct option of
// `options`: 1 ÷ options (true/false: ½). Several correct options, scored
// all or nothing: one of the 2^options − 1 non-empty answers, 1 ÷ (2^options
// − 1). nullopt when the options are unknown.
std::optional<double> RandomGuessScore(int options, int correct_options);

}  // namespace pingfen::itemanalysis
