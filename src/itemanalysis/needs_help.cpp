/*
 * Lists the examinees whose total is in the lowest tenth or whose score rate on a question type is
 * far below the class. It first finds the cutoff total, then a rate per examinee and a limit for
 * each type, and last tests everyone against both. Position i must be the same examinee in totals
 * and in each question.
 */
#include "itemanalysis/needs_help.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace pingfen::itemanalysis {

std::vector<HelpNeeded> ExamineesNeedingHelp(const std::vector<double>& totals,
                                             const std::vector<QuestionScores>& questions) {
  const std::size_t n = totals.size();
  std::vector<HelpNeeded> help;
  if (n == 0) return help;
  std::vector<double> sorted = totals;
  std::sort(sorted.begin(), sorted.end());
  // Rounds up, so 12 examinees give 2 and even one gives 1; the index below never underflows.
  const std::size_t tenth = (n + 9) / 10;
  const double cutoff = sorted[tenth - 1];

  // Each type's score rate per examinee.
  std::map<int, std::vector<double>> scores;
  std::map<int, double> full_scores;
  for (const QuestionScores& question : questions) {
    std::vector<double>& sum = scores[question.type_id];
    sum.resize(n, 0.0);
    for (std::size_t i = 0; i < n && i < question.scores.size(); ++i) sum[i] += question.scores[i];
    full_scores[question.type_id] += question.full_score;
  }
  std::map<int, std::vector<double>> rates;
  std::map<int, double> limits;  // a rate below this is far below the class
  for (const auto& [type, sum] : scores) {
    // Skipped types get no rates entry, so the last loop passes over them.
    if (full_scores[type] <= 0 || n < 2) continue;
    std::vector<double>& rate = rates[type];
    for (double value : sum) rate.push_back(value / full_scores[type]);
    limits[type] = Mean(rate) - std::max(kFarBelowRate, 2 * StandardDeviation(rate).value_or(0));
  }
  for (std::size_t i = 0; i < n; ++i) {
    HelpNeeded entry{i, totals[i] <= cutoff, {}};
    for (const auto& [type, rate] : rates) {
      if (rate[i] < limits[type]) entry.weak_types.push_back(type);
    }
    if (entry.lowest_tenth || !entry.weak_types.empty()) help.push_back(std::move(entry));
  }
  return help;
}

}  // namespace pingfen::itemanalysis
