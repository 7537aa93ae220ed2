/*
 * Checks the typing rules at two levels. The parsing and scoring functions are called directly
 * with literal conventions and counts, including the error numbers they throw. GradeTypingTypeTest
 * then runs GradeTypingType on a grading database with result files in the examinee folder, and
 * looks at both the stored score and the log, because a failure there shows up as a log line and
 * an unchanged score instead of an exception.
 */
#include "engine/typing_grader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "dbengine/testing/test_db.h"
#include "engine/field_cipher_io.h"
#include "engine/graders.h"
#include "engine/testing/grading_fixture.h"
#include "textnum/error.h"
#include "textnum/testing/error_number.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

// A convention that doesn't parse fails the test without stopping it; the all-zero default is
// returned so that the caller still has a value to work with.
TypingConvention Convention(std::string_view text) {
  std::optional<TypingConvention> parsed = ParseTypingConvention(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(TypingConvention{});
}

// The convention stays in text form, so each case passes through ParseTypingConvention as well as
// TypingScore.
struct ScoreCase {
  const char* convention;
  std::int16_t type;
  std::int16_t typed;
  float full_score;
  float expected;
};

class TypingScoreTest : public ::testing::TestWithParam<ScoreCase> {};

// Exact float comparison works here because TypingScore returns a whole number or the full score
// itself, and the full scores used are whole.
TEST_P(TypingScoreTest, GivesTheScoreOfTheRule) {
  const ScoreCase& c = GetParam();
  EXPECT_EQ(TypingScore(Convention(c.convention), c.type, c.typed, c.full_score), c.expected)
      << c.convention << " type " << c.type << " N=" << c.typed;
}

// Worked case "100,200,10,2" with 185 typed at full score 20: 15 are missed, 15 * 2 / 10 = 3
// points go for whole groups, and 2 more for the incomplete one. Type 2 gives 95 * 20 / 100 = 19;
// type 12 gives 97 * 20 / 100 - 2 = 17.4, so 17. The case "1,1,1,0" with nothing typed shows why
// the check for one character or fewer comes first: the deduction rule alone would give it the
// full 10 points.
INSTANTIATE_TEST_SUITE_P(
    Deduction, TypingScoreTest,
    ::testing::Values(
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

// At 120 characters the ratio equals R and earns nothing; one character more earns 7 of 10, as
// there is no gradual start below the threshold.
INSTANTIATE_TEST_SUITE_P(
    Ratio, TypingScoreTest,
    ::testing::Values(ScoreCase{"100,200,10,1,0.6", 2, 120, 10, 0},   // not above R
                      ScoreCase{"100,200,10,1,0.6", 2, 121, 10, 7},   // Int(6.05) + 1
                      ScoreCase{"100,200,10,1,0.6", 12, 121, 10, 7},  // same for every type
                      ScoreCase{"100,200,10,1,0.6", 2, 200, 10, 10},  // 11 capped at S
                      ScoreCase{"100,200,10,1,0.6", 2, 400, 10, 10},  // never above S
                      ScoreCase{"100,200,10,1,0.6", 2, 1, 10, 0},
                      // R of 0 or below selects the deduction rule.
                      ScoreCase{"100,200,10,1,0", 12, 175, 10, 9},
                      ScoreCase{"100,200,10,1,-1", 12, 175, 10, 9}));

// The counts are all above 1, since a lower one would return 0 before reaching any of these
// checks.
TEST(TypingScore, ZeroDivisorsAndOverflowAreErrors) {
  EXPECT_EQ(
      textnum::testing::ErrorNumberOf([] { TypingScore(Convention("100,200,0,1"), 2, 150, 10); }),
      textnum::err::kDivisionByZero);
  EXPECT_EQ(
      textnum::testing::ErrorNumberOf([] { TypingScore(Convention("0,200,10,1"), 2, 150, 10); }),
      textnum::err::kDivisionByZero);
  // T is a divisor in the ratio rule only, so this convention needs its fifth field to reach the
  // error.
  EXPECT_EQ(textnum::testing::ErrorNumberOf(
                [] { TypingScore(Convention("100,0,10,1,0.5"), 2, 150, 10); }),
            textnum::err::kDivisionByZero);
  // T - N beyond 16 bits, and a score beyond 16 bits.
  EXPECT_EQ(textnum::testing::ErrorNumberOf(
                [] { TypingScore(Convention("100,-30000,10,1"), 2, 5000, 10); }),
            textnum::err::kOverflow);
  // No characters are deducted for here, so the score is the full 40000, above the 16-bit limit of
  // 32767.
  EXPECT_EQ(
      textnum::testing::ErrorNumberOf([] { TypingScore(Convention("1,200,10,0"), 2, 190, 40000); }),
      textnum::err::kOverflow);
}

// Blanks around the fields are accepted, and only T and G are rounded to integers; D keeps its
// 1.5.
TEST(ParseTypingConvention, ReadsTheFields) {
  const TypingConvention c = Convention(" 100 , 200.5 , 10 , 1.5 , 0.6 ");
  EXPECT_EQ(c.full_marks, 100.0f);
  EXPECT_EQ(c.text_length, 200);  // halves to even
  EXPECT_EQ(c.group_size, 10);
  EXPECT_EQ(c.group_deduction, 1.5f);
  ASSERT_TRUE(c.min_ratio.has_value());
  EXPECT_EQ(*c.min_ratio, 0.6f);

  EXPECT_FALSE(Convention("100,200,10,1").min_ratio.has_value());
  // A trailing comma makes a fifth field that is empty, which must not be read as a number.
  EXPECT_FALSE(Convention("100,200,10,1,").min_ratio.has_value());
}

// Too few fields give nullopt, which the grader logs under a code of its own, whereas a bad field
// throws. The optional fifth field is held to the same standard once it has text.
TEST(ParseTypingConvention, RejectsShortAndNonNumericConventions) {
  EXPECT_FALSE(ParseTypingConvention("100,200,10").has_value());
  EXPECT_FALSE(ParseTypingConvention("100").has_value());
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { ParseTypingConvention("100,abc,10,1"); }),
            textnum::err::kTypeMismatch);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { ParseTypingConvention("100,200,10,1,x"); }),
            textnum::err::kTypeMismatch);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { ParseTypingConvention("100,40000,10,1"); }),
            textnum::err::kOverflow);
}

