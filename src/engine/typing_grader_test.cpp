#include "engine/typing_grader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "runtime/error.h"

namespace pingfen {
namespace {

TypingConvention Convention(std::string_view text) {
  std::optional<TypingConvention> parsed = ParseTypingConvention(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(TypingConvention{});
}

int ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.number();
  }
  return 0;
}

struct ScoreCase {
  const char* convention;
  std::int16_t type;
  std::int16_t typed;
  float full_score;
  float expected;
};

class TypingScoreTest : public testing::TestWithParam<ScoreCase> {};

TEST_P(TypingScoreTest, GivesTheScoreOfTheRule) {
  const ScoreCase& c = GetParam();
  EXPECT_EQ(TypingScore(Convention(c.convention), c.type, c.typed, c.full_score), c.expected)
      << c.convention << " type " << c.type << " N=" << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Deduction, TypingScoreTest,
    testing::Values(
        // 20 missed characters: two whole groups, 98 of 100 marks.
        ScoreCase{"100,200,10,1", 2, 180, 10, 10}, ScoreCase{"100,200,10,1", 12, 180, 10, 10},
        // 25 missed: two whole groups and an incomplete one, charged before
        // scaling for English and Chinese typing, after it for type 12.
        ScoreCase{"100,200,10,1", 2, 175, 10, 10}, ScoreCase{"100,200,10,1", 3, 175, 10, 10},
        ScoreCase{"100,200,10,1", 12, 175, 10, 9}, ScoreCase{"100,200,10,2", 2, 185, 20, 19},
        ScoreCase{"100,200,10,2", 12, 185, 20, 17},
        // Halves go to the even integer: 9.5 -> 10, 8.5 -> 8, 96.5 -> 96, and
        // Round32(25 * 0.5) = 12 groups' worth before the division.
        ScoreCase{"100,200,10,5", 2, 190, 10, 10}, ScoreCase{"100,200,10,5", 2, 170, 10, 8},
        ScoreCase{"100,200,4,0.5", 2, 175, 100, 96}, ScoreCase{"100,200,4,0.5", 12, 175, 100, 96},
        // More characters than the text: the deduction turns into a bonus.
        ScoreCase{"100,200,10,1", 2, 260, 10, 11},
        // A negative result becomes 0.
        ScoreCase{"10,200,10,5", 2, 2, 10, 0},
        // One correct character or fewer is no typing at all.
        ScoreCase{"100,200,10,1", 2, 1, 10, 0}, ScoreCase{"1,1,1,0", 2, 0, 10, 0},
        ScoreCase{"100,200,10,1", 2, -5, 10, 0}));

INSTANTIATE_TEST_SUITE_P(
    Ratio, TypingScoreTest,
    testing::Values(ScoreCase{"100,200,10,1,0.6", 2, 120, 10, 0},   // not above R
                    ScoreCase{"100,200,10,1,0.6", 2, 121, 10, 7},   // Int(6.05) + 1
                    ScoreCase{"100,200,10,1,0.6", 12, 121, 10, 7},  // same for every type
                    ScoreCase{"100,200,10,1,0.6", 2, 200, 10, 10},  // 11 capped at S
                    ScoreCase{"100,200,10,1,0.6", 2, 400, 10, 10},  // never above S
                    ScoreCase{"100,200,10,1,0.6", 2, 1, 10, 0},
                    // R of 0 or below selects the deduction rule.
                    ScoreCase{"100,200,10,1,0", 12, 175, 10, 9},
                    ScoreCase{"100,200,10,1,-1", 12, 175, 10, 9}));

TEST(TypingScore, ZeroDivisorsAndOverflowAreErrors) {
  EXPECT_EQ(ErrorNumberOf([] { TypingScore(Convention("100,200,0,1"), 2, 150, 10); }),
            kDivisionByZero);
  EXPECT_EQ(ErrorNumberOf([] { TypingScore(Convention("0,200,10,1"), 2, 150, 10); }),
            kDivisionByZero);
  EXPECT_EQ(ErrorNumberOf([] { TypingScore(Convention("100,0,10,1,0.5"), 2, 150, 10); }),
            kDivisionByZero);
  // T - N beyond 16 bits, and a score beyond 16 bits.
  EXPECT_EQ(ErrorNumberOf([] { TypingScore(Convention("100,-30000,10,1"), 2, 5000, 10); }),
            err::kOverflow);
  EXPECT_EQ(ErrorNumberOf([] { TypingScore(Convention("1,200,10,0"), 2, 190, 40000); }),
            err::kOverflow);
}

TEST(ParseTypingConvention, ReadsTheFields) {
  const TypingConvention c = Convention(" 100 , 200.5 , 10 , 1.5 , 0.6 ");
  EXPECT_EQ(c.full_marks, 100.0f);
  EXPECT_EQ(c.text_length, 200);  // halves to even
  EXPECT_EQ(c.group_size, 10);
  EXPECT_EQ(c.group_deduction, 1.5f);
  ASSERT_TRUE(c.min_ratio.has_value());
  EXPECT_EQ(*c.min_ratio, 0.6f);

  EXPECT_FALSE(Convention("100,200,10,1").min_ratio.has_value());
  EXPECT_FALSE(Convention("100,200,10,1,").min_ratio.has_value());
}

TEST(ParseTypingConvention, RejectsShortAndNonNumericConventions) {
  EXPECT_FALSE(ParseTypingConvention("100,200,10").has_value());
  EXPECT_FALSE(ParseTypingConvention("100").has_value());
  EXPECT_EQ(ErrorNumberOf([] { ParseTypingConvention("100,abc,10,1"); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorNumberOf([] { ParseTypingConvention("100,200,10,1,x"); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorNumberOf([] { ParseTypingConvention("100,40000,10,1"); }), err::kOverflow);
}

TEST(ReadTypedCount, ReadsTheFirstItem) {
  struct Case {
    const char* text;
    std::int16_t expected;
  };
  for (const Case& c : {Case{"180", 180}, Case{"180,5,7\r\n", 180}, Case{"  175\r\n12", 175},
                        Case{"\r\n\r\n 42 ,1", 42}, Case{"\"190\",x", 190}, Case{",5", 0},
                        Case{"180.5", 180}, Case{"181.5", 182}, Case{"-3", -3}}) {
    EXPECT_EQ(ReadTypedCount(c.text), c.expected) << c.text;
  }
}

TEST(ReadTypedCount, EmptyOrBadFilesAreErrors) {
  EXPECT_EQ(ErrorNumberOf([] { ReadTypedCount(""); }), kInputPastEndOfFile);
  EXPECT_EQ(ErrorNumberOf([] { ReadTypedCount(" \r\n"); }), kInputPastEndOfFile);
  EXPECT_EQ(ErrorNumberOf([] { ReadTypedCount("abc\r\n"); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorNumberOf([] { ReadTypedCount("12abc"); }), err::kTypeMismatch);
  EXPECT_EQ(ErrorNumberOf([] { ReadTypedCount("40000"); }), err::kOverflow);
}

TEST(TypingResultFile, NamesTheFileOfEachTypingType) {
  EXPECT_EQ(TypingResultFile(2), "engl000.log");
  EXPECT_EQ(TypingResultFile(3), "chin000.log");
  EXPECT_EQ(TypingResultFile(12), "type000.log");
  EXPECT_EQ(TypingResultFile(1), "");
}

}  // namespace
}  // namespace pingfen
