/*
 * Checks choice and true/false scoring on three levels: letter counts on plain strings,
 * ScoreChoice on bitmask texts, and GradeChoiceType on a grading database. The database tests add
 * rows to a fixture, grade one question type, then read back the scores and the log. Every test
 * builds its own comparison or fixture, so none depends on another having run. An empty log is
 * often part of the check, since a row that fails is logged and skipped instead of stopping the
 * run.
 */
#include <gtest/gtest.h>

#include "engine/graders.h"
#include "engine/objective_comparison.h"
#include "engine/testing/grading_fixture.h"

namespace pingfen::engine {
namespace {

using testing::FixtureOptions;
using testing::GradingFixture;

// Both counts walk the answer's letters, so a correct option the examinee left out is counted by
// neither: "AB" against an empty answer has no wrong letter. ScoreChoice notices omissions only
// through a right count below the number of correct options.
TEST(RightWrongNumTest, CountsAnswerLettersInAndOutOfTheStandard) {
  EXPECT_EQ(ObjectiveComparison::GetRightNum("AC", "AB"), 1);
  EXPECT_EQ(ObjectiveComparison::GetWrongNum("AC", "AB"), 1);
  EXPECT_EQ(ObjectiveComparison::GetRightNum("ABC", "ABCD"), 3);
  EXPECT_EQ(ObjectiveComparison::GetWrongNum("ABC", "ABCD"), 1);
  EXPECT_EQ(ObjectiveComparison::GetRightNum("", "A"), 0);
  EXPECT_EQ(ObjectiveComparison::GetWrongNum("AB", ""), 0);
}

// Standard and answer are bitmask texts with A as the lowest bit: 5 is 1 + 4, options A and C.
// Rule 1 is all or nothing, 2 is proportional, 3 is half credit.
struct ChoiceCase {
  const char* standard;
  const char* answer;
  std::int16_t rule;
  float full;
  float expected;
};

class ScoreChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ScoreChoiceTest, ScoresByRule) {
  const ChoiceCase& c = GetParam();
  ObjectiveComparison compare;
  // No case expects -99, so a rule that forgot to set the score would fail here.
  float score = -99.0f;
  ASSERT_TRUE(compare.ScoreChoice(c.standard, c.answer, c.rule, c.full, score));
  EXPECT_FLOAT_EQ(score, c.expected);
}

// Rule 1 compares the texts and the other two compare option letters, hence "3" against "03"
// scores 0 under rule 1 and the full 3 under rules 2 and 3. For 7 against 1 with 2 points, rule 2
// gives 2 * 1 / 3 = 0.666, cut to 0.66, while rule 3 gives nothing because one right option is
// below 3 / 2. For 15 against 7 with 4 points, rule 2 gives 4 * 3 / 4 = 3.
INSTANTIATE_TEST_SUITE_P(Rules, ScoreChoiceTest,
                         ::testing::Values(
                             // AC against A
                             ChoiceCase{"5", "1", 1, 2, 0}, ChoiceCase{"5", "1", 2, 2, 1},
                             ChoiceCase{"5", "1", 3, 2, 1},
                             // ABC against A: a third cut to two decimals; under half the options
                             ChoiceCase{"7", "1", 2, 2, 0.66f}, ChoiceCase{"7", "1", 3, 2, 0},
                             // ABC against ABCD: one wrong option
                             ChoiceCase{"7", "15", 1, 2, 0}, ChoiceCase{"7", "15", 2, 2, 0},
                             ChoiceCase{"7", "15", 3, 2, 0},
                             // the texts differ but the options are the same
                             ChoiceCase{"3", "03", 1, 3, 0}, ChoiceCase{"3", "03", 2, 3, 3},
                             ChoiceCase{"3", "03", 3, 3, 3},
                             // ABCD: two of four is half of the options, three is more
                             ChoiceCase{"15", "3", 3, 4, 2}, ChoiceCase{"15", "7", 3, 4, 2},
                             ChoiceCase{"15", "7", 2, 4, 3}, ChoiceCase{"15", "15", 3, 4, 4},
                             // nothing chosen
                             ChoiceCase{"5", "0", 2, 2, 0}, ChoiceCase{"5", "", 2, 2, 0},
                             ChoiceCase{"5", "", 3, 2, 0},
                             // true/false
                             ChoiceCase{"-1", "-1", 1, 2, 2}, ChoiceCase{"-1", "", 1, 2, 0},
                             ChoiceCase{"0", "0", 1, 2, 2}, ChoiceCase{"0", "-1", 1, 2, 0}));

// An unknown rule is not an error: the call returns true and leaves the caller's score alone, even
// for a perfect answer. The caller must therefore set the score beforehand.
TEST(ScoreChoiceErrorTest, UnknownRuleLeavesTheScore) {
  ObjectiveComparison compare;
  float score = 1.5f;
  EXPECT_TRUE(compare.ScoreChoice("5", "5", 7, 2, score));
  EXPECT_EQ(score, 1.5f);
}

// Either side can overflow, and both are converted before the rule is looked at, so the score is
// untouched when the call returns false. The error is kept in LastError instead of being thrown.
TEST(ScoreChoiceErrorTest, BitmaskBeyondSixteenBitsIsAnError) {
  for (const auto& [standard, answer] : {std::pair{"40000", "1"}, std::pair{"1", "99999"}}) {
    ObjectiveComparison compare;
    float score = 1.5f;
    EXPECT_FALSE(compare.ScoreChoice(standard, answer, 1, 2, score)) << standard << answer;
    EXPECT_EQ(score, 1.5f);
    ASSERT_TRUE(compare.LastError());
    EXPECT_EQ(compare.LastError()->number(), textnum::err::kOverflow);
  }
  // 32767 is the largest signed 16-bit value and must still convert, so the limit is inclusive.
  ObjectiveComparison compare;
  float score = 0;
  EXPECT_TRUE(compare.ScoreChoice("32767", "32767", 1, 2, score));
  EXPECT_FALSE(compare.LastError());
}

// --- GradeChoiceType over a grading database -------------------------------------

struct RuleCase {
  db::Value stored_rule;  // tbl_paper.I_MoreChoiceScore
  // When false, the fixture gets no rule at all and stored_rule is ignored.
  bool has_row;
  const char* score_ac_against_a;  // standard 5, answer 1, full 2
};

class ChoiceRuleTest : public ::testing::TestWithParam<RuleCase> {};

// Question 2 is fully right and earns 2 under every rule, so question 1 alone shows which rule was
// used. The empty log shows that a 0, a Null or an absent row falls back to all or nothing without
// counting as an error.
TEST_P(ChoiceRuleTest, RuleComesFromTheQuestionBank) {
  const RuleCase& c = GetParam();
  GradingFixture paper;
  paper.SetMoreChoiceRule(c.has_row ? std::optional<db::Value>(c.stored_rule) : std::nullopt);
  paper.AddQuestion({.number = 1, .type = 11, .convention = "5", .answer = "1"});
  paper.AddQuestion({.number = 2, .type = 11, .convention = "5", .answer = "5"});
  GradeChoiceType(paper.grading(), 11);
  EXPECT_EQ(paper.Score(1), c.score_ac_against_a);
  EXPECT_EQ(paper.Score(2), "2");
  EXPECT_EQ(paper.Log(), "");
}

// Rules 2 and 3 both give 1 for one right option of two: 2 * 1 / 2 under rule 2, and half of 2
// under rule 3, since 1 is not below 2 / 2. The last three cases fall back to all or nothing and
// give 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, ChoiceRuleTest,
    ::testing::Values(RuleCase{db::Value(1), true, "0"}, RuleCase{db::Value(2), true, "1"},
                      RuleCase{db::Value(3), true, "1"}, RuleCase{db::Value(0), true, "0"},
                      RuleCase{db::Value(), true, "0"}, RuleCase{db::Value(), false, "0"}));

