// Statistics of the paper as a whole, as quiz reports give them: the
// reliability (Cronbach's alpha, which is KR-20 when every question is
// right or wrong), the standard error of measurement and the error ratio,
// and the shape of the distribution of totals.
//
// Estimators, named so that any figure can be checked elsewhere:
// - variances are sample variances (n − 1); alpha's ratio is the same for
//   either choice;
// - skewness is G1, the adjusted Fisher–Pearson coefficient, and kurtosis
//   G2, the adjusted excess kurtosis: R psych's skew()/kurtosi() type 2,
//   SPSS, Excel's SKEW() and KURT(), scipy's skew(bias=False) and
//   kurtosis(bias=False). A normal distribution has 0 for both.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "itemanalysis/item_analysis.h"

namespace pingfen::itemanalysis {

// The sample variance; nullopt below two values.
std::optional<double> Variance(const std::vector<double>& values);

// G1: √(n(n−1)) ÷ (n−2) × m₃ ÷ m₂^{3/2}, with mₖ the k-th central moment
// (÷ n). nullopt below three values or without variance.
std::optional<double> Skewness(const std::vector<double>& values);
// G2: (n−1) ÷ ((n−2)(n−3)) × ((n+1) g₂ + 6), g₂ = m₄ ÷ m₂² − 3. nullopt
// below four values or without variance.
std::optional<double> Kurtosis(const std::vector<double>& values);

// Cronbach's alpha: k ÷ (k−1) × (1 − Σ var(question) ÷ var(sum)), the sum
// being the questions' scores added up per examinee. nullopt for fewer
// than two questions, two examinees, or sums that do not vary.
std::optional<double> CronbachAlpha(const std::vector<QuestionScores>& questions);

struct TestStatistics {
  std::optional<double> alpha;
  // Standard error of measurement, SD(sum) × √(1 − alpha), in points, and
  // the error ratio √(1 − alpha): the share of the spread that is noise.
  std::optional<double> standard_error;
  std::optional<double> error_ratio;
  std::optional<double> skewness;  // of the totals, G1
  std::optional<double> kurtosis;  // of the totals, G2
  bool right_or_wrong = false;     // every score 0 or the full score: alpha is KR-20
};
TestStatistics AnalyseTest(const std::vector<QuestionScores>& questions,
                           const std::vector<double>& totals);

// Rooms smaller than this give statistics a report marks as unreliable.
inline constexpr std::size_t kReliableRoomSize = 20;

}  // namespace pingfen::itemanalysis
