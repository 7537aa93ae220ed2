/*
 * Fills the paper table with conventions, runs the marking and reads the marks back, together with
 * the number of mark columns. The cases cover the search for the marker, repeated runs, a column
 * that already exists, enciphered conventions and a failure halfway. Reading a mark needs the
 * column, so Mark() works only after a run or once a test has added the column itself.
 */
#include "engine/subjective.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbengine/testing/test_db.h"
#include "engine/field_cipher_io.h"
#include "engine/testing/grading_fixture.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

class MarkSubjectiveQuestionsTest : public ::testing::Test {
 protected:
  MarkSubjectiveQuestionsTest() : session_(paper_.run()) {}

  // A paper row only: marking looks at nothing else.
  void AddQuestion(int question, const db::Value& convention) {
    paper_.grading_db().Execute(
        "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score, M_TopicAns) "
        "values (?, 26, '4', ?)",
        {question, convention});
  }

  // Expects the question to have a row, as it does not check for the end of the result. Null means
  // the row was not marked.
  db::Value Mark(int question) {
    auto row = paper_.grading_db().Query(
        "select S_SubjectiveGetScore from tbl_AnalysisPaper where I_QuestionNo=?", {question});
    return row->Get("S_SubjectiveGetScore");
  }

  int MarkColumns() {
    int count = 0;
    for (const db::FieldDef& field : paper_.grading_db().Fields("tbl_AnalysisPaper")) {
      // Ignores letter case, so a second column that differs only in case would be counted too.
      if (textnum::EqualsNoCase(field.name, "S_SubjectiveGetScore")) ++count;
    }
    return count;
  }

  testing::GradingFixture paper_;
  testing::RunState& session_;
};

struct MarkCase {
  const char* convention;
  int expected;
};

// The empty text is not Null, so it does get a mark, -1. The last text stops one letter short of
// the marker.
constexpr MarkCase kMarkCases[] = {
    {"/*subjective$5*/ describe it", 0},
    {"a@/*subjective$5 text", 0},        // the second blank is marked by hand
    {"/*ans$5*/x/*SUBJECTIVE$5*/y", 0},  // any letter case, anywhere
    {"[*doc$10*]XY", -1},
    {"a@b#c", -1},
    {"", -1},
    {"/*subjectiv", -1},
};

TEST_F(MarkSubjectiveQuestionsTest, MarksQuestionsWithAPartMarkedByHand) {
  int question = 1;
  for (const MarkCase& c : kMarkCases) AddQuestion(question++, db::Value(c.convention));
  // The loop leaves the number at 8, one past the seven cases; the checks below count up to it in
  // the same way.
  AddQuestion(question, db::Value());  // no convention

  EXPECT_EQ(MarkSubjectiveQuestions(session_.Grading()), 0);

  question = 1;
  for (const MarkCase& c : kMarkCases) {
    EXPECT_EQ(Mark(question++), db::Value(c.expected)) << c.convention;
  }
  EXPECT_TRUE(Mark(question).IsNull());
  EXPECT_EQ(MarkColumns(), 1);
}

TEST_F(MarkSubjectiveQuestionsTest, RunsTwiceWithTheSameResultAndOneColumn) {
  AddQuestion(1, db::Value("x/*Subjective$3*/y"));
  AddQuestion(2, db::Value("plain"));
  MarkSubjectiveQuestions(session_.Grading());
  // The second run finds the column in place and writes the same marks over the first ones.
  MarkSubjectiveQuestions(session_.Grading());
  EXPECT_EQ(Mark(1), db::Value(0));
  EXPECT_EQ(Mark(2), db::Value(-1));
  EXPECT_EQ(MarkColumns(), 1);
}

TEST_F(MarkSubjectiveQuestionsTest, KeepsAColumnThatExistsInAnotherLetterCase) {
  // Adds the column in lower case beforehand; a lookup that minded the case would not find it and
  // would try to add another.
  paper_.grading_db().Execute(
      "alter table tbl_AnalysisPaper add column s_subjectivegetscore INTEGER");
  AddQuestion(1, db::Value("/*SUBJECTIVE$1*/"));
  MarkSubjectiveQuestions(session_.Grading());
  EXPECT_EQ(MarkColumns(), 1);
  EXPECT_EQ(Mark(1), db::Value(0));
}

TEST_F(MarkSubjectiveQuestionsTest, DeciphersEncipheredConventions) {
  // EncipherField below enciphers regardless of this setting; the setting is what tells the
  // marking to decipher.
  paper_.SetEnciphered(group::kAnswer, 1);
  AddQuestion(1, db::Value(EncipherField(session_.Grading().cipher, "a@/*subjective$2 b",
                                         CipherMode::kAnswer)));
  AddQuestion(2, db::Value(EncipherField(session_.Grading().cipher, "a@b", CipherMode::kAnswer)));
  MarkSubjectiveQuestions(session_.Grading());
  EXPECT_EQ(Mark(1), db::Value(0));
  EXPECT_EQ(Mark(2), db::Value(-1));
}

TEST_F(MarkSubjectiveQuestionsTest, AnErrorReachesTheCallerAndChangesNoRow) {
  paper_.SetEnciphered(group::kAnswer, 1);
  AddQuestion(1, db::Value(EncipherField(session_.Grading().cipher, "/*subjective$2*/",
                                         CipherMode::kAnswer)));
  // Question 1 is valid and comes first, so its mark has been written when this row fails. The
  // Null read back afterwards shows that the mark was undone.
  AddQuestion(2, db::Value("not enciphered at all"));
  EXPECT_THROW(MarkSubjectiveQuestions(session_.Grading()), textnum::Error);
  EXPECT_TRUE(Mark(1).IsNull());
}

}  // namespace
}  // namespace pingfen::engine
