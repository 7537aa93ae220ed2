/*
 * Runs the score copy, the level totals and the base-score addition on a fixture database, then
 * checks the stored fields, the returned sums and the log text. Rows go in through plain SQL, so a
 * score is stored exactly as given unless a test passes it through Stored(). Stored() looks at the
 * cipher setting at the moment of the call, so EncipherScores() has to come first. The log and
 * missing_ belong to one test's fixture object and build up over the calls within that test.
 */
#include "engine/statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbengine/testing/test_db.h"
#include "engine/field_cipher_io.h"
#include "engine/testing/grading_fixture.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

// The standard grading database with three question types; the tests write
// score-sheet rows of two levels and the paper rows behind them.
class StatisticsTest : public ::testing::Test {
 protected:
  // LevelTotal goes through these three rows, so a level without score-sheet rows is noted three
  // times. A test that adds a type here changes that count.
  StatisticsTest() : session_(paper_.run()) {
    paper_.AddType(1, "选择题");
    paper_.AddType(26, "填空题");
    paper_.AddType(4, "Windows操作", "winping.exe");
  }

  void Exec(const std::string& sql, const std::vector<db::Value>& params = {}) {
    paper_.grading_db().Execute(sql, params);
  }

  void EncipherScores() { paper_.SetEnciphered(group::kScore, 1); }
  // The text a score is stored as: enciphered when the paper says so.
  db::Value Stored(const std::string& score) { return paper_.Stored(score, CipherMode::kScore); }

  // A score-sheet row without a paper row behind it.
  void AddAccountRow(int question, int type, int level, const db::Value& score) {
    // The level goes into I_Distin. C_StudentID is left out, so it stays Null until a copy stamps
    // it.
    Exec(
        "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, S_GetScore) "
        "values (?, ?, ?, ?)",
        {question, type, level, score});
  }

  db::Value AccountField(int question, const std::string& field) {
    // A column name cannot be bound as a parameter, so it is joined into the text; the question
    // number is bound.
    auto row = paper_.grading_db().Query(
        "select " + field + " from tbl_Account where I_QuestionNo=?", {question});
    // A missing row gives a text and not Null, so an IsNull() check cannot pass merely because the
    // row is absent.
    return row->Eof() ? db::Value("<no row>") : row->Get(field);
  }

  std::string Log() const { return paper_.Log(); }

  // Must stay declared before session_: members are built in this order, and session_ is bound to
  // what paper_.run() returns.
  testing::GradingFixture paper_;
  testing::RunState& session_;
  MissingLevels missing_;
};

TEST_F(StatisticsTest, ScoreSheetCopyCopiesScoresAsStoredAndStampsTheAdmissionNumber) {
  EncipherScores();
  const db::Value enciphered = Stored("2.5");
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_GetScore) values (1, 1, ?)",
       {enciphered});
  // The score-sheet row of this question starts with "old", so the test fails if a Null score is
  // skipped and not copied.
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_GetScore) values (2, 1, NULL)");
  AddAccountRow(1, 1, 1, db::Value("old"));
  AddAccountRow(2, 1, 1, db::Value("old"));
  AddAccountRow(3, 1, 1, db::Value("kept"));  // no paper row
  Exec(
      "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, S_GetScore, C_StudentID) "
      "values (4, 1, 1, 'kept too', 'earlier')");

  ASSERT_TRUE(CopyScoresToScoreSheet(session_.Grading(), session_.context.admission_no));

  EXPECT_EQ(AccountField(1, "S_GetScore"), enciphered);  // not deciphered on the way
  EXPECT_TRUE(AccountField(2, "S_GetScore").IsNull());   // Null copied as Null
  EXPECT_EQ(AccountField(3, "S_GetScore"), db::Value("kept"));
  EXPECT_EQ(AccountField(4, "S_GetScore"), db::Value("kept too"));
  // Question 3 has no paper row and is still expected to get the number: stamping does not depend
  // on a score being copied.
  for (int question : {1, 2, 3}) {
    EXPECT_EQ(AccountField(question, "C_StudentID"), db::Value("2024001")) << question;
  }
  // This row held a student number before the copy, and the test expects it to stay.
  EXPECT_EQ(AccountField(4, "C_StudentID"), db::Value("earlier"));
  EXPECT_EQ(Log(), "");
}

TEST_F(StatisticsTest, ScoreSheetCopyWithoutAdmissionNumberLeavesTheStudentIdAlone) {
  // The fixture sets "2024001"; emptying it must switch off the stamping only, while the score is
  // still copied.
  session_.context.admission_no.clear();
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_GetScore) values (1, 1, '3')");
  AddAccountRow(1, 1, 1, db::Value());
  AddAccountRow(2, 1, 1, db::Value());

  ASSERT_TRUE(CopyScoresToScoreSheet(session_.Grading(), session_.context.admission_no));
  EXPECT_EQ(AccountField(1, "S_GetScore"), db::Value("3"));
  EXPECT_TRUE(AccountField(1, "C_StudentID").IsNull());
  EXPECT_TRUE(AccountField(2, "C_StudentID").IsNull());
}