TEST(GradeChoiceTypeTest, WritesFinishedScoreTextOfEveryQuestion) {
  GradingFixture paper({.more_choice_rule = 2});
  paper.AddQuestion({.number = 1, .type = 1, .convention = "7", .answer = "1"});
  paper.AddQuestion({.number = 2, .type = 1, .full_score = "3", .convention = "4", .answer = "4"});
  // A Null answer is read as empty text, so the row is graded and gets a written 0; a Null
  // convention would be an error instead.
  paper.AddQuestion({.number = 3, .type = 1, .convention = "4", .answer = std::nullopt});
  paper.AddQuestion({.number = 4, .type = 11, .convention = "4", .answer = "4"});
  GradeChoiceType(paper.grading(), 1);
  EXPECT_EQ(paper.Score(1), "0.6");  // 0.66 cut down to one decimal
  EXPECT_EQ(paper.Score(2), "3");
  EXPECT_EQ(paper.Score(3), "0");
  EXPECT_EQ(paper.Score(4), "<Null>");  // another type
}

TEST(GradeChoiceTypeTest, OddTenthsCutToHalfPoints) {
  GradingFixture paper({.more_choice_rule = 2});
  paper.run().odd_tenths = true;
  paper.AddQuestion({.number = 1, .type = 1, .convention = "7", .answer = "1"});
  paper.AddQuestion(
      {.number = 2, .type = 1, .full_score = "2.7", .convention = "1", .answer = "1"});
  GradeChoiceType(paper.grading(), 1);
  EXPECT_EQ(paper.Score(1), "0.5");
  EXPECT_EQ(paper.Score(2), "2.5");
}