// Only the first item counts: a comma or line end closes it, and whatever follows is ignored. A
// leading comma means an empty item, hence 0. A negative count is passed on as it stands, and
// TypingScore turns it into 0.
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

// A file of blanks has no item at all, unlike ",5", whose first item is empty and reads as 0. In
// "12abc" the leading digits are not accepted on their own.
TEST(ReadTypedCount, EmptyOrBadFilesAreErrors) {
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { ReadTypedCount(""); }),
            textnum::err::kInputPastEndOfFile);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { ReadTypedCount(" \r\n"); }),
            textnum::err::kInputPastEndOfFile);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { ReadTypedCount("abc\r\n"); }),
            textnum::err::kTypeMismatch);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { ReadTypedCount("12abc"); }),
            textnum::err::kTypeMismatch);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([] { ReadTypedCount("40000"); }),
            textnum::err::kOverflow);
}

TEST(TypingResultFile, NamesTheFileOfEachTypingType) {
  EXPECT_EQ(TypingResultFile(2), "engl000.log");
  EXPECT_EQ(TypingResultFile(3), "chin000.log");
  EXPECT_EQ(TypingResultFile(12), "type000.log");
  EXPECT_EQ(TypingResultFile(1), "");
}

// GradeTypingType on a grading database: the result file in the examinee folder,
// the convention and full score in the paper table.
class GradeTypingTypeTest : public ::testing::Test {
 protected:
  GradeTypingTypeTest() : session_(paper_.run()) {}

  // A paper row with the score "old" before grading.
  void AddQuestion(int question, int type, const db::Value& full_score,
                   const db::Value& convention) {
    // The score 'old' is no number, so a row that was left alone can't be mistaken for one graded
    // 0.
    paper_.grading_db().Execute(
        "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score, M_TopicAns, S_GetScore) "
        "values (?, ?, ?, ?, 'old')",
        {question, type, full_score, convention});
  }
  void WriteResult(const std::string& name, const std::string& text) {
    ASSERT_TRUE(paper_.platform().WriteFile(session_.context.examinee_folder + name, text));
  }
  // A missing value becomes "<Null>", which differs from every score the tests expect.
  std::string Score(int question) { return paper_.StoredScore(question).value_or("<Null>"); }
  std::string Log() const { return paper_.Log(); }

  // Must stay declared before session_, which the constructor binds to the run inside it; members
  // are initialised in declaration order.
  testing::GradingFixture paper_;
  testing::RunState& session_;
};

// Both files hold the count 175, and questions 1 and 3 have the same convention. Type 12 gives 9
// and type 2 gives 10, so the scores also show that the type reached the scoring rule.
TEST_F(GradeTypingTypeTest, GradesTheFirstQuestionOfTheTypeFromItsResultFile) {
  AddQuestion(1, 12, "10", "100,200,10,1");
  AddQuestion(2, 12, "10", "100,200,10,1");
  AddQuestion(3, 2, "10", "100,200,10,1");
  WriteResult("type000.log", "175,3\r\n");
  WriteResult("engl000.log", "175\r\n");

  GradeTypingType(session_.Grading(), 12);
  EXPECT_EQ(Score(1), "9");
  EXPECT_EQ(Score(2), "old");  // only the first question of a type
  EXPECT_EQ(Score(3), "old");  // another type
  GradeTypingType(session_.Grading(), 2);
  EXPECT_EQ(Score(3), "10");
  EXPECT_EQ(Log(), "");
}

