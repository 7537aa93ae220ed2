#include "itemanalysis/needs_help.h"

#include <gtest/gtest.h>

namespace pingfen::itemanalysis {
namespace {

TEST(NeedsHelpTest, LowestTenthAndFarBelowOnOneType) {
  // Twelve examinees, choice 8 and typing 10 of 10 each, but:
  //   0: typing 0 (total 8)   5: choice 0 (total 10)   7: choice 1 (11)
  //   9: typing 2 (total 10)
  // ceil(12 ÷ 10) = 2 lowest totals: 8 and 10, with 9 tied at 10.
  // Typing rates 0, 0.2 and ten 1: mean 0.85, SD 0.353, so below 0.144 is
  // far below: 0, not 9. Choice rates 0, 0.1 and ten 0.8: mean 0.675, SD
  // 0.293, below 0.089: 5, not 7.
  std::vector<double> choice(12, 8), typing(12, 10);
  typing[0] = 0;
  choice[5] = 0;
  choice[7] = 1;
  typing[9] = 2;
  const std::vector<QuestionScores> paper = {{1, 1, "选择题", 1, 10, choice},
                                             {2, 12, "打字题", 1, 10, typing}};
  std::vector<double> totals(12);
  for (std::size_t i = 0; i < 12; ++i) totals[i] = choice[i] + typing[i];
  const std::vector<HelpNeeded> help = ExamineesNeedingHelp(totals, paper);
  ASSERT_EQ(help.size(), 3u);
  EXPECT_EQ(help[0].examinee, 0u);
  EXPECT_TRUE(help[0].lowest_tenth);
  EXPECT_EQ(help[0].weak_types, (std::vector<int>{12}));
  EXPECT_EQ(help[1].examinee, 5u);
  EXPECT_EQ(help[1].weak_types, (std::vector<int>{1}));
  EXPECT_EQ(help[2].examinee, 9u);
  EXPECT_TRUE(help[2].lowest_tenth);
  EXPECT_TRUE(help[2].weak_types.empty());
  EXPECT_TRUE(ExamineesNeedingHelp({}, {}).empty());
  // One examinee is the lowest tenth of a room of one, and below nobody.
  const std::vector<HelpNeeded> alone = ExamineesNeedingHelp({5}, {{1, 1, "", 1, 10, {5}}});
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_TRUE(alone[0].weak_types.empty());
}

}  // namespace
}  // namespace pingfen::itemanalysis
