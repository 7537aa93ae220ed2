#include "itemanalysis/distractors.h"

#include <gtest/gtest.h>

namespace pingfen::itemanalysis {
namespace {

TEST(DistractorTest, CountsOverallTopAndBottom) {
  // Ten examinees, totals 10 down to 1; standard B (2) of four options.
  // round(0.27 × 10) = 3: top 10 9 8, bottom 3 2 1.
  const std::vector<double> totals = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  const std::vector<int> chosen = {2, 2, 2, 2, 1, 4, 4, 4, 0, 4};
  const DistractorTable table = AnalyseDistractors(chosen, totals, 2, 4);
  EXPECT_EQ(table.top_size, 3u);
  EXPECT_EQ(table.bottom_size, 3u);
  ASSERT_EQ(table.options.size(), 5u);  // A B C D and no answer
  struct Expected {
    int bit;
    bool standard;
    std::size_t all, top, bottom;
  } expected[] = {{1, false, 1, 0, 0},
                  {2, true, 4, 3, 0},
                  {4, false, 4, 0, 2},
                  {8, false, 0, 0, 0},
                  {0, false, 1, 0, 1}};
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(table.options[k].bit, expected[k].bit);
    EXPECT_EQ(table.options[k].standard, expected[k].standard);
    EXPECT_EQ(table.options[k].all, expected[k].all);
    EXPECT_EQ(table.options[k].top, expected[k].top);
    EXPECT_EQ(table.options[k].bottom, expected[k].bottom);
  }
  EXPECT_EQ(table.most_chosen_wrong, 4);  // C fooled four
}

TEST(DistractorTest, MultipleChoiceTrueFalseAndSmallRooms) {
  // AC standard; an answer ABC counts for A, B and C.
  DistractorTable multiple = AnalyseDistractors({5, 7, 1}, {3, 2, 1}, 5, 3);
  EXPECT_EQ(multiple.options[0].all, 3u);  // A
  EXPECT_EQ(multiple.options[1].all, 1u);  // B
  EXPECT_EQ(multiple.options[2].all, 2u);  // C
  EXPECT_EQ(multiple.most_chosen_wrong, 2);
  // True/false: 1 true, 2 false. One examinee: the top and the bottom.
  const DistractorTable single = AnalyseDistractors({2}, {5}, 1, 2);
  EXPECT_EQ(single.top_size, 1u);
  EXPECT_EQ(single.options[1].top, 1u);
  EXPECT_EQ(single.options[1].bottom, 1u);
  EXPECT_EQ(single.most_chosen_wrong, 2);
  // Everyone right: no distractor drew anybody.
  EXPECT_EQ(AnalyseDistractors({1, 1}, {2, 1}, 1, 4).most_chosen_wrong, 0);
  // An option beyond the known count (the bank unreadable: 0) is listed.
  EXPECT_EQ(AnalyseDistractors({8}, {1}, 1, 0).options.size(), 5u);
  EXPECT_EQ(AnalyseDistractors({}, {}, 1, 2).examinees, 0u);
}

TEST(DistractorTest, RandomGuessScores) {
  EXPECT_DOUBLE_EQ(*RandomGuessScore(4, 1), 0.25);
  EXPECT_DOUBLE_EQ(*RandomGuessScore(2, 1), 0.5);       // true/false
  EXPECT_DOUBLE_EQ(*RandomGuessScore(4, 2), 1.0 / 15);  // AC of ABCD, all or nothing
  EXPECT_FALSE(RandomGuessScore(0, 1));                 // options unknown
  EXPECT_FALSE(RandomGuessScore(4, 0));
}

}  // namespace
}  // namespace pingfen::itemanalysis
