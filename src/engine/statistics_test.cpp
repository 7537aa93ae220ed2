#include "engine/statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbengine/testing/test_db.h"
#include "engine/field_cipher_io.h"
#include "platform/testing/fake_platform.h"
#include "runtime/settings.h"
#include "session/session.h"
#include "textnum/textnum.h"

namespace pingfen {
namespace {

// A grading database with a score sheet of two levels, the paper rows behind
// it and three question types.
class StatisticsTest : public testing::Test {
 protected:
  StatisticsTest() : session_(platform_, settings_) {
    session_.context.ExamineeFolder = platform_.Root() + "/exam/";
    platform_.CreateFolders(session_.context.ExamineeFolder);
    session_.context.AdmissionNo = "2024001";
    session_.GradingDb = db::testing::MakeDatabase(
        platform_.Root() + "/analysis.mdb",
        {"create table tbl_AnalysisPaper (I_QuestionNo INTEGER, I_TypeID INTEGER, S_Score TEXT, "
         "S_GetScore TEXT, M_TopicAns TEXT, M_StudentAnswer TEXT)",
         "create table tbl_Account (I_QuestionNo INTEGER, I_TypeID INTEGER, I_Distin INTEGER, "
         "S_Score TEXT, S_GetScore TEXT, C_StudentID TEXT)",
         "create table tbl_QuestionType (I_TypeID INTEGER, C_TestStyle TEXT, C_PingExe TEXT)",
         "create table tbl_encrypt (c_fieldname TEXT, i_encryptno INTEGER)",
         "insert into tbl_QuestionType values (1, '选择题', NULL)",
         "insert into tbl_QuestionType values (26, '填空题', NULL)",
         "insert into tbl_QuestionType values (4, 'Windows操作', 'winping.exe')"});
  }

  void Exec(const std::string& sql, const std::vector<db::Value>& params = {}) {
    session_.GradingDb->Execute(sql, params);
  }

  void EncipherScores() { Exec("insert into tbl_encrypt values ('s_score', 1)"); }
  // The text a score is stored as: enciphered when the paper says so.
  db::Value Stored(const std::string& score) {
    if (!IsGroupEnciphered(session_, group::kScore)) return db::Value(score);
    return db::Value(EncipherField(session_, score, CipherMode::kScore));
  }

  void AddAccountRow(int question, int type, int level, const db::Value& score) {
    Exec(
        "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, S_GetScore) "
        "values (?, ?, ?, ?)",
        {question, type, level, score});
  }

  db::Value AccountField(int question, const std::string& field) {
    auto row = session_.GradingDb->Query(
        "select " + field + " from tbl_Account where I_QuestionNo=?", {question});
    return row->Eof() ? db::Value("<no row>") : row->Get(field);
  }

  std::string Log() {
    auto bytes = platform_.ReadFile(session_.context.ExamineeFolder + "KRScore.log");
    if (!bytes) return {};
    return textnum::AnsiToUtf8(*bytes, "GB18030").value_or("<not GB18030>");
  }

  FakePlatform platform_;
  Settings settings_;
  Session session_;
  MissingLevels missing_;
};

TEST_F(StatisticsTest, WriteTongJiCopiesScoresAsStoredAndStampsTheAdmissionNumber) {
  EncipherScores();
  const db::Value enciphered = Stored("2.5");
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_GetScore) values (1, 1, ?)",
       {enciphered});
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_GetScore) values (2, 1, NULL)");
  AddAccountRow(1, 1, 1, db::Value("old"));
  AddAccountRow(2, 1, 1, db::Value("old"));
  AddAccountRow(3, 1, 1, db::Value("kept"));  // no paper row
  Exec(
      "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, S_GetScore, C_StudentID) "
      "values (4, 1, 1, 'kept too', 'earlier')");

  ASSERT_TRUE(WriteTongJi(session_));

  EXPECT_EQ(AccountField(1, "S_GetScore"), enciphered);  // not deciphered on the way
  EXPECT_TRUE(AccountField(2, "S_GetScore").IsNull());   // Null copied as Null
  EXPECT_EQ(AccountField(3, "S_GetScore"), db::Value("kept"));
  EXPECT_EQ(AccountField(4, "S_GetScore"), db::Value("kept too"));
  for (int question : {1, 2, 3}) {
    EXPECT_EQ(AccountField(question, "C_StudentID"), db::Value("2024001")) << question;
  }
  EXPECT_EQ(AccountField(4, "C_StudentID"), db::Value("earlier"));
  EXPECT_EQ(Log(), "");
}

TEST_F(StatisticsTest, WriteTongJiWithoutAdmissionNumberLeavesTheStudentIdAlone) {
  session_.context.AdmissionNo.clear();
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_GetScore) values (1, 1, '3')");
  AddAccountRow(1, 1, 1, db::Value());
  AddAccountRow(2, 1, 1, db::Value());

  ASSERT_TRUE(WriteTongJi(session_));
  EXPECT_EQ(AccountField(1, "S_GetScore"), db::Value("3"));
  EXPECT_TRUE(AccountField(1, "C_StudentID").IsNull());
  EXPECT_TRUE(AccountField(2, "C_StudentID").IsNull());
}