// The three types get different conventions or rules, so the expected scores 10, 19 and 9 also
// show that each type picked up its own file.
TEST_F(GradeTypingTypeTest, ResultFileIsFoundWhateverItsLetterCase) {
  AddQuestion(1, 2, "10", "100,200,10,1");
  AddQuestion(2, 3, "20", "100,200,10,2");
  AddQuestion(3, 12, "10", "100,200,10,1");
  WriteResult("ENGL000.LOG", "175");
  WriteResult("Chin000.Log", "185");
  WriteResult("type000.LOG", "175,3");
  for (std::int16_t type : {2, 3, 12}) GradeTypingType(session_.Grading(), type);
  EXPECT_EQ(Score(1), "10");
  EXPECT_EQ(Score(2), "19");
  EXPECT_EQ(Score(3), "9");
  EXPECT_EQ(Log(), "");
}

// Question 1 has a convention but no file. Questions 2 and 3 have files but a Null and an empty
// convention. All of them are graded 0 in place of "old", with nothing logged.
TEST_F(GradeTypingTypeTest, MissingResultFileOrConventionGivesZero) {
  AddQuestion(1, 2, "10", "100,200,10,1");
  AddQuestion(2, 3, "10", db::Value());
  AddQuestion(3, 12, "10", "");
  WriteResult("chin000.log", "190");
  WriteResult("type000.log", "190");
  for (std::int16_t type : {2, 3, 12}) GradeTypingType(session_.Grading(), type);
  EXPECT_EQ(Score(1), "0");
  EXPECT_EQ(Score(2), "0");
  EXPECT_EQ(Score(3), "0");
  EXPECT_EQ(Log(), "");
}

// The result file is present, so the short convention is the only thing wrong. It is reported
// through the score log and not as an exception, and the return comes before the score is written.
TEST_F(GradeTypingTypeTest, ShortConventionLogs9000AndKeepsTheScore) {
  AddQuestion(1, 2, "10", "100,200,10");
  WriteResult("engl000.log", "190");
  GradeTypingType(session_.Grading(), 2);
  EXPECT_EQ(Score(1), "old");
  EXPECT_EQ(Log(), "9000,\"打字题评分约定不对!\"\r\n");
}

TEST_F(GradeTypingTypeTest, UnreadableInputIsLoggedAndWritesNoScore) {
  struct Case {
    const char* result_file;  // nullptr: none
    const char* full_score;   // nullptr: Null
    const char* convention;
    int error;
  };
  // Each case spoils one input and leaves the others good, so the logged error number can be
  // traced to that input.
  const Case cases[] = {
      {"", "10", "100,200,10,1", textnum::err::kInputPastEndOfFile},
      {"\r\n", "10", "100,200,10,1", textnum::err::kInputPastEndOfFile},
      {"many", "10", "100,200,10,1", textnum::err::kTypeMismatch},
      {"99999", "10", "100,200,10,1", textnum::err::kOverflow},
      {"180", nullptr, "100,200,10,1", textnum::err::kInvalidUseOfNull},
      {"180", "ten", "100,200,10,1", textnum::err::kTypeMismatch},
      {"180", "10", "0,200,10,1", textnum::err::kDivisionByZero},
      {"180", "10", "100,200,x,1", textnum::err::kTypeMismatch},
  };
  for (const Case& c : cases) {
    // Ignoring errors on purpose: a fresh start; absent after the first case.
    (void)paper_.platform().RemoveFile(session_.context.examinee_folder + "KRScore.log");
    // The old row has to go, because question 1 is added again with the score "old" for each case.
    paper_.grading_db().Execute("delete from tbl_AnalysisPaper");
    AddQuestion(1, 2, c.full_score ? db::Value(c.full_score) : db::Value(), c.convention);
    WriteResult("engl000.log", c.result_file);

    GradeTypingType(session_.Grading(), 2);
    EXPECT_EQ(Score(1), "old") << c.result_file << " / " << c.convention;
    // rfind with position 0 is a prefix test: the log must begin with the error number and the
    // source text, while the description after them is left open.
    EXPECT_EQ(Log().rfind(std::to_string(c.error) + ",\"错误来自pingEtype", 0), 0u)
        << c.result_file << " / " << c.convention << ": " << Log();
  }
}

TEST_F(GradeTypingTypeTest, EncipheredFieldsAreDecipheredAndTheScoreEnciphered) {
  for (std::string_view group_name : {group::kScore, group::kAnswer}) {
    paper_.SetEnciphered(group_name, 1);
  }
  // Each field is enciphered in the mode of its own group: the full score as a score, the
  // convention as an answer.
  AddQuestion(1, 3, EncipherField(session_.Grading().cipher, "20", CipherMode::kScore),
              EncipherField(session_.Grading().cipher, "100,200,10,2", CipherMode::kAnswer));
  WriteResult("chin000.log", "185");
  GradeTypingType(session_.Grading(), 3);
  const std::string stored = Score(1);
  // A numeric text here would mean the score was stored in plain form. Deciphered it must be 19,
  // as for the same convention and count in plain fields.
  EXPECT_FALSE(textnum::IsNumeric(stored));
  EXPECT_EQ(DecipherField(session_.Grading().cipher, stored, CipherMode::kScore), "19");
  EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace pingfen::engine