// The bank holds rule 2, but true/false questions must not use it. Question 2 depends on this: "0"
// names no option, so the proportional rule would find nothing right and give 0, whereas equal
// texts earn the full 2.
TEST(GradeChoiceTypeTest, TrueFalseIsAllOrNothingAndDeciphersAnswersThatAreNotNumbers) {
  GradingFixture paper({.more_choice_rule = 2});
  // Answers enciphered although tbl_encrypt says the group is plain.
  auto enciphered = [&](const char* text) {
    // The mode must be the one PlainTrueFalse deciphers with, or the grader would not get the text
    // back.
    return EncipherField(paper.grading().cipher, text, CipherMode::kAnswer);
  };
  paper.AddQuestion({.number = 1, .type = 27, .convention = enciphered("-1"), .answer = "-1"});
  paper.AddQuestion({.number = 2, .type = 27, .convention = "0", .answer = enciphered("0")});
  paper.AddQuestion({.number = 3, .type = 27, .convention = "-1", .answer = ""});
  paper.AddQuestion({.number = 4, .type = 27, .convention = "-1", .answer = std::nullopt});
  paper.AddQuestion({.number = 5, .type = 27, .convention = "-1", .answer = "0"});
  GradeChoiceType(paper.grading(), 27);
  EXPECT_EQ(paper.Score(1), "2");
  EXPECT_EQ(paper.Score(2), "2");
  EXPECT_EQ(paper.Score(3), "0");
  EXPECT_EQ(paper.Score(4), "0");
  EXPECT_EQ(paper.Score(5), "0");
  EXPECT_EQ(paper.Log(), "");
}

// Rows are given in plain text and Score reads back plain text, while StoredScore shows what the
// table really holds. Question 1 chooses two of four options under rule 3 and so gets half of 4.
TEST(GradeChoiceTypeTest, EncipheredGroupsAreReadAndWrittenEnciphered) {
  GradingFixture paper(
      {.scores_enciphered = true, .answers_enciphered = true, .more_choice_rule = 3});
  paper.AddQuestion({.number = 1, .type = 1, .full_score = "4", .convention = "15", .answer = "3"});
  paper.AddQuestion({.number = 2, .type = 27, .convention = "-1", .answer = "-1"});
  paper.AddQuestion({.number = 3, .type = 27, .convention = "-1", .answer = std::nullopt});
  GradeChoiceType(paper.grading(), 1);
  GradeChoiceType(paper.grading(), 27);
  for (int number : {1, 2, 3}) {
    // Asserted first because the next line dereferences the stored score, which is absent if the
    // row was never written.
    ASSERT_TRUE(paper.StoredScore(number)) << number;
    EXPECT_FALSE(textnum::IsNumeric(*paper.StoredScore(number))) << number;
  }
  EXPECT_EQ(paper.Score(1), "2");
  EXPECT_EQ(paper.Score(2), "2");
  EXPECT_EQ(paper.Score(3), "0");
  EXPECT_EQ(paper.Log(), "");
}

// The good row comes last, so its 2 proves that the loop went on after each failure. Log entries
// carry the question type and not the question number, so one search is satisfied by whichever row
// wrote that error.
TEST(GradeChoiceTypeTest, BadRowsAreLoggedAndTheOthersStillGraded) {
  GradingFixture paper;
  paper.AddQuestion(
      {.number = 1, .type = 1, .convention = std::nullopt, .answer = "1", .score = "7"});
  paper.AddQuestion(
      {.number = 2, .type = 1, .full_score = std::nullopt, .convention = "1", .answer = "1"});
  paper.AddQuestion(
      {.number = 3, .type = 1, .full_score = "zwei", .convention = "1", .answer = "1"});
  // ScoreChoice only returns false for this standard; GradeChoiceRow then converts it again so
  // that the overflow is thrown before any score is written.
  paper.AddQuestion({.number = 4, .type = 1, .convention = "40000", .answer = "1"});
  paper.AddQuestion({.number = 5, .type = 1, .convention = "1", .answer = "1"});
  GradeChoiceType(paper.grading(), 1);
  EXPECT_EQ(paper.Score(1), "7");  // keeps its old score
  EXPECT_EQ(paper.Score(2), "<Null>");
  EXPECT_EQ(paper.Score(3), "<Null>");
  EXPECT_EQ(paper.Score(4), "<Null>");
  EXPECT_EQ(paper.Score(5), "2");
  const std::string log = paper.Log();
  EXPECT_NE(log.find("94,\"错误来自KRChoosePing无效使用 Null   试题类型序号1\""), std::string::npos)
      << log;
  EXPECT_NE(log.find("13,\"错误来自KRChoosePing类型不匹配   试题类型序号1\""), std::string::npos)
      << log;
  EXPECT_NE(log.find("6,\"错误来自KRChoosePing溢出   试题类型序号1\""), std::string::npos) << log;
}

