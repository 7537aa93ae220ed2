#include "itemanalysis/test_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pingfen::itemanalysis {
namespace {

constexpr double kTolerance = 1e-9;

void ExpectNear(const std::optional<double>& actual, const std::optional<double>& expected) {
  ASSERT_EQ(actual.has_value(), expected.has_value());
  if (actual) {
    EXPECT_NEAR(*actual, *expected, kTolerance);
  }
}

QuestionScores Question(double full_score, std::vector<double> scores) {
  return {1, 1, "选择题", 1, full_score, std::move(scores)};
}

TEST(ShapeTest, SkewnessAndKurtosisByHand) {
  // 1, 2, 3, 10: mean 4; deviations -3, -2, -1, 6; m2 = 50/4 = 12.5,
  // m3 = (-27 - 8 - 1 + 216)/4 = 45, m4 = (81 + 16 + 1 + 1296)/4 = 348.5.
  const double g1 = 45 / std::pow(12.5, 1.5);
  const double g2 = 348.5 / (12.5 * 12.5) - 3;
  ExpectNear(Skewness({1, 2, 3, 10}), std::sqrt(4.0 * 3) / 2 * g1);
  ExpectNear(Kurtosis({1, 2, 3, 10}), 3.0 / (2 * 1) * (5 * g2 + 6));
  ExpectNear(Skewness({1, 2, 3}), 0.0);  // symmetric
  struct Case {
    std::vector<double> values;
    bool skewness, kurtosis;
  } cases[] = {
      {{}, false, false},       {{5}, false, false},          {{5, 6}, false, false},
      {{5, 6, 7}, true, false}, {{4, 4, 4, 4}, false, false},  // no variance
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Skewness(c.values).has_value(), c.skewness);
    EXPECT_EQ(Kurtosis(c.values).has_value(), c.kurtosis);
  }
}

TEST(ReliabilityTest, AlphaByHandAndKr20) {
  // Three right/wrong questions, four examinees:
  //   q1 1 1 1 0   q2 1 1 0 0   q3 1 0 0 0   sums 3 2 1 0
  // Variances (n − 1): 0.25, 1/3, 0.25; of the sums 5/3.
  // alpha = 3/2 × (1 − (0.25 + 1/3 + 0.25) ÷ 5/3) = 3/2 × 0.5 = 0.75.
  const std::vector<QuestionScores> paper = {Question(1, {1, 1, 1, 0}), Question(1, {1, 1, 0, 0}),
                                             Question(1, {1, 0, 0, 0})};
  ExpectNear(CronbachAlpha(paper), 0.75);
  const TestStatistics stats = AnalyseTest(paper, {3, 2, 1, 0});
  EXPECT_TRUE(stats.right_or_wrong);
  ExpectNear(stats.error_ratio, 0.5);
  ExpectNear(stats.standard_error, std::sqrt(5.0 / 3) * 0.5);

  // KR-20 by its own formula gives the same: k/(k−1) (1 − Σpq ÷ var).
  // p = 0.75, 0.5, 0.25 → Σpq = 0.1875 + 0.25 + 0.1875 = 0.625 with the
  // population variance of the sums 1.25: 1.5 × (1 − 0.5) = 0.75.
  ExpectNear(1.5 * (1 - 0.625 / 1.25), 0.75);

  // Points that are not all-or-nothing: not KR-20.
  EXPECT_FALSE(AnalyseTest({Question(2, {1, 2}), Question(2, {0, 2})}, {1, 4}).right_or_wrong);
}

