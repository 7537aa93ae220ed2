/*
 * Checks the score labels, the rate, the bar length and the theory/operation split on small totals
 * that can be worked out by hand. The rate from SummarizeScores is passed on to ScoreBarLength.
 */
#include "results/score_summary.h"

#include <gtest/gtest.h>

namespace pingfen::results {
namespace {

TEST(SummarizeScores, LabelsAndBar) {
  const struct {
    float full, earned;
    const char *earned_label, *full_label, *rate_label;
    int bar;  // of a 3960-wide panel
  } cases[] = {
      {60, 45, "得分：45", "试题总分：60", "得分率：75%", 2820},
      {60, 0, "得分：0", "试题总分：60", "得分率：0%", 0},
      {60, 60, "得分：60", "试题总分：60", "得分率：100%", 3760},
      {3, 1, "得分：1", "试题总分：3", "得分率：33%", 1253},
      {8, 2.5f, "得分：2.5", "试题总分：8", "得分率：31%", 1175},
  };
  // For 1 of 3 points the bar is 3760 / 3 = 1253.3, cut to 1253. For 2.5 of 8 the percentage 31.25
  // is shown as 31, while the bar uses the unrounded rate: 3760 * 0.3125 = 1175.
  for (const auto& c : cases) {
    const ScoreSummary s = SummarizeScores(c.full, c.earned);
    EXPECT_EQ(s.earned_label, c.earned_label);
    EXPECT_EQ(s.full_label, c.full_label);
    ASSERT_TRUE(s.rate_label && s.rate);
    EXPECT_EQ(*s.rate_label, c.rate_label);
    EXPECT_EQ(ScoreBarLength(3960, *s.rate), c.bar) << c.earned;
  }
}

TEST(SummarizeScores, FullTotalZeroLeavesRateAndBarAlone) {
  const ScoreSummary s = SummarizeScores(0, 0);
  EXPECT_EQ(s.earned_label, "得分：0");
  EXPECT_EQ(s.full_label, "试题总分：0");
  EXPECT_FALSE(s.rate_label);
  EXPECT_FALSE(s.rate);
}

TEST(ComputeSubtotals, ObjectiveNamesAreTheory) {
  auto row = [](const char* earned, const char* type) {
    GridRow r;
    r.cells[kEarnedScore] = earned;
    r.cells[kTypeName] = type;
    return r;
  };
  const Subtotals s =
      ComputeSubtotals({row("2", "单项选择题"), row("1.5", "填空题"), row("7", "Word操作")});
  // 2 + 1.5 from the two objective types.
  EXPECT_FLOAT_EQ(s.theory, 3.5f);
  EXPECT_FLOAT_EQ(s.operation, 7.0f);
  EXPECT_TRUE(s.has_theory && s.has_operation);
  // A single objective row must leave the operation flag unset.
  EXPECT_FALSE(ComputeSubtotals({row("2", "选择题")}).has_operation);
}

}  // namespace
}  // namespace pingfen::results
