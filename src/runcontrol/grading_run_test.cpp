/*
 * Pins when NonFiniteScoreSources stays silent and what it names once one part is infinite or not
 * a number.
 */
#include "runcontrol/grading_run.h"

#include <gtest/gtest.h>

#include <limits>

namespace pingfen::runcontrol {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(NonFiniteScoreSourcesTest, FiniteScoresNameNothing) {
  GradingRunResult result;
  result.level1 = 21;
  result.level2 = 14;
  result.total = 3e38f;  // large, but a number
  EXPECT_EQ(NonFiniteScoreSources(result, 5), "");
}

TEST(NonFiniteScoreSourcesTest, EveryPartIsNamedWithItsValue) {
  struct Case {
    const char* name;
    float level1, base, total;
  } cases[] = {
      {"base", 21, kInf, kInf},
      {"total only", 3e38f, 3e38f, kInf},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 0, 21},
      {"negative", 21, -kInf, -kInf},
  };
  // In "total only" both inputs are finite, yet 3e38 + 3e38 passes the float maximum of about
  // 3.4e38, so the total alone triggers the text.
  for (const Case& c : cases) {
    GradingRunResult result;
    result.level1 = c.level1;
    result.level2 = 14;
    result.total = c.total;
    const std::string text = NonFiniteScoreSources(result, c.base);
    EXPECT_NE(text.find("一级题分="), std::string::npos) << c.name << ": " << text;
    // Level 2 is finite in every case, so finding it shows that finite parts are listed too.
    EXPECT_NE(text.find("二级题分=14"), std::string::npos) << c.name << ": " << text;
    EXPECT_NE(text.find("基础分="), std::string::npos) << c.name << ": " << text;
    EXPECT_NE(text.find("总分="), std::string::npos) << c.name << ": " << text;
  }
}

}  // namespace
}  // namespace pingfen::runcontrol
