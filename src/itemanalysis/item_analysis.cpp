/*
 * Computes the statistics of one paper from plain score vectors. Small functions on one or two
 * series are the base: AnalyseQuestions adds the questions up per examinee, takes each question's
 * own scores off again to get the rest of the paper, and compares the two series with them. Scores
 * are matched by position alone, so index i must mean the same examinee in every question. Nothing
 * is kept between calls.
 */
#include "itemanalysis/item_analysis.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "itemanalysis/test_statistics.h"

namespace pingfen::itemanalysis {
namespace {

// Variances below this are rounding noise of sums of decimal scores.
constexpr double kNoVariance = 1e-12;
// Relative distance from a bin edge that counts as on it.
constexpr double kEdgeSlack = 1e-9;

// Left undivided, because StandardDeviation divides by n − 1 while Correlation needs the raw sums.
double SumOfSquaredDeviations(const std::vector<double>& values, double mean) {
  double sum = 0;
  for (double value : values) sum += (value - mean) * (value - mean);
  return sum;
}

// Keeps a running sum per examinee for each key and averages those sums at the end. The map is
// ordered, so groups come out by ascending key, not in paper order.
template <typename KeyOf, typename NameOf>
std::vector<GroupMean> MeansBy(const std::vector<QuestionScores>& questions, KeyOf key_of,
                               NameOf name_of) {
  std::map<int, GroupMean> groups;
  std::map<int, std::vector<double>> sums;
  for (const QuestionScores& question : questions) {
    const int key = key_of(question);
    GroupMean& group = groups[key];
    group.key = key;
    // The first name that is not empty stays; later questions of the group cannot change it.
    if (group.name.empty()) group.name = name_of(question);
    ++group.questions;
    group.full_score += question.full_score;
    std::vector<double>& sum = sums[key];
    // The vector only ever grows, so a question with fewer scores adds nothing for the examinees
    // it lacks.
    sum.resize(std::max(sum.size(), question.scores.size()), 0.0);
    for (std::size_t i = 0; i < question.scores.size(); ++i) sum[i] += question.scores[i];
  }
  std::vector<GroupMean> means;
  for (auto& [key, group] : groups) {
    group.mean = Mean(sums[key]);
    means.push_back(group);
  }
  return means;
}

}  // namespace

double Mean(const std::vector<double>& values) {
  if (values.empty()) return 0;
  double sum = 0;
  for (double value : values) sum += value;
  return sum / static_cast<double>(values.size());
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  // Sorts the by-value copy; the caller's vector keeps its examinee order.
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  if (values.size() % 2 == 1) return values[middle];
  // With four values middle is 2, so 3, 4, 7, 10 gives (4 + 7) / 2 = 5.5.
  return (values[middle - 1] + values[middle]) / 2;
}

std::optional<double> StandardDeviation(const std::vector<double>& values) {
  // Below two values the divisor n − 1 would be zero or, unsigned, wrap around.
  if (values.size() < 2) return std::nullopt;
  return std::sqrt(SumOfSquaredDeviations(values, Mean(values)) /
                   static_cast<double>(values.size() - 1));
}

std::optional<double> Covariance(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() != y.size() || x.size() < 2) return std::nullopt;
  const double mean_x = Mean(x);
  const double mean_y = Mean(y);
  double sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) sxy += (x[i] - mean_x) * (y[i] - mean_y);
  return sxy / static_cast<double>(x.size() - 1);
}

std::optional<double> Correlation(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() != y.size() || x.size() < 2) return std::nullopt;
  const double mean_x = Mean(x);
  const double mean_y = Mean(y);
  double sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) sxy += (x[i] - mean_x) * (y[i] - mean_y);
  const double sxx = SumOfSquaredDeviations(x, mean_x);
  const double syy = SumOfSquaredDeviations(y, mean_y);
  const double n = static_cast<double>(x.size());
  // Measured per value (÷ n), so the limit does not depend on the room size. It also keeps the
  // division below from being 0 ÷ 0.
  if (sxx / n < kNoVariance || syy / n < kNoVariance) return std::nullopt;
  // The n − 1 of the covariance and of both deviations cancel, so raw sums suffice. Rounding can
  // push a perfect correlation just past 1, hence the clamp.
  return std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
}

Summary Summarize(const std::vector<double>& totals, double pass_mark) {
  Summary summary;
  summary.count = totals.size();
  // An empty room keeps the defaults; past this point the minimum is dereferenced and the pass
  // rate divides by the count.
  if (totals.empty()) return summary;
  summary.mean = Mean(totals);
  summary.median = Median(totals);
  summary.standard_deviation = StandardDeviation(totals);
  const auto [low, high] = std::minmax_element(totals.begin(), totals.end());
  summary.minimum = *low;
  summary.maximum = *high;
  const auto passed =
      std::count_if(totals.begin(), totals.end(), [&](double total) { return total >= pass_mark; });
  summary.pass_rate = static_cast<double>(passed) / static_cast<double>(totals.size());
  return summary;
}

Histogram BuildHistogram(const std::vector<double>& totals, double top, std::size_t bins) {
  Histogram histogram;
  if (bins == 0) return histogram;
  histogram.counts.assign(bins, 0);
  // Written as a negation so that a NaN top also ends here instead of reaching the division.
  if (!(top > 0)) {
    histogram.counts[0] = totals.size();
    return histogram;
  }
  histogram.bin_width = top / static_cast<double>(bins);
  for (double total : totals) {
    // total × bins ÷ top, not total ÷ width: 43.8 ÷ (73 ÷ 10) is 5.9999…
    // in binary and would put 43.8 below its bin's lower edge. What is left
    // below kEdgeSlack of an edge is rounding, not distance.
    const double exact = total * static_cast<double>(bins) / top;
    const double position = std::floor(exact + kEdgeSlack * std::max(1.0, std::fabs(exact)));
    const double last = static_cast<double>(bins - 1);
    // Clamped before the cast, since converting a negative double to an unsigned type is
    // undefined. With top 100 and 10 bins, 120 gives 12 and lands in bin 9, and −5 gives −1 and
    // lands in bin 0.
    histogram.counts[static_cast<std::size_t>(std::clamp(position, 0.0, last))]++;
  }
  return histogram;
}

