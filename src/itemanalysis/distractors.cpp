/*
 * Builds a per-option tally of a question's answers and computes the score that guessing would
 * earn. Answers are bit masks: the options to list are fixed first, then examinees are ranked by
 * total to mark the top and bottom groups, and one pass over the answers fills the counts.
 */
#include "itemanalysis/distractors.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pingfen::itemanalysis {

DistractorTable AnalyseDistractors(const std::vector<int>& chosen,
                                   const std::vector<double>& totals, int standard, int options) {
  DistractorTable table;
  const std::size_t n = std::min(chosen.size(), totals.size());
  table.examinees = n;
  // Bits found in the standard or the answers lengthen the list: with options 0, standard 1 and an
  // answer 8, seen is 9 and count grows to 4.
  int seen = standard;
  for (std::size_t i = 0; i < n; ++i) seen |= chosen[i];
  int count = std::clamp(options, 0, 16);
  while (count < 16 && (seen >> count) != 0) ++count;
  for (int k = 0; k < count; ++k) {
    const int bit = 1 << k;
    table.options.push_back({bit, (standard & bit) != 0, 0, 0, 0});
  }
  table.options.push_back({0, standard == 0, 0, 0, 0});  // no answer
  if (n == 0) return table;

  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return totals[a] > totals[b]; });
  // For 10 examinees 2.7 rounds to 3; a single examinee gives 0, raised to 1, and lands in both
  // groups.
  const std::size_t group =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kGroupShare * n)));
  table.top_size = std::min(group, n);
  table.bottom_size = std::min(group, n);
  std::vector<bool> top(n, false), bottom(n, false);
  for (std::size_t r = 0; r < table.top_size; ++r) top[order[r]] = true;
  for (std::size_t r = 0; r < table.bottom_size; ++r) bottom[order[n - 1 - r]] = true;

  for (std::size_t i = 0; i < n; ++i) {
    for (OptionCounts& option : table.options) {
      const bool picked = option.bit == 0 ? chosen[i] == 0 : (chosen[i] & option.bit) != 0;
      if (!picked) continue;
      ++option.all;
      if (top[i]) ++option.top;
      if (bottom[i]) ++option.bottom;
    }
  }
  std::size_t most = 0;
  for (const OptionCounts& option : table.options) {
    // The strict comparison keeps the earlier letter on a tie and leaves 0 when no wrong option
    // was chosen.
    if (option.bit != 0 && !option.standard && option.all > most) {
      most = option.all;
      table.most_chosen_wrong = option.bit;
    }
  }
  return table;
}

std::optional<double> RandomGuessScore(int options, int correct_options) {
  if (options < 1 || options > 16 || correct_options < 1 || correct_options > options)
    return std::nullopt;
  if (correct_options == 1) return 1.0 / options;
  // With 4 options this is 1 / (16 - 1), whatever the number of correct ones above one.
  return 1.0 / (std::ldexp(1.0, options) - 1);
}

}  // namespace pingfen::itemanalysis
