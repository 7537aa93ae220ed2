/*
 * Exercises the text helpers behind the comparison of an examinee's answer with the standard one.
 * The first three tests give fixed inputs to functions that return a new string: a bit mask turned
 * into option letters, one blank picked out of an @-separated answer, and text replacement. The
 * parameterised test covers MakeStandardAnswer, which rewrites both the standard and the given
 * answer in place, so each row holds a pair before and the same pair after.
 */
#include "engine/objective_comparison.h"

#include <gtest/gtest.h>

namespace pingfen::engine {
namespace {

TEST(DeComposeTest, LettersOfTheSetBits) {
  // The lowest bit is A, so 5 = 1 + 4 gives "AC" and 16384, the fifteenth bit, gives "O". A
  // negative number gives no letters, even -32768, whose only set bit is the sign.
  struct Case {
    std::int16_t n;
    std::string letters;
  } cases[] = {{5, "AC"},   {3, "AB"},    {8, "D"},     {0, ""},
               {-1, ""},    {15, "ABCD"}, {16384, "O"}, {32767, "ABCDEFGHIJKLMNO"},
               {-32768, ""}};
  for (const Case& c : cases) EXPECT_EQ(ObjectiveComparison::OptionLetters(c.n), c.letters) << c.n;
}

TEST(GetStringTest, BlankByNumber) {
  // Blanks are numbered from 1, and a text without any @ is its own first blank.
  EXPECT_EQ(ObjectiveComparison::GetString("a@b@c", 1), "a");
  EXPECT_EQ(ObjectiveComparison::GetString("a@b@c", 3), "c");
  EXPECT_EQ(ObjectiveComparison::GetString("whole", 1), "whole");
  EXPECT_EQ(ObjectiveComparison::GetString("a@@c", 2), "");
  EXPECT_EQ(ObjectiveComparison::GetString(" a @b", 1), " a ");  // blanks are kept
  // Beyond the last blank, or before the first: an empty blank.
  EXPECT_EQ(ObjectiveComparison::GetString("a@b", 3), "");
  EXPECT_EQ(ObjectiveComparison::GetString("a", 2), "");
  EXPECT_EQ(ObjectiveComparison::GetString("a@b", 0), "");
}

TEST(ReplaceStrTest, ReplacesLeftToRightWithoutRescanning) {
  using CFP = ObjectiveComparison;
  // Without a mode the comparison is exact, so the capital X stays; kText ignores letter case.
  EXPECT_EQ(CFP::ReplaceStr("aXbxc", "x", "-"), "aXb-c");
  EXPECT_EQ(CFP::ReplaceStr("aXbxc", "x", "-", CompareMode::kText), "a-b-c");
  EXPECT_EQ(CFP::ReplaceStr("aaa", "a", "aa"), "aaaaaa");  // replacement not replaced again
  EXPECT_EQ(CFP::ReplaceStr("aaaa", "aa", "a"), "aa");
  // "^p" stands for CR LF in both the search text and the replacement, so a literal "^p" in the
  // searched text is not matched.
  EXPECT_EQ(CFP::ReplaceStr("one^ptwo", "^p", "|"), "one^ptwo");
  EXPECT_EQ(CFP::ReplaceStr("one\r\ntwo", "^p", "|"), "one|two");
  EXPECT_EQ(CFP::ReplaceStr("a|b", "|", "^p"), "a\r\nb");
  // An empty search text leaves the input as it is.
  EXPECT_EQ(CFP::ReplaceStr("abc", "", "x"), "abc");
  EXPECT_EQ(CFP::ReplaceStr("中文[nn]中文", "[NN]", "", CompareMode::kText), "中文中文");
}

// One pair of texts before and after normalising; the marker at the start of `standard` governs
// both.
struct NormaliseCase {
  std::string standard, answer;
  std::string standard_after, answer_after;
};

class MakeStandardAnswerTest : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(MakeStandardAnswerTest, AppliesEscapesMarkersAndCase) {
  const NormaliseCase& c = GetParam();
  // MakeStandardAnswer writes to its arguments, so it works on copies of the constant parameter.
  std::string standard = c.standard, answer = c.answer;
  ObjectiveComparison::MakeStandardAnswer(standard, answer);
  EXPECT_EQ(standard, c.standard_after);
  EXPECT_EQ(answer, c.answer_after);
}

// In the marker the first letter Y keeps letter case and N turns it to capitals; the second letter
// Y removes blanks and N keeps them. Without a marker the rows behave like [NY]: "A b@c" becomes
// "AB@C".
INSTANTIATE_TEST_SUITE_P(
    Markers, MakeStandardAnswerTest,
    ::testing::Values(NormaliseCase{"[NN]Abc@d#E", "abc@e", "ABC@D#E", "ABC@E"},
                      NormaliseCase{"[YN]A b@c", "a b@C", "A b@c", "a b@C"},
                      NormaliseCase{"[nn]A b", "a b", "A B", "A B"},
                      NormaliseCase{"[NY]A b", "a  b", "AB", "AB"},
                      NormaliseCase{"[YY]A b", "a  B", "Ab", "aB"},
                      NormaliseCase{"A b@c", "a B@ C", "AB@C", "AB@C"},
                      // markers typed by the examinee are deleted, in any letter case
                      NormaliseCase{"[YN]x", "[yn]x[NN]", "x", "x"},
                      // escapes become full-width characters and never separate
                      NormaliseCase{R"(a\@b@c)", R"(a\@b@c)", "A＠B@C", "A＠B@C"},
                      NormaliseCase{R"([YN]a\#b\\c)", "", "a＃b＼c", ""},
                      NormaliseCase{R"([YN]a\\@b)", "", "a＼@b", ""},
                      // the ideographic space is an ordinary space
                      NormaliseCase{"[NN]中　文", "中　文", "中 文", "中 文"},
                      NormaliseCase{"中　文", "中 文", "中文", "中文"},
                      NormaliseCase{"", "", "", ""}));

}  // namespace
}  // namespace pingfen::engine