// The result is as long as the longest question, which lets AnalyseQuestions index it with any
// question's positions.
std::vector<double> QuestionSums(const std::vector<QuestionScores>& questions) {
  std::vector<double> sums;
  for (const QuestionScores& question : questions) {
    sums.resize(std::max(sums.size(), question.scores.size()), 0.0);
    for (std::size_t i = 0; i < question.scores.size(); ++i) sums[i] += question.scores[i];
  }
  return sums;
}

// Runs in three stages: figures of the whole paper, then each question against the rest, then the
// effective weights, which need every question's covariance first. Results keep the order of the
// questions.
std::vector<QuestionStats> AnalyseQuestions(const std::vector<QuestionScores>& questions) {
  const std::vector<double> totals = QuestionSums(questions);
  double paper_full_score = 0;
  for (const QuestionScores& question : questions) paper_full_score += question.full_score;

  // The sum of the questions' variances; nullopt when one has none.
  std::optional<double> all_variances = 0.0;
  for (const QuestionScores& question : questions) {
    const std::optional<double> variance = Variance(question.scores);
    // Once nullopt, the sum stays so, and no question gets an alpha_if_dropped.
    all_variances =
        variance && all_variances ? std::optional(*all_variances + *variance) : std::nullopt;
  }

  std::vector<QuestionStats> stats;
  std::vector<double> total_covariances;
  for (std::size_t q = 0; q < questions.size(); ++q) {
    const QuestionScores& question = questions[q];
    QuestionStats item;
    item.mean = Mean(question.scores);
    item.standard_deviation = StandardDeviation(question.scores);
    // Without a full score the facility stays nullopt and both flags stay false.
    if (question.full_score > 0) {
      item.facility = item.mean / question.full_score;
      item.too_easy = *item.facility > kTooEasyAbove;
      item.too_hard = *item.facility < kTooHardBelow;
    }
    if (paper_full_score > 0) item.intended_weight = question.full_score / paper_full_score;
    // The question's own scores are taken out, or it would be correlated partly with itself and
    // look better than it is.
    std::vector<double> rest(question.scores.size());
    for (std::size_t i = 0; i < question.scores.size(); ++i)
      rest[i] = totals[i] - question.scores[i];
    item.discrimination = Correlation(question.scores, rest);
    item.negative_discrimination = item.discrimination && *item.discrimination < 0;
    item.weak_discrimination =
        item.discrimination && *item.discrimination >= 0 && *item.discrimination < kWeakBelow;
    if (const std::optional<double> covariance = Covariance(question.scores, rest)) {
      std::vector<double> sorted_scores = question.scores, sorted_rest = rest;
      std::sort(sorted_scores.begin(), sorted_scores.end());
      std::sort(sorted_rest.begin(), sorted_rest.end());
      // Pairing both series in ascending order gives the largest covariance any pairing could
      // reach. Scores 4, 2, 0, 2 against rest 6, 5, 3, 2 have covariance 2; sorted they have 8/3,
      // so the efficiency is 0.75.
      const double largest = *Covariance(sorted_scores, sorted_rest);
      if (largest > kNoVariance) item.discriminative_efficiency = *covariance / largest;
    }
    // Alpha of the other k − 1 questions, whose sum is `rest`.
    const std::optional<double> rest_variance = Variance(rest);
    // Needs three questions: with two, only one would remain, k would be 1 and k / (k − 1) would
    // divide by zero.
    if (questions.size() >= 3 && all_variances && item.standard_deviation && rest_variance &&
        *rest_variance > kNoVariance) {
      const double k = static_cast<double>(questions.size() - 1);
      const double others = *all_variances - *item.standard_deviation * *item.standard_deviation;
      item.alpha_if_dropped = k / (k - 1) * (1 - others / *rest_variance);
    }
    // A missing covariance is stored as −1, which the loop below treats like a real negative one.
    total_covariances.push_back(Covariance(question.scores, totals).value_or(-1));
    stats.push_back(item);
  }
  double root_sum = 0;
  bool weights = !questions.empty() && questions[0].scores.size() >= 2;
  for (double covariance : total_covariances) {
    // One negative value withholds the weights of the whole paper; the max only keeps the square
    // root defined while the loop runs on.
    if (covariance < 0) weights = false;
    root_sum += std::sqrt(std::max(0.0, covariance));
  }
  // A zero sum means no question varies with the totals, so there are no shares to give. Otherwise
  // the weights add up to 1.
  if (weights && root_sum > 0) {
    for (std::size_t q = 0; q < stats.size(); ++q)
      stats[q].effective_weight = std::sqrt(std::max(0.0, total_covariances[q])) / root_sum;
  }
  return stats;
}

std::vector<GroupMean> MeansByType(const std::vector<QuestionScores>& questions) {
  return MeansBy(
      questions, [](const QuestionScores& q) { return q.type_id; },
      [](const QuestionScores& q) { return q.type_name; });
}

// Levels have no name of their own, so the number as text serves.
std::vector<GroupMean> MeansByLevel(const std::vector<QuestionScores>& questions) {
  return MeansBy(
      questions, [](const QuestionScores& q) { return q.level; },
      [](const QuestionScores& q) { return std::to_string(q.level); });
}

}  // namespace pingfen::itemanalysis
