/*
 * Runs the field readers and the writer against a fixture database whose score group is enciphered
 * and whose answer group is plain, so one row shows both paths. Tests add questions through the
 * fixture, open the row and compare the helpers' results with the raw stored text. Error cases
 * compare error numbers, and the last tests cover changes to the group setting and the empty text.
 */
#include "engine/field_cipher_io.h"

#include <gtest/gtest.h>

#include "engine/testing/grading_fixture.h"
#include "textnum/testing/error_number.h"

namespace pingfen::engine {
namespace {

using testing::FixtureOptions;
using testing::GradingFixture;

class FieldCipherIoTest : public ::testing::Test {
 protected:
  // Opens a new recordset on each call, so a read after Update sees what was stored. The Eof check
  // does not stop the test, it only records that the question is missing.
  std::unique_ptr<db::Recordset> Row(int number) {
    auto row = paper_.grading_db().OpenRecordset(
        "select * from tbl_analysispaper where i_questionno=" + std::to_string(number),
        db::RecordsetType::kDynaset);
    EXPECT_FALSE(row->Eof());
    return row;
  }

  // Built anew for each test, so changes to the tables do not carry over.
  GradingFixture paper_{{.scores_enciphered = true, .answers_enciphered = false}};
};

TEST_F(FieldCipherIoTest, ReadsDecipherOnlyTheEncipheredGroup) {
  paper_.AddQuestion({.number = 1, .full_score = "2.5", .convention = "5", .answer = "1"});
  auto row = Row(1);
  // The stored text is not a number, which proves that the "2.5" read below came out of the
  // cipher.
  EXPECT_FALSE(textnum::IsNumeric(row->Get("S_Score").ToText()));
  EXPECT_EQ(ReadScoreField(paper_.grading(), *row, "S_Score"), "2.5");
  EXPECT_EQ(ReadFullScore(paper_.grading(), *row), 2.5f);
  EXPECT_EQ(ReadAnswerField(paper_.grading(), *row, "M_TopicAns"), "5");
}

TEST_F(FieldCipherIoTest, NullIsAnErrorUnlessItMayReadAsEmpty) {
  // Three Null fields: the first two reads must throw, and the last may not because it passes
  // null_as_empty.
  paper_.AddQuestion({.number = 1,
                      .full_score = std::nullopt,
                      .convention = std::nullopt,
                      .answer = std::nullopt});
  auto row = Row(1);
  testing::RunState& session = paper_.run();
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { ReadFullScore(session.Grading(), *row); }),
            textnum::err::kInvalidUseOfNull);
  EXPECT_EQ(textnum::testing::ErrorNumberOf(
                [&] { ReadAnswerField(session.Grading(), *row, "M_TopicAns"); }),
            textnum::err::kInvalidUseOfNull);
  EXPECT_EQ(ReadAnswerField(session.Grading(), *row, "M_StudentAnswer", true), "");
}

TEST_F(FieldCipherIoTest, FullScoresThatAreNotNumbers) {
  // Each text fails at a different step or for a different reason: "abc" is no number, "1e39" is a
  // number too large for a single, and "" is no number either, so it does not count as 0.
  paper_.AddQuestion({.number = 1, .full_score = "abc"});
  paper_.AddQuestion({.number = 2, .full_score = "1e39"});
  paper_.AddQuestion({.number = 3, .full_score = ""});
  testing::RunState& session = paper_.run();
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { ReadFullScore(session.Grading(), *Row(1)); }),
            textnum::err::kTypeMismatch);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { ReadFullScore(session.Grading(), *Row(2)); }),
            textnum::err::kOverflow);
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { ReadFullScore(session.Grading(), *Row(3)); }),
            textnum::err::kTypeMismatch);
}

TEST_F(FieldCipherIoTest, PlainTextInAnEncipheredGroupIsACipherError) {
  // Plain SQL goes round the fixture's enciphering, so the cipher is handed a bare "2" and must
  // fail rather than return it.
  paper_.grading_db().Execute(
      "insert into tbl_AnalysisPaper (I_QuestionNo, S_Score) values (9, '2')");
  EXPECT_EQ(textnum::testing::ErrorNumberOf([&] { ReadFullScore(paper_.grading(), *Row(9)); }),
            textnum::err::kCipherFailed);
}

TEST_F(FieldCipherIoTest, SetGroupFieldEnciphersWhenTheGroupSaysSo) {
  paper_.AddQuestion({.number = 1});
  auto row = Row(1);
  // Both assignments need the row in edit mode, and nothing is stored until Update.
  row->Edit();
  SetGroupField(paper_.grading(), *row, "S_GetScore", "1.5", group::kScore, CipherMode::kScore);
  SetGroupField(paper_.grading(), *row, "M_StudentAnswer", "3", group::kAnswer,
                CipherMode::kAnswer);
  row->Update();
  // Score gives the readable value while StoredScore gives the text as it lies in the table; the
  // two must differ in an enciphered group.
  EXPECT_EQ(paper_.Score(1), "1.5");
  EXPECT_NE(paper_.StoredScore(1), "1.5");
  // The answer group is not enciphered, so the raw text equals what was written.
  EXPECT_EQ(Row(1)->Get("M_StudentAnswer").ToText(), "3");
}

TEST_F(FieldCipherIoTest, GroupSettingIsAskedAgainForEveryValue) {
  // One session is used throughout while the table changes underneath it; a setting remembered
  // from the first call would fail the later checks.
  testing::RunState& session = paper_.run();
  EXPECT_TRUE(IsGroupEnciphered(session.Grading(), group::kScore));
  paper_.SetEnciphered("s_score", 0);
  EXPECT_FALSE(IsGroupEnciphered(session.Grading(), group::kScore));
  paper_.grading_db().Execute("delete from tbl_encrypt");
  EXPECT_FALSE(IsGroupEnciphered(session.Grading(), group::kScore));
  // A missing row simply means "not enciphered" and logs nothing, whereas a missing table gives
  // the same answer but leaves a log entry.
  EXPECT_EQ(paper_.Log(), "");
  paper_.grading_db().Execute("drop table tbl_encrypt");
  EXPECT_FALSE(IsGroupEnciphered(session.Grading(), group::kScore));
  EXPECT_NE(paper_.Log().find("错误来自GetJiaMiMode"), std::string::npos);
}

TEST_F(FieldCipherIoTest, EmptyTextDeciphersToEmpty) {
  EXPECT_EQ(DecipherField(paper_.grading().cipher, "", CipherMode::kAnswer), "");
  // Enciphering "" does run the cipher, so the round trip is checked separately from the shortcut
  // above.
  const std::string enciphered = EncipherField(paper_.grading().cipher, "", CipherMode::kAnswer);
  EXPECT_EQ(DecipherField(paper_.grading().cipher, enciphered, CipherMode::kAnswer), "");
}

}  // namespace
}  // namespace pingfen::engine