TEST_F(StatisticsTest, WriteTongJiFailsOnAnEmptyScoreSheet) {
  EXPECT_FALSE(WriteTongJi(session_));
  EXPECT_NE(Log().find("3021,\"错误来自WriteTongJi"), std::string::npos) << Log();
}

TEST_F(StatisticsTest, WriteTongJiKeepsTheRowsWrittenBeforeAnError) {
  Exec("insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_GetScore) values (1, 1, '3')");
  AddAccountRow(1, 1, 1, db::Value());
  Exec("insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin) values (NULL, 1, 1)");

  EXPECT_FALSE(WriteTongJi(session_));
  EXPECT_NE(Log().find("错误来自WriteTongJi"), std::string::npos);
  EXPECT_EQ(AccountField(1, "S_GetScore"), db::Value("3"));
}

TEST_F(StatisticsTest, LevelTypeTotalAddsScoresReadWithTwoDecimals) {
  AddAccountRow(1, 1, 1, db::Value("1.004"));
  AddAccountRow(2, 1, 1, db::Value("2.003"));
  AddAccountRow(3, 1, 2, db::Value("7"));   // other level
  AddAccountRow(4, 26, 1, db::Value("5"));  // other type
  AddAccountRow(5, 1, 1, db::Value());      // not graded: counts 0

  EXPECT_FLOAT_EQ(LevelTypeTotal(session_, 1, 1, missing_), 3.0f);
  EXPECT_FLOAT_EQ(LevelTypeTotal(session_, 1, 2, missing_), 7.0f);
  EXPECT_FLOAT_EQ(LevelTypeTotal(session_, 27, 1, missing_), 0.0f);  // level there, type not
  EXPECT_EQ(missing_, "");
  EXPECT_EQ(Log(), "");
}

TEST_F(StatisticsTest, LevelTypeTotalDeciphersEncipheredScores) {
  EncipherScores();
  AddAccountRow(1, 1, 1, Stored("1.5"));
  AddAccountRow(2, 1, 1, Stored("2.25"));
  EXPECT_FLOAT_EQ(LevelTypeTotal(session_, 1, 1, missing_), 3.75f);
}

TEST_F(StatisticsTest, LevelTypeTotalStopsAtAScoreThatIsNotANumber) {
  AddAccountRow(1, 1, 1, db::Value("2"));
  AddAccountRow(2, 1, 1, db::Value("abc"));
  AddAccountRow(3, 1, 1, db::Value("4"));

  EXPECT_FLOAT_EQ(LevelTypeTotal(session_, 1, 1, missing_), 2.0f);
  EXPECT_EQ(Log(), "9004,\"出现1评分统计错误\"\r\n9004,\"类型不匹配\"\r\n");
}

TEST_F(StatisticsTest, LevelTotalSumsEveryTypeAndNotesMissingLevels) {
  AddAccountRow(1, 1, 1, db::Value("2"));
  AddAccountRow(2, 26, 1, db::Value("1.5"));
  AddAccountRow(3, 4, 1, db::Value("10"));
  AddAccountRow(4, 4, 2, db::Value("6"));

  EXPECT_FLOAT_EQ(LevelTotal(session_, 1, missing_), 13.5f);
  EXPECT_FLOAT_EQ(LevelTotal(session_, 2, missing_), 6.0f);
  EXPECT_EQ(missing_, "");
  // No level-3 row: the level's digit once per question type.
  EXPECT_FLOAT_EQ(LevelTotal(session_, 3, missing_), 0.0f);
  EXPECT_EQ(missing_, "333");
}

TEST_F(StatisticsTest, LevelTotalIsZeroWithoutTheTypeTable) {
  AddAccountRow(1, 1, 1, db::Value("2"));
  Exec("drop table tbl_QuestionType");
  EXPECT_FLOAT_EQ(LevelTotal(session_, 1, missing_), 0.0f);
}

TEST_F(StatisticsTest, AddBaseScoreAddsToTheFirstRowOnly) {
  session_.context.BaseScore = 5.0f;
  AddAccountRow(1, 1, 1, db::Value("2.5"));
  AddAccountRow(2, 1, 1, db::Value("3"));

  AddBaseScore(session_, "tbl_Account");
  EXPECT_EQ(AccountField(1, "S_GetScore"), db::Value("7.5"));
  EXPECT_EQ(AccountField(2, "S_GetScore"), db::Value("3"));
}

TEST_F(StatisticsTest, AddBaseScoreKeepsTheScoreEncipheredAndCountsNullAsZero) {
  EncipherScores();
  session_.context.BaseScore = 2.5f;
  AddAccountRow(1, 1, 1, db::Value());

  AddBaseScore(session_, "tbl_Account");
  const db::Value stored = AccountField(1, "S_GetScore");
  ASSERT_TRUE(stored.IsText());
  EXPECT_FALSE(textnum::IsNumeric(stored.ToText()));
  EXPECT_EQ(DecipherField(session_, stored.ToText(), CipherMode::kScore), "2.5");
}

}  // namespace
}  // namespace pingfen
