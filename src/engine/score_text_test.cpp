/*
 * Pins the texts FinishScore yields: cut to a tenth, cut on to a half point, and refused beyond
 * its size limit. Expected texts are literals or built from integers, so no float rounding enters
 * them. ScoreFits is checked alongside, since FinishScore throws wherever it returns false.
 */
#include "engine/score_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "textnum/error.h"

namespace pingfen::engine {
namespace {

// Down means towards minus infinity: -0.55 has 5 tenths and a remainder, so it becomes -0.6, and
// even -0.00001 becomes -0.1.
TEST(FinishScoreTest, CutsDownToOneDecimal) {
  struct Case {
    float score;
    std::string text;
  } cases[] = {{2.5f, "2.5"},      {3.0f, "3"},     {1.99f, "1.9"},  {0.66f, "0.6"},
               {0.0f, "0"},        {2.3f, "2.3"},   {0.7f, "0.7"},   {100.0f, "100"},
               {12.05f, "12"},     {0.00001f, "0"}, {-0.5f, "-0.5"}, {-0.55f, "-0.6"},
               {-0.00001f, "-0.1"}};
  for (const Case& c : cases) EXPECT_EQ(FinishScore(c.score, false), c.text) << c.score;
}

TEST(FinishScoreTest, EveryTenthSurvivesSinglePrecision) {
  for (int tenths = 0; tenths <= 10000; ++tenths) {
    float score = static_cast<float>(tenths) / 10.0f;
    char expected[32];
    if (tenths % 10 == 0)
      std::snprintf(expected, sizeof expected, "%d", tenths / 10);
    else
      std::snprintf(expected, sizeof expected, "%d.%d", tenths / 10, tenths % 10);
    ASSERT_EQ(FinishScore(score, false), expected) << tenths;
  }
}

// 12.75 gives 127 tenths, floored to 125; -0.3 gives -3, floored to -5, where plain integer
// division would give 0.
TEST(FinishScoreTest, OddTenthsRoundDownToTheHalfPoint) {
  struct Case {
    float score;
    std::string text;
  } cases[] = {{1.9f, "1.5"}, {1.5f, "1.5"},    {2.4f, "2"},     {2.0f, "2"}, {0.66f, "0.5"},
               {0.49f, "0"},  {12.75f, "12.5"}, {-0.3f, "-0.5"}, {3.0f, "3"}};
  for (const Case& c : cases) EXPECT_EQ(FinishScore(c.score, true), c.text) << c.score;
}

// From 1e14 up the tenths come from a double product, which holds a single's 24 bits times ten
// exactly.
TEST(FinishScoreTest, LargeScoresThatFitKeepEveryDigit) {
  EXPECT_EQ(FinishScore(1e15f, false), "999999986991104");  // the single nearest 1e15
  EXPECT_EQ(FinishScore(9e17f, false), "900000020235812864");
  EXPECT_EQ(FinishScore(-9e17f, true), "-900000020235812864");
  EXPECT_TRUE(ScoreFits(9e17f));
}

// Ten times 1e18 passes 2^63, the limit for counted tenths; NaN and the infinities fail the finite
// test.
TEST(FinishScoreTest, ScoreThatDoesNotFitIsAnOverflow) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float score : {inf, -inf, std::numeric_limits<float>::quiet_NaN(), 1e18f, -1e18f, 1e38f,
                      -1e38f, std::numeric_limits<float>::max()}) {
    EXPECT_FALSE(ScoreFits(score)) << score;
    try {
      FinishScore(score, false);
      ADD_FAILURE() << score;
    } catch (const textnum::Error& error) {
      EXPECT_EQ(error.number(), textnum::err::kOverflow) << score;
    }
  }
}

}  // namespace
}  // namespace pingfen::engine
