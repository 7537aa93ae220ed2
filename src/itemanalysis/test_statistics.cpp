/*
 * Computes the statistics of the whole paper. AnalyseTest draws on two inputs: alpha and the
 * errors derived from it come from the questions' own sums, while skewness and kurtosis describe
 * the totals passed in. Each estimator returns nullopt before a division by zero could arise.
 */
#include "itemanalysis/test_statistics.h"

#include <cmath>

namespace pingfen::itemanalysis {
namespace {

// Variances below this are rounding noise of sums of decimal scores.
constexpr double kNoVariance = 1e-12;

// The k-th central moment (÷ n).
double CentralMoment(const std::vector<double>& values, double mean, int k) {
  double sum = 0;
  for (double value : values) sum += std::pow(value - mean, k);
  return sum / static_cast<double>(values.size());
}

}  // namespace

// Divides by n − 1, unlike CentralMoment, which divides by n as the shape formulas expect.
std::optional<double> Variance(const std::vector<double>& values) {
  if (values.size() < 2) return std::nullopt;
  const double mean = Mean(values);
  double sum = 0;
  for (double value : values) sum += (value - mean) * (value - mean);
  return sum / static_cast<double>(values.size() - 1);
}

std::optional<double> Skewness(const std::vector<double>& values) {
  const double n = static_cast<double>(values.size());
  // The correction divides by n − 2, so three values are the fewest it can take.
  if (values.size() < 3) return std::nullopt;
  const double mean = Mean(values);
  const double m2 = CentralMoment(values, mean, 2);
  if (m2 < kNoVariance) return std::nullopt;
  const double g1 = CentralMoment(values, mean, 3) / std::pow(m2, 1.5);
  return std::sqrt(n * (n - 1)) / (n - 2) * g1;
}

std::optional<double> Kurtosis(const std::vector<double>& values) {
  const double n = static_cast<double>(values.size());
  // Four values at least, because of the factor n − 3 in the divisor.
  if (values.size() < 4) return std::nullopt;
  const double mean = Mean(values);
  const double m2 = CentralMoment(values, mean, 2);
  if (m2 < kNoVariance) return std::nullopt;
  const double g2 = CentralMoment(values, mean, 4) / (m2 * m2) - 3;
  return (n - 1) / ((n - 2) * (n - 3)) * ((n + 1) * g2 + 6);
}

std::optional<double> CronbachAlpha(const std::vector<QuestionScores>& questions) {
  if (questions.size() < 2) return std::nullopt;
  const std::optional<double> total_variance = Variance(QuestionSums(questions));
  if (!total_variance || *total_variance < kNoVariance) return std::nullopt;
  double question_variances = 0;
  for (const QuestionScores& question : questions) {
    const std::optional<double> variance = Variance(question.scores);
    // A question with fewer than two scores leaves the whole alpha undefined.
    if (!variance) return std::nullopt;
    question_variances += *variance;
  }
  const double k = static_cast<double>(questions.size());
  return k / (k - 1) * (1 - question_variances / *total_variance);
}

TestStatistics AnalyseTest(const std::vector<QuestionScores>& questions,
                           const std::vector<double>& totals) {
  TestStatistics stats;
  stats.alpha = CronbachAlpha(questions);
  // Keeps the root's argument from going negative. A negative alpha passes and gives an error
  // ratio above 1.
  if (stats.alpha && *stats.alpha <= 1) {
    stats.error_ratio = std::sqrt(1 - *stats.alpha);
    // The variance can be dereferenced because an alpha exists only when the sums have one.
    stats.standard_error = std::sqrt(*Variance(QuestionSums(questions))) * *stats.error_ratio;
  }
  stats.skewness = Skewness(totals);
  stats.kurtosis = Kurtosis(totals);
  // Starts true for any paper with questions; a single score that is neither 0 nor full clears it.
  stats.right_or_wrong = !questions.empty();
  for (const QuestionScores& question : questions) {
    for (double score : question.scores) {
      if (score != 0 && score != question.full_score) stats.right_or_wrong = false;
    }
  }
  return stats;
}

}  // namespace pingfen::itemanalysis