TEST_F(StatisticsTest, ScoreSheetCopyFailsOnAnEmptyScoreSheet) {
  EXPECT_FALSE(CopyScoresToScoreSheet(session_.Grading(), session_.context.admission_no));
  // Only the code and the start of the message are compared; the description after them is left
  // open.
  EXPECT_NE(Log().find("3021,\"错误来自WriteTongJi"), std::string::npos) << Log();
}

TEST_F(StatisticsTest, ScoreSheetCopyKeepsTheRowsWrittenBeforeAnError) {
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_GetScore) values (1, 1, '3')");
  AddAccountRow(1, 1, 1, db::Value());
  // The Null question number makes the copy fail. The row is added after question 1, whose score
  // is already written by then.
  Exec("insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin) values (NULL, 1, 1)");

  EXPECT_FALSE(CopyScoresToScoreSheet(session_.Grading(), session_.context.admission_no));
  EXPECT_NE(Log().find("错误来自WriteTongJi"), std::string::npos);
  EXPECT_EQ(AccountField(1, "S_GetScore"), db::Value("3"));
}

// The score sheet is written by two statements where its values allow it;
// a question with two paper rows still takes the first one's score.
TEST_F(StatisticsTest, ScoreSheetCopyTakesTheFirstPaperRowOfAQuestion) {
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_GetScore) values (1, 1, '3')");
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_GetScore) values (1, 1, '4')");
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_GetScore) values (2, 1, '5')");
  AddAccountRow(1, 1, 1, db::Value());
  AddAccountRow(2, 1, 1, db::Value());
  AddAccountRow(2, 1, 1, db::Value());  // two score-sheet rows of one question

  ASSERT_TRUE(CopyScoresToScoreSheet(session_.Grading(), session_.context.admission_no));
  EXPECT_EQ(AccountField(1, "S_GetScore"), db::Value("3"));
  // Each row gives "5" joined with "2024001". In SQL, || with a Null gives Null and group_concat
  // skips Nulls, so a row that missed either its score or its stamp would be absent from the list.
  EXPECT_EQ(paper_.grading_db()
                .QueryScalar("select group_concat(S_GetScore || C_StudentID) from tbl_Account "
                             "where I_QuestionNo=2",
                             {})
                ->ToText(),
            "52024001,52024001");
}

TEST_F(StatisticsTest, LevelTypeTotalAddsScoresReadWithTwoDecimals) {
  AddAccountRow(1, 1, 1, db::Value("1.004"));
  AddAccountRow(2, 1, 1, db::Value("2.003"));
  AddAccountRow(3, 1, 2, db::Value("7"));   // other level
  AddAccountRow(4, 26, 1, db::Value("5"));  // other type
  AddAccountRow(5, 1, 1, db::Value());      // not graded: counts 0

  // Each score is cut to two decimals before it is added: 1.00 + 2.00 = 3.00. Adding first would
  // give 3.007.
  EXPECT_FLOAT_EQ(LevelTypeTotal(session_.Grading(), 1, 1, missing_), 3.0f);
  EXPECT_FLOAT_EQ(LevelTypeTotal(session_.Grading(), 1, 2, missing_), 7.0f);
  EXPECT_FLOAT_EQ(LevelTypeTotal(session_.Grading(), 27, 1, missing_),
                  0.0f);  // level there, type not
  // missing_ is not cleared between the calls, so this one check covers all three. Type 27 has no
  // rows, but level 1 has some of other types, and only a level with no rows at all is noted.
  EXPECT_EQ(missing_, "");
  EXPECT_EQ(Log(), "");
}

TEST_F(StatisticsTest, LevelTypeTotalDeciphersEncipheredScores) {
  EncipherScores();
  AddAccountRow(1, 1, 1, Stored("1.5"));
  AddAccountRow(2, 1, 1, Stored("2.25"));
  EXPECT_FLOAT_EQ(LevelTypeTotal(session_.Grading(), 1, 1, missing_), 3.75f);
}

