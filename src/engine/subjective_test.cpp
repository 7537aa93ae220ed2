#include "engine/subjective.h"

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

class DealSubjectiveTkTest : public testing::Test {
 protected:
  DealSubjectiveTkTest() : session_(platform_, settings_) {
    session_.context.ExamineeFolder = platform_.Root() + "/exam/";
    platform_.CreateFolders(session_.context.ExamineeFolder);
    session_.GradingDb = db::testing::MakeDatabase(
        platform_.Root() + "/analysis.mdb",
        {"create table tbl_AnalysisPaper (I_QuestionNo INTEGER, I_TypeID INTEGER, S_Score TEXT, "
         "S_GetScore TEXT, M_TopicAns TEXT, M_StudentAnswer TEXT)",
         "create table tbl_encrypt (c_fieldname TEXT, i_encryptno INTEGER)"});
  }

  void AddQuestion(int question, const db::Value& convention) {
    session_.GradingDb->Execute(
        "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score, M_TopicAns) "
        "values (?, 26, '4', ?)",
        {question, convention});
  }

  db::Value Mark(int question) {
    auto row = session_.GradingDb->Query(
        "select S_SubjectiveGetScore from tbl_AnalysisPaper where I_QuestionNo=?", {question});
    return row->Get("S_SubjectiveGetScore");
  }

  int MarkColumns() {
    int count = 0;
    for (const db::FieldDef& field : session_.GradingDb->Fields("tbl_AnalysisPaper")) {
      if (textnum::EqualsNoCase(field.name, "S_SubjectiveGetScore")) ++count;
    }
    return count;
  }

  FakePlatform platform_;
  Settings settings_;
  Session session_;
};

struct MarkCase {
  const char* convention;
  int expected;
};

constexpr MarkCase kMarkCases[] = {
    {"/*subjective$5*/ describe it", 0},
    {"a@/*subjective$5 text", 0},        // the second blank is marked by hand
    {"/*ans$5*/x/*SUBJECTIVE$5*/y", 0},  // any letter case, anywhere
    {"[*doc$10*]XY", -1},
    {"a@b#c", -1},
    {"", -1},
    {"/*subjectiv", -1},
};

TEST_F(DealSubjectiveTkTest, MarksQuestionsWithAPartMarkedByHand) {
  int question = 1;
  for (const MarkCase& c : kMarkCases) AddQuestion(question++, db::Value(c.convention));
  AddQuestion(question, db::Value());  // no convention

  EXPECT_EQ(DealSubjectiveTk(session_), 0);

  question = 1;
  for (const MarkCase& c : kMarkCases) {
    EXPECT_EQ(Mark(question++), db::Value(c.expected)) << c.convention;
  }
  EXPECT_TRUE(Mark(question).IsNull());
  EXPECT_EQ(MarkColumns(), 1);
}

TEST_F(DealSubjectiveTkTest, RunsTwiceWithTheSameResultAndOneColumn) {
  AddQuestion(1, db::Value("x/*Subjective$3*/y"));
  AddQuestion(2, db::Value("plain"));
  DealSubjectiveTk(session_);
  DealSubjectiveTk(session_);
  EXPECT_EQ(Mark(1), db::Value(0));
  EXPECT_EQ(Mark(2), db::Value(-1));
  EXPECT_EQ(MarkColumns(), 1);
}

TEST_F(DealSubjectiveTkTest, KeepsAColumnThatExistsInAnotherLetterCase) {
  session_.GradingDb->Execute(
      "alter table tbl_AnalysisPaper add column s_subjectivegetscore INTEGER");
  AddQuestion(1, db::Value("/*SUBJECTIVE$1*/"));
  DealSubjectiveTk(session_);
  EXPECT_EQ(MarkColumns(), 1);
  EXPECT_EQ(Mark(1), db::Value(0));
}

TEST_F(DealSubjectiveTkTest, DeciphersEncipheredConventions) {
  session_.GradingDb->Execute("insert into tbl_encrypt values ('m_answer', 1)");
  AddQuestion(1, db::Value(EncipherField(session_, "a@/*subjective$2 b", CipherMode::kAnswer)));
  AddQuestion(2, db::Value(EncipherField(session_, "a@b", CipherMode::kAnswer)));
  DealSubjectiveTk(session_);
  EXPECT_EQ(Mark(1), db::Value(0));
  EXPECT_EQ(Mark(2), db::Value(-1));
}

TEST_F(DealSubjectiveTkTest, AnErrorReachesTheCallerAndChangesNoRow) {
  session_.GradingDb->Execute("insert into tbl_encrypt values ('m_answer', 1)");
  AddQuestion(1, db::Value(EncipherField(session_, "/*subjective$2*/", CipherMode::kAnswer)));
  AddQuestion(2, db::Value("not enciphered at all"));
  EXPECT_THROW(DealSubjectiveTk(session_), Error);
  EXPECT_TRUE(Mark(1).IsNull());
}

}  // namespace
}  // namespace pingfen
