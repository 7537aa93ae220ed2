/*
 * Tests fill-in grading in two layers: ObjectiveComparison on literal texts, then GradeFillType
 * over a fixture database. Blank flags come first, either derived from the convention or read from
 * a column; "F" blanks are compared and "T" blanks are left for marking by hand. The score is the
 * full score times the right blanks divided by all blanks, "T" ones included. The database tests
 * also cover the log, enciphered fields and the rounding of the stored score.
 */
#include <gtest/gtest.h>

#include "engine/graders.h"
#include "engine/objective_comparison.h"
#include "engine/testing/grading_fixture.h"

namespace pingfen::engine {
namespace {

using testing::GradingFixture;

TEST(TranFill2To3Test, FlagsOneBlankPerSeparator) {
  // There is one flag more than there are counted separators, so the empty text still has one
  // blank. An escaped "@" does not count, and only the mark with its "$" makes a blank subjective.
  struct Case {
    const char* standard;
    const char* flags;
  } cases[] = {
      {"a@/*subjective$5 describe@c", "F|T|F"},
      {"/*Subjective$5 x@b", "T|F"},
      {"/*subjective", "F"},  // without "$" it is an ordinary blank
      {R"(a\@b@c)", "F|F"},
      {R"(a\\@b)", "F|F"},  // an escaped "\" does not hide the separator
      {"", "F"},
      {"a@", "F|F"},
  };
  for (const Case& c : cases) {
    ObjectiveComparison compare;
    // A non-empty start value shows that the flags are replaced and not appended to.
    std::string flags = "old";
    EXPECT_TRUE(compare.TranFill2To3(c.standard, flags));
    EXPECT_EQ(flags, c.flags) << c.standard;
  }
}

// The full score is 6 in each case, so `expected` is 6 * right / blanks. `has_wrong` tells whether
// a compared blank was wrong, which the score alone does not show when a "T" blank takes part.
struct FillCase {
  const char* standard;
  const char* answer;
  const char* flags;  // nullptr: from TranFill2To3
  float expected;
  bool has_wrong;
};

class ScoreFillInTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(ScoreFillInTest, ScoresBlankByBlank) {
  const FillCase& c = GetParam();
  ObjectiveComparison compare;
  std::string standard = c.standard, answer = c.answer, flags;
  // The flags have to be derived before the scoring call, which rewrites `standard` in place.
  if (c.flags)
    flags = c.flags;
  else
    ASSERT_TRUE(compare.TranFill2To3(standard, flags));
  // No case expects -1, so a score that was not written shows up as a failure.
  float score = -1;
  bool has_wrong = false;
  ASSERT_TRUE(compare.ScoreFillIn(standard, answer, flags, 6, score, has_wrong));
  EXPECT_FLOAT_EQ(score, c.expected);
  EXPECT_EQ(has_wrong, c.has_wrong);
}

// "a@x@c" scores 4 twice, with two of three blanks right: has_wrong is false when the middle blank
// is subjective and true when it is compared. With four flags for three blanks the fourth answer
// is empty and wrong, so 6 * 2 / 4 gives 3. In the cases with a leading marker, a first "Y" makes
// letter case count and a second "Y" goes with ignored spaces: under "[YY]" the spaced first blank
// is right and the lower-case second one is wrong, which gives 3.
INSTANTIATE_TEST_SUITE_P(
    Blanks, ScoreFillInTest,
    ::testing::Values(
        FillCase{"China#中国@Beijing", "china@beijing", nullptr, 6, false},
        FillCase{"China#中国@Beijing", "中国@ Bei jing", nullptr, 6, false},
        FillCase{"[YN]China#中国@Beijing", "china@beijing", nullptr, 0, true},
        FillCase{"[YN]China#中国@Beijing", "China@Beijing", nullptr, 6, false},
        FillCase{"a@/*subjective$5 describe@c", "a@x@c", nullptr, 4, false},
        FillCase{"a@b@c", "a@x@c", nullptr, 4, true}, FillCase{"a@b@c", "   ", nullptr, 0, true},
        FillCase{"a@b@c", "", nullptr, 0, true},
        // identical texts score in full, escapes, marker and subjective blank included
        FillCase{R"([YN]a\@b@/*subjective$2 x)", R"([YN]a\@b@/*subjective$2 x)", nullptr, 6, false},
        // an escaped "@" is one character on both sides
        FillCase{R"(a\@b@c)", R"(A\@B@C)", nullptr, 6, false},
        FillCase{R"(a\@b@c)", "a@b@c", nullptr, 0, true},
        // fewer blanks than the standard: the missing ones are empty
        FillCase{"a@b@c", "a", nullptr, 2, true}, FillCase{"a@b", "a@b@c", nullptr, 6, false},
        // flags from the paper table decide which blanks count
        FillCase{"a@b@c", "a@x@c", "F|T|F", 4, false},
        FillCase{"a@b@c", "a@b@c2", "F|F|F|F", 3, true},
        // alternatives are trimmed; the examinee blank is compared as normalised
        FillCase{"[NN] a # b @c", "B@C", nullptr, 6, false},
        // markers typed by the examinee are ignored
        FillCase{"[NN]ab", "[nn]AB", nullptr, 6, false},
        // every letter has its case, not only ASCII: full width as input
        // methods type it, accented Latin, Greek
        FillCase{"ＤＯＣ@É", "ｄｏｃ@é", nullptr, 6, false},
        FillCase{"[NN]ＤＯＣ@Crème brûlée", "ｄｏｃ@CRÈME BRÛLÉE", nullptr, 6, false},
        FillCase{"[NY]ＤＯＣ@Ωμέγα", "ｄ ｏ ｃ@ΩΜΈΓΑ", nullptr, 6, false},
        FillCase{"[YN]ＤＯＣ@É", "ｄｏｃ@é", nullptr, 0, true},
        FillCase{"[YY]ＤＯＣ@É", "Ｄ ＯＣ@é", nullptr, 3, true},
        // a full-width letter is not its ASCII twin
        FillCase{"DOC", "ｄｏｃ", nullptr, 0, true}));

TEST(ScoreFillInErrorTest, FlagsWithoutBlanksAreAnError) {
  // Flags are case-sensitive, so "f|t" holds no blank, just like "" and "x|y".
  for (const char* flags : {"", "x|y", "f|t"}) {
    ObjectiveComparison compare;
    // The answer must be neither empty nor equal to the standard, because both of those return a
    // score before the flags are looked at.
    std::string standard = "a@b", answer = "a@c";
    float score = 1.5f;
    bool has_wrong = false;
    EXPECT_FALSE(compare.ScoreFillIn(standard, answer, flags, 2, score, has_wrong)) << flags;
    // On failure the score is left as it was, so a caller has to set its own value, as
    // GradeFillRow does with 0.
    EXPECT_EQ(score, 1.5f);
    EXPECT_TRUE(compare.LastError());
  }
}

TEST(ScoreFillInTest, NormalisesBothTextsInPlace) {
  ObjectiveComparison compare;
  // The trailing "#E" is the alternative "E" of the second blank here, not an end marker, and it
  // survives normalising. The answer "e" becomes "E" and matches it, so both blanks are right.
  std::string standard = "[NN]Abc@d#E", answer = "abc@e", flags = "F|F";
  float score = 0;
  bool has_wrong = false;
  ASSERT_TRUE(compare.ScoreFillIn(standard, answer, flags, 2, score, has_wrong));
  EXPECT_EQ(standard, "ABC@D#E");
  EXPECT_EQ(answer, "ABC@E");
  EXPECT_FLOAT_EQ(score, 2);
}

// --- GradeFillType over a grading database ------------------------------------

TEST(GradeFillTypeTest, FlagsComeFromTheConventionWithoutTheColumn) {
  GradingFixture paper;
  // Two of three blanks are right and the subjective one adds nothing: 3 * 2 / 3 gives 2.
  paper.AddQuestion({.number = 1,
                     .type = 26,
                     .full_score = "3",
                     .convention = "a@/*subjective$5 describe@c",
                     .answer = "a@x@c"});
  paper.AddQuestion(
      {.number = 2, .type = 26, .convention = "China#中国@Beijing", .answer = "china@beijing"});
  // A Null answer reads as empty, so the question gets 0 and no log entry, unlike a Null
  // convention.
  paper.AddQuestion({.number = 3, .type = 26, .convention = "x", .answer = std::nullopt});
  GradeFillType(paper.grading(), 26);
  EXPECT_EQ(paper.Score(1), "2");
  EXPECT_EQ(paper.Score(2), "2");
  EXPECT_EQ(paper.Score(3), "0");
  EXPECT_EQ(paper.Log(), "");
}

TEST(GradeFillTypeTest, FlagsComeFromTheColumnWhenItExists) {
  GradingFixture paper({.subjective_flag_column = true});
  paper.AddQuestion({.number = 1,
                     .type = 26,
                     .full_score = "3",
                     .convention = "a@b@c",
                     .answer = "a@x@c",
                     .subjective = "F|T|F"});
  // Same texts as question 1 but with the middle blank compared and wrong. Both questions score 2,
  // since a "T" blank and a wrong blank are alike in the share.
  paper.AddQuestion({.number = 2,
                     .type = 26,
                     .full_score = "3",
                     .convention = "a@b@c",
                     .answer = "a@x@c",
                     .subjective = "F|F|F"});
  GradeFillType(paper.grading(), 26);
  EXPECT_EQ(paper.Score(1), "2");
  EXPECT_EQ(paper.Score(2), "2");
}

TEST(GradeFillTypeTest, BadRowsAreLoggedAndDoNotTakeAnotherRowsScore) {
  GradingFixture paper({.subjective_flag_column = true});
  // Questions 1 and 6 are gradable and enclose the bad rows, which shows that the loop goes on
  // after an error and that no score is carried from one row to the next.
  paper.AddQuestion({.number = 1, .type = 26, .convention = "a", .answer = "a", .subjective = "F"});
  // "none" holds neither "T" nor "F". The answer differs from the convention so that the
  // identical-text shortcut does not hide the flags.
  paper.AddQuestion(
      {.number = 2, .type = 26, .convention = "a@b", .answer = "a@b2", .subjective = "none"});
  // The old score "9" makes it visible that the row was left alone and not set to 0.
  paper.AddQuestion({.number = 3,
                     .type = 26,
                     .convention = "a",
                     .answer = "a",
                     .subjective = std::nullopt,
                     .score = "9"});
  // An empty full score is a type mismatch, raised before anything is written, so the score stays
  // Null.
  paper.AddQuestion({.number = 4,
                     .type = 26,
                     .full_score = "",
                     .convention = "a",
                     .answer = "a",
                     .subjective = "F"});
  paper.AddQuestion(
      {.number = 5, .type = 26, .convention = std::nullopt, .answer = "a", .subjective = "F"});
  paper.AddQuestion({.number = 6, .type = 26, .convention = "a", .answer = "a", .subjective = "F"});
  GradeFillType(paper.grading(), 26);
  EXPECT_EQ(paper.Score(1), "2");
  EXPECT_EQ(paper.Score(2), "0");  // no blank in its flags: nothing, not question 1's score
  EXPECT_EQ(paper.Score(3), "9");  // Null flags: keeps its old score
  EXPECT_EQ(paper.Score(4), "<Null>");
  EXPECT_EQ(paper.Score(5), "<Null>");
  EXPECT_EQ(paper.Score(6), "2");
  const std::string log = paper.Log();
  // Error 94 comes from the Null flags or the Null convention, error 13 from the empty full score.
  EXPECT_NE(log.find("94,\"错误来自KRChoosePing无效使用 Null   试题类型序号26\""),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("13,\"错误来自KRChoosePing类型不匹配   试题类型序号26\""), std::string::npos)
      << log;
}

TEST(GradeFillTypeTest, EncipheredAnswersAndScores) {
  GradingFixture paper({.scores_enciphered = true, .answers_enciphered = true});
  // Blanks are compared by position: "C" and "B" are swapped, so only the first of three is right
  // and 3 points give 1.
  paper.AddQuestion(
      {.number = 1, .type = 28, .full_score = "3", .convention = "A@B@C", .answer = "A@C@B"});
  paper.AddQuestion({.number = 2, .type = 28, .convention = R"(a\@b@c)", .answer = R"(a\@b@c)"});
  paper.AddQuestion({.number = 3, .type = 28, .convention = "a", .answer = std::nullopt});
  GradeFillType(paper.grading(), 28);
  for (int number : {1, 2, 3}) {
    ASSERT_TRUE(paper.StoredScore(number)) << number;
    // The 0 of question 3 has to be enciphered as well, so none of the raw texts may read as a
    // number.
    EXPECT_FALSE(textnum::IsNumeric(*paper.StoredScore(number))) << number;
  }
  EXPECT_EQ(paper.Score(1), "1");
  EXPECT_EQ(paper.Score(2), "2");
  EXPECT_EQ(paper.Score(3), "0");
  EXPECT_EQ(paper.Log(), "");
}

TEST(GradeFillTypeTest, ProportionalScoreIsRoundedThenCut) {
  GradingFixture paper;
  // 1 of 3 blanks of 2 points: 0.6666667, rounded to 0.67, cut to 0.6.
  paper.AddQuestion({.number = 1, .type = 26, .convention = "a@b@c", .answer = "a"});
  // 2 of 7 blanks of 1 point: 0.2857143, rounded to 0.29, cut to 0.2.
  paper.AddQuestion(
      {.number = 2, .type = 26, .full_score = "1", .convention = "a@b@c@d@e@f@g", .answer = "a@b"});
  // The answers list fewer blanks than the conventions; the missing ones are read as empty and are
  // not right, but they still count in the divisor.
  GradeFillType(paper.grading(), 26);
  EXPECT_EQ(paper.Score(1), "0.6");
  EXPECT_EQ(paper.Score(2), "0.2");
}

}  // namespace
}  // namespace pingfen::engine
