/*
 * Checks mask decoding and letter sorting, down to empty results.
 */
#include "results/answer_letters.h"

#include <gtest/gtest.h>

namespace pingfen::results {
namespace {

TEST(MaskToLetters, BitsBecomeLettersInAscendingOrder) {
  // -1 has every bit set, so without the check for negative masks it would give all 26 letters.
  const struct {
    int mask;
    const char* letters;
  } cases[] = {{5, "AC"}, {3, "AB"}, {4, "C"}, {0, ""}, {-1, ""}, {15, "ABCD"}};
  for (const auto& c : cases) EXPECT_EQ(MaskToLetters(c.mask), c.letters) << c.mask;
}

TEST(SortLetters, OrdersByCharacterCode) {
  EXPECT_EQ(SortLetters("CA"), "AC");
  EXPECT_EQ(SortLetters("DBCA"), "ABCD");
  EXPECT_EQ(SortLetters("B"), "B");
  EXPECT_EQ(SortLetters(""), "");
}

}  // namespace
}  // namespace pingfen::results
