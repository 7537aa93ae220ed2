/*
 * Checks the item statistics against figures worked out by hand. The summary, histogram and
 * correlation tests use small literal series, while the facility and group tests share the paper
 * built by Paper(), so a score changed there shifts the expected figures of both. Most edge cases
 * sit in tables that one loop runs through.
 */
#include "itemanalysis/item_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pingfen::itemanalysis {
namespace {

// For results that pass through roots or thirds; figures expected to come out exactly use
// EXPECT_DOUBLE_EQ instead.
constexpr double kTolerance = 1e-9;

TEST(SummaryTest, HandComputedTotals) {
  // Mean 6; deviations 4, 1, -3, -2: squares 30, 30 / 3 = 10.
  const Summary summary = Summarize({10, 7, 3, 4}, 5);
  EXPECT_EQ(summary.count, 4u);
  EXPECT_DOUBLE_EQ(summary.mean, 6);
  EXPECT_DOUBLE_EQ(summary.median, 5.5);
  // An assertion, not an expectation, because the next line dereferences the value.
  ASSERT_TRUE(summary.standard_deviation);
  EXPECT_NEAR(*summary.standard_deviation, std::sqrt(10.0), kTolerance);
  EXPECT_DOUBLE_EQ(summary.minimum, 3);
  EXPECT_DOUBLE_EQ(summary.maximum, 10);
  EXPECT_DOUBLE_EQ(summary.pass_rate, 0.5);  // 10 and 7 reach 5
}

// The pass mark is 60 in every row, so of 60, 59.5 and 61 two pass. The empty room checks that
// nothing divides by its count.
TEST(SummaryTest, SmallRooms) {
  struct Case {
    std::vector<double> totals;
    double median;
    bool has_deviation;
    double pass_rate;
  } cases[] = {
      {{}, 0, false, 0},
      {{72}, 72, false, 1},                 // one examinee: no deviation
      {{60, 59.5, 61}, 60, true, 2.0 / 3},  // the pass mark itself passes
      {{55, 55, 55, 55}, 55, true, 0},      // no variance: deviation 0
  };
  for (const Case& c : cases) {
    const Summary summary = Summarize(c.totals, 60);
    EXPECT_EQ(summary.count, c.totals.size());
    EXPECT_DOUBLE_EQ(summary.median, c.median);
    EXPECT_EQ(summary.standard_deviation.has_value(), c.has_deviation);
    EXPECT_NEAR(summary.pass_rate, c.pass_rate, kTolerance);
  }
  EXPECT_DOUBLE_EQ(*Summarize({55, 55, 55, 55}, 60).standard_deviation, 0);
}

TEST(HistogramTest, BinsFromZeroToTheTop) {
  const Histogram histogram = BuildHistogram({0, 9.99, 10, 55, 100, 100, 120, -5}, 100, 10);
  EXPECT_DOUBLE_EQ(histogram.bin_width, 10);
  // The first bin holds 0, 9.99 and −5. The total 10 opens the second bin, as a lower edge belongs
  // to its bin, 55 falls in the sixth, and both 100s and 120 share the last.
  EXPECT_EQ(histogram.counts, (std::vector<std::size_t>{3, 1, 0, 0, 0, 1, 0, 0, 0, 3}));
  // A paper worth nothing: everything in the first bin.
  EXPECT_EQ(BuildHistogram({0, 0}, 0, 4).counts, (std::vector<std::size_t>{2, 0, 0, 0}));
}

// The nullopt rows cover both guards of Correlation: the two constant series stop at the variance
// check, the last two rows at the size check.
TEST(CorrelationTest, HandComputedPairs) {
  struct Case {
    std::vector<double> x, y;
    std::optional<double> r;
  } cases[] = {
      {{1, 2, 3}, {2, 4, 6}, 1.0},
      {{1, 2, 3}, {3, 2, 1}, -1.0},
      // Deviations (2, 0, -2, 0) and (2, 1, -1, -2): 6 / sqrt(8 * 10).
      {{4, 2, 0, 2}, {6, 5, 3, 2}, 6 / std::sqrt(80.0)},
      {{1, 1, 1}, {1, 2, 3}, std::nullopt},  // no variance in x
      {{1, 2, 3}, {5, 5, 5}, std::nullopt},  // none in y
      {{1}, {2}, std::nullopt},              // one pair
      {{1, 2}, {1, 2, 3}, std::nullopt},     // unequal lengths
  };
  for (const Case& c : cases) {
    const std::optional<double> r = Correlation(c.x, c.y);
    // With presence equal on both sides, testing r alone is enough before reading either value.
    ASSERT_EQ(r.has_value(), c.r.has_value());
    if (r) {
      EXPECT_NEAR(*r, *c.r, kTolerance);
    }
  }
}

// Four examinees, four questions. Totals 10, 7, 3, 4.
std::vector<QuestionScores> Paper() {
  // The values follow the field order of QuestionScores, so reordering that struct breaks this
  // list. Type and level split the paper alike: the first two questions against the last two.
  return {
      {1, 1, "选择题", 1, 2, {2, 2, 2, 2}},  // everyone right
      {2, 1, "选择题", 1, 4, {4, 2, 0, 2}},
      {3, 26, "填空题", 2, 4, {4, 3, 1, 0}},
      {4, 26, "填空题", 2, 5, {0, 0, 0, 0}},  // no one scored
  };
}

TEST(QuestionStatsTest, FacilityDiscriminationAndFlags) {
  const std::vector<QuestionStats> stats = AnalyseQuestions(Paper());
  // Stops the test on a wrong size, since the loop uses the same index for stats and expected.
  ASSERT_EQ(stats.size(), 4u);
  struct Expected {
    double mean;
    std::optional<double> facility, discrimination;
    bool too_easy, too_hard, weak;
  } expected[] = {
      // Zero variance: no discrimination, and so no weak flag either.
      {2, 1.0, std::nullopt, true, false, false},
      // Rest of the paper 6, 5, 3, 2: r = 6 / sqrt(8 * 10).
      {2, 0.5, 6 / std::sqrt(80.0), false, false, false},
      // Rest 6, 4, 2, 4: deviations (2, 0, -2, 0) against (2, 1, -1, -2).
      {2, 0.5, 6 / std::sqrt(80.0), false, false, false},
      {0, 0.0, std::nullopt, false, true, false},
  };
  for (std::size_t i = 0; i < stats.size(); ++i) {
    // Adds the question's number to any failure message inside the loop.
    SCOPED_TRACE("question " + std::to_string(i + 1));
    EXPECT_DOUBLE_EQ(stats[i].mean, expected[i].mean);
    ASSERT_EQ(stats[i].facility.has_value(), expected[i].facility.has_value());
    if (stats[i].facility) {
      EXPECT_NEAR(*stats[i].facility, *expected[i].facility, kTolerance);
    }
    ASSERT_EQ(stats[i].discrimination.has_value(), expected[i].discrimination.has_value());
    if (stats[i].discrimination) {
      EXPECT_NEAR(*stats[i].discrimination, *expected[i].discrimination, kTolerance);
    }
    EXPECT_EQ(stats[i].too_easy, expected[i].too_easy);
    EXPECT_EQ(stats[i].too_hard, expected[i].too_hard);
    EXPECT_EQ(stats[i].weak_discrimination, expected[i].weak);
  }
}

// Where both examinees score the same, the first question has no variance and so no
// discrimination; weak is then false whatever the rest is. Those rows test the facility limits
// alone.
TEST(QuestionStatsTest, FlagThresholdsAreStrict) {
  // Two examinees; the second question decides the rest of the paper.
  struct Case {
    std::vector<double> scores;
    double full_score;
    bool too_easy, too_hard, weak;
  } cases[] = {
      {{19, 19}, 20, false, false, false},  // facility 0.95 exactly: not too easy
      {{19.5, 19.5}, 20, true, false, false},
      {{4, 4}, 20, false, false, false},  // 0.2 exactly: not too hard
      {{3.5, 3.5}, 20, false, true, false},
      {{0, 20}, 20, false, false, false},  // against the rest: r = -1, negative, not weak
      {{1, 1}, 0, false, false, false},    // worth nothing: no facility
  };
  for (const Case& c : cases) {
    // Only the first question is checked. The second, with 10 and 0, gives it a rest of the paper
    // that varies.
    const std::vector<QuestionStats> stats = AnalyseQuestions(
        {{1, 1, "选择题", 1, c.full_score, c.scores}, {2, 1, "选择题", 1, 10, {10, 0}}});
    EXPECT_EQ(stats[0].too_easy, c.too_easy);
    EXPECT_EQ(stats[0].too_hard, c.too_hard);
    EXPECT_EQ(stats[0].weak_discrimination, c.weak);
  }
}

// Types are expected by ascending id, 1 before 26. Each mean averages sums per examinee: 6, 4, 2,
// 4 gives 16 / 4 = 4.
TEST(GroupMeansTest, ByTypeAndByLevel) {
  const std::vector<GroupMean> types = MeansByType(Paper());
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].key, 1);
  EXPECT_EQ(types[0].name, "选择题");
  EXPECT_EQ(types[0].questions, 2u);
  EXPECT_DOUBLE_EQ(types[0].full_score, 6);
  EXPECT_DOUBLE_EQ(types[0].mean, 4);  // sums 6, 4, 2, 4
  EXPECT_EQ(types[1].name, "填空题");
  EXPECT_DOUBLE_EQ(types[1].full_score, 9);
  EXPECT_DOUBLE_EQ(types[1].mean, 2);  // sums 4, 3, 1, 0

  const std::vector<GroupMean> levels = MeansByLevel(Paper());
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[1].key, 2);
  EXPECT_EQ(levels[1].name, "2");
  // Equal to the mean of type 1, because level 1 holds the same two questions.
  EXPECT_DOUBLE_EQ(levels[0].mean, 4);
}

}  // namespace
}  // namespace pingfen::itemanalysis