TEST(ReliabilityTest, CasesWithoutAnAlpha) {
  struct Case {
    const char* what;
    std::vector<QuestionScores> paper;
    std::optional<double> alpha;
  } cases[] = {
      {"one question", {Question(1, {1, 0, 1})}, std::nullopt},
      {"one examinee", {Question(1, {1}), Question(1, {0})}, std::nullopt},
      {"everyone the same sum", {Question(1, {1, 0}), Question(1, {0, 1})}, std::nullopt},
      {"all right", {Question(1, {1, 1, 1}), Question(1, {1, 1, 1})}, std::nullopt},
      {"all wrong", {Question(1, {0, 0, 0}), Question(1, {0, 0, 0})}, std::nullopt},
      // Two identical questions: alpha = 2 × (1 − 2v ÷ 4v) = 1, no error.
      {"two examinees, two equal questions", {Question(1, {1, 0}), Question(1, {1, 0})}, 1.0},
      // Opposed questions with a varying sum: alpha below 0 is shown so.
      {"opposed",
       {Question(2, {2, 0, 1}), Question(1, {0, 1, 1})},
       2 * (1 - (1 + 1.0 / 3) / (1.0 / 3))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectNear(CronbachAlpha(c.paper), c.alpha);
  }
  const TestStatistics perfect = AnalyseTest(cases[5].paper, {2, 0});
  ExpectNear(perfect.standard_error, 0.0);
}

// The question statistics quiz reports give, on the paper of the
// reliability test: totals 3, 2, 1, 0.
TEST(QuestionStatsTest, MoodleFiguresByHand) {
  const std::vector<QuestionScores> paper = {Question(1, {1, 1, 1, 0}), Question(1, {1, 1, 0, 0}),
                                             Question(2, {2, 0, 0, 0})};
  const std::vector<QuestionStats> stats = AnalyseQuestions(paper);
  // q1: rest 3 1 0 0 (q2 + q3). cov(q1, rest) = Σ(x − 0.75)(r − 1) ÷ 3:
  // (0.25)(2) + (0.25)(0) + (0.25)(−1) + (−0.75)(−1) = 1 → 1/3.
  // Sorted: q1 0 1 1 1 against rest 0 0 1 3: (−0.75)(−1) + (0.25)(−1) +
  // (0.25)(0) + (0.25)(2) = 1 → also 1/3: efficiency 1.
  ExpectNear(stats[0].discriminative_efficiency, 1.0);
  ExpectNear(stats[0].standard_deviation, 0.5);
  // q3: 2 0 0 0, rest 2 2 1 0 (q1 + q2): cov = Σ(x − 0.5)(r − 1.25) ÷ 3 =
  // (1.5)(0.75) + (−0.5)(0.75) + (−0.5)(−0.25) + (−0.5)(−1.25) = 1.5 → 0.5.
  // Sorted: 0 0 0 2 against 0 1 2 2: (−0.5)(−1.25) + (−0.5)(−0.25) +
  // (−0.5)(0.75) + (1.5)(0.75) = 1.5: efficiency 1.
  ExpectNear(stats[2].discriminative_efficiency, 1.0);
  // Intended weights: full scores 1, 1, 2 of 4.
  ExpectNear(stats[0].intended_weight, 0.25);
  ExpectNear(stats[2].intended_weight, 0.5);
  // Effective weights: cov(q, sum), sums 4 2 1 0 (mean 1.75):
  //   q1: (0.25)(2.25) + (0.25)(0.25) + (0.25)(−0.75) + (−0.75)(−1.75) = 1.75 → 7/12
  //   q2: (0.5)(2.25) + (0.5)(0.25) + (−0.5)(−0.75) + (−0.5)(−1.75) = 2.5 → 5/6
  //   q3: (1.5)(2.25) + (−0.5)(0.25) + (−0.5)(−0.75) + (−0.5)(−1.75) = 4.5 → 1.5
  const double roots = std::sqrt(7.0 / 12) + std::sqrt(5.0 / 6) + std::sqrt(1.5);
  ExpectNear(stats[0].effective_weight, std::sqrt(7.0 / 12) / roots);
  ExpectNear(stats[2].effective_weight, std::sqrt(1.5) / roots);
  // Alpha without q3 is the alpha of q1 and q2: variances 0.25 and 1/3,
  // sums 2 2 1 0 with variance 11/12: 2 × (1 − (7/12) ÷ (11/12)) = 8/11.
  ExpectNear(stats[2].alpha_if_dropped, 8.0 / 11);
  // A question everyone got right: no variance, nothing to correlate.
  const std::vector<QuestionStats> easy =
      AnalyseQuestions({Question(1, {1, 1, 1}), Question(1, {1, 0, 0}), Question(1, {0, 1, 0})});
  ExpectNear(easy[0].standard_deviation, 0.0);
  EXPECT_FALSE(easy[0].discrimination);
  EXPECT_FALSE(easy[0].discriminative_efficiency);
  EXPECT_FALSE(easy[0].negative_discrimination);
}

TEST(QuestionStatsTest, NegativeDiscriminationIsFlaggedOnItsOwn) {
  // q1 is answered right by those who fail the rest.
  const std::vector<QuestionStats> stats = AnalyseQuestions(
      {Question(1, {0, 0, 1, 1}), Question(1, {1, 1, 0, 0}), Question(1, {1, 1, 1, 0})});
  ASSERT_TRUE(stats[0].discrimination);
  EXPECT_LT(*stats[0].discrimination, 0);
  EXPECT_TRUE(stats[0].negative_discrimination);
  EXPECT_FALSE(stats[0].weak_discrimination);
  // A negative covariance with the sum: no effective weights at all.
  EXPECT_FALSE(stats[1].effective_weight);
}

}  // namespace
}  // namespace pingfen::itemanalysis