// An overflowing answer is the examinee's, not the paper's, so it earns a written 0 and no log
// entry. The rule makes no difference because the conversion fails before the rule is applied. Row
// 2 follows a row that scored 2 through the same comparison object, which shows that the score
// starts from 0 for each row.
TEST(GradeChoiceTypeTest, AnswerBeyondSixteenBitsIsWrittenWithTheHeldScore) {
  for (std::int16_t rule : {1, 2, 3}) {
    GradingFixture paper({.more_choice_rule = rule});
    paper.AddQuestion({.number = 1, .type = 1, .convention = "5", .answer = "5"});
    paper.AddQuestion({.number = 2, .type = 1, .convention = "5", .answer = "99999", .score = "7"});
    // The lower limit counts too: -40000 is below -32768.
    paper.AddQuestion({.number = 3, .type = 1, .convention = "1", .answer = "-40000"});
    paper.AddQuestion({.number = 4, .type = 1, .convention = "1", .answer = "1"});
    GradeChoiceType(paper.grading(), 1);
    EXPECT_EQ(paper.Score(1), "2") << rule;
    EXPECT_EQ(paper.Score(2), "0") << rule;  // neither the old 7 nor question 1's 2
    EXPECT_EQ(paper.Score(3), "0") << rule;
    EXPECT_EQ(paper.Score(4), "2") << rule;
    EXPECT_EQ(paper.Log(), "") << rule;
  }
}

// 1e38 is still within the range of a single, about 3.4e38, yet it ends as a logged overflow. Both
// huge rows come before the ordinary one, which must still be graded.
TEST(GradeChoiceTypeTest, HugeFullScoresNeverCostTheOtherRows) {
  GradingFixture paper;
  paper.AddQuestion(
      {.number = 1, .type = 1, .full_score = "1e15", .convention = "1", .answer = "1"});
  paper.AddQuestion(
      {.number = 2, .type = 1, .full_score = "1e38", .convention = "1", .answer = "1"});
  paper.AddQuestion({.number = 3, .type = 1, .convention = "1", .answer = "1"});
  GradeChoiceType(paper.grading(), 1);
  EXPECT_EQ(paper.Score(1), "999999986991104");  // the single nearest 1e15
  EXPECT_EQ(paper.Score(2), "<Null>");           // too large for a score: logged, left alone
  EXPECT_EQ(paper.Score(3), "2");
  EXPECT_NE(paper.Log().find("6,\"错误来自KRChoosePing溢出   试题类型序号1\""), std::string::npos)
      << paper.Log();
}

// Unlike an absent rule, a bank that cannot be opened is logged. The error is caught inside
// ReadMoreChoiceRule, so grading goes on with all or nothing. Type 11 is needed here because
// true/false never opens the bank.
TEST(GradeChoiceTypeTest, MissingQuestionBankCountsAsAllOrNothing) {
  GradingFixture paper({.question_bank = false});
  paper.AddQuestion({.number = 1, .type = 11, .convention = "5", .answer = "1"});
  paper.AddQuestion({.number = 2, .type = 11, .convention = "5", .answer = "5"});
  GradeChoiceType(paper.grading(), 11);
  EXPECT_EQ(paper.Score(1), "0");
  EXPECT_EQ(paper.Score(2), "2");
  EXPECT_NE(paper.Log().find("错误来自KRChoosePing"), std::string::npos);
}

// Opening the rows fails before any row is reached, so the outer handler in GradeChoiceType has to
// log the error and keep it from leaving the function.
TEST(GradeChoiceTypeTest, MissingPaperTableIsLogged) {
  GradingFixture paper;
  paper.grading_db().Execute("drop table tbl_AnalysisPaper");
  GradeChoiceType(paper.grading(), 1);
  EXPECT_NE(paper.Log().find("错误来自KRChoosePing"), std::string::npos);
}

// Without a database the grader must log error 424 and return normally. The fill grader is called
// on the same empty context, where the call has to come back without throwing.
TEST(GradeChoiceTypeTest, NoGradingDatabaseIsLogged) {
  GradingFixture paper;
  paper.run().grading_db.reset();
  GradeChoiceType(paper.grading(), 1);
  GradeFillType(paper.grading(), 26);
  EXPECT_NE(paper.Log().find("424,\"错误来自KRChoosePing"), std::string::npos) << paper.Log();
}

}  // namespace
}  // namespace pingfen::engine