TEST_F(StatisticsTest, LevelTypeTotalStopsAtAScoreThatIsNotANumber) {
  AddAccountRow(1, 1, 1, db::Value("2"));
  AddAccountRow(2, 1, 1, db::Value("abc"));
  AddAccountRow(3, 1, 1, db::Value("4"));

  // The 2 is added, "abc" ends the sum, and the 4 behind it is not reached; skipping the bad score
  // would give 6.
  EXPECT_FLOAT_EQ(LevelTypeTotal(session_.Grading(), 1, 1, missing_), 2.0f);
  // The whole log is compared, so one bad score must give exactly these two lines and nothing
  // else.
  EXPECT_EQ(Log(), "9004,\"出现1评分统计错误\"\r\n9004,\"类型不匹配\"\r\n");
}

TEST_F(StatisticsTest, LevelTotalSumsEveryTypeAndNotesMissingLevels) {
  AddAccountRow(1, 1, 1, db::Value("2"));
  AddAccountRow(2, 26, 1, db::Value("1.5"));
  AddAccountRow(3, 4, 1, db::Value("10"));
  AddAccountRow(4, 4, 2, db::Value("6"));

  // 2 + 1.5 + 10, one row from each type.
  EXPECT_FLOAT_EQ(LevelTotal(session_.Grading(), 1, missing_), 13.5f);
  // Only type 4 has a row here. Types 1 and 26 add 0 and note nothing, because the level itself
  // exists.
  EXPECT_FLOAT_EQ(LevelTotal(session_.Grading(), 2, missing_), 6.0f);
  EXPECT_EQ(missing_, "");
  // No level-3 row: the level's digit once per question type.
  EXPECT_FLOAT_EQ(LevelTotal(session_.Grading(), 3, missing_), 0.0f);
  EXPECT_EQ(missing_, "333");
}

// A level's rows are read once for all types: a score that is not a number
// ends only its own type's sum, and a type number stored as text matches no
// type, as the query of one type and level finds them.
TEST_F(StatisticsTest, LevelTotalKeepsEachTypeApart) {
  AddAccountRow(1, 1, 1, db::Value("2"));
  AddAccountRow(2, 1, 1, db::Value("abc"));
  AddAccountRow(3, 1, 1, db::Value("4"));
  AddAccountRow(4, 26, 1, db::Value("1.5"));
  // Written without AddAccountRow, which takes the type as an int and could not store this text.
  Exec(
      "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, S_GetScore) "
      "values (5, 'four', 1, '8')");

  // Type 1 stops at "abc" with 2, type 26 adds 1.5 and type 4 has no row, giving 3.5. The 8 of the
  // row typed 'four' is left out.
  EXPECT_FLOAT_EQ(LevelTotal(session_.Grading(), 1, missing_), 3.5f);
  EXPECT_EQ(Log(), "9004,\"出现1评分统计错误\"\r\n9004,\"类型不匹配\"\r\n");
  EXPECT_EQ(missing_, "");
}

TEST_F(StatisticsTest, LevelTotalIsZeroWithoutTheTypeTableAndSaysWhy) {
  AddAccountRow(1, 1, 1, db::Value("2"));
  // The score row stays in place, so the 0 comes from the failed read of the types and not from an
  // empty score sheet.
  Exec("drop table tbl_QuestionType");
  EXPECT_FLOAT_EQ(LevelTotal(session_.Grading(), 1, missing_), 0.0f);
  // A 0 that is handed in must not go unexplained.
  EXPECT_NE(Log().find(",\"错误来自LevelTotal"), std::string::npos) << Log();
}

TEST_F(StatisticsTest, AddBaseScoreAddsToTheFirstRowOnly) {
  session_.context.base_score = 5.0f;
  AddAccountRow(1, 1, 1, db::Value("2.5"));
  AddAccountRow(2, 1, 1, db::Value("3"));

  AddBaseScore(session_.Grading(), session_.context.base_score, "tbl_Account");
  // 2.5 + 5 is written back as the text "7.5", without padding zeros.
  EXPECT_EQ(AccountField(1, "S_GetScore"), db::Value("7.5"));
  EXPECT_EQ(AccountField(2, "S_GetScore"), db::Value("3"));
}

TEST_F(StatisticsTest, AddBaseScoreKeepsTheScoreEncipheredAndCountsNullAsZero) {
  EncipherScores();
  session_.context.base_score = 2.5f;
  AddAccountRow(1, 1, 1, db::Value());

  AddBaseScore(session_.Grading(), session_.context.base_score, "tbl_Account");
  const db::Value stored = AccountField(1, "S_GetScore");
  ASSERT_TRUE(stored.IsText());
  // A plain "2.5" would pass for a number, so this shows that the sum was enciphered again before
  // it was stored. The next check deciphers it to 0 + 2.5.
  EXPECT_FALSE(textnum::IsNumeric(stored.ToText()));
  EXPECT_EQ(DecipherField(session_.Grading().cipher, stored.ToText(), CipherMode::kScore), "2.5");
}

}  // namespace
}  // namespace pingfen::engine
