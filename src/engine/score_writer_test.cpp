/*
 * Checks how a raw score becomes the stored text: rounding to two decimals, the cut by
 * FinishScore, enciphering, and the write to the current row. The rounding test needs no database.
 * The others build a paper in GradingFixture, whose odd-tenths flag and enciphered group steer the
 * result.
 */
#include "engine/score_writer.h"

#include <gtest/gtest.h>

#include "engine/testing/grading_fixture.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

using testing::GradingFixture;

TEST(RoundScoreTwoDecimalsTest, RoundsTheSinglesDecimalValue) {
  struct Case {
    float score, expected;
  } cases[] = {{0.285f, 0.29f}, {2.0f / 3.0f, 0.67f}, {0.2857143f, 0.29f}, {1.995f, 2.0f},
               {3.0f, 3.0f},    {0.004f, 0.0f},       {12.345f, 12.35f}};
  for (const Case& c : cases) EXPECT_EQ(RoundScoreTwoDecimals(c.score), c.expected) << c.score;
  // Every score a grader can give, whole, in halves, in hundredths or as a
  // share (full x right / options), must round as its decimal text does.
  for (int hundredths = -2000; hundredths <= 20000; ++hundredths) {
    for (float score : {hundredths / 100.0f, hundredths / 3.0f, hundredths / 7.0f,
                        hundredths * 0.001f, hundredths * 997.0f}) {
      // The expected value takes the full rounding path every time, so the sweep shows that
      // skipping it for texts with at most two decimals changes nothing.
      const float expected = textnum::ToSingle(
          textnum::RoundTwoDecimals(textnum::LeadingNumber(textnum::SingleText(score))));
      ASSERT_EQ(RoundScoreTwoDecimals(score), expected) << score;
    }
  }
}

TEST(ScoreFieldTextTest, RoundsCutsAndEnciphersAsThePaperSays) {
  GradingFixture paper;
  EXPECT_EQ(ScoreFieldText(paper.grading(), paper.run().odd_tenths, 2.0f / 3.0f), "0.6");
  // 1.96 already has two decimals, so rounding leaves it alone and the cut drops the 6.
  EXPECT_EQ(ScoreFieldText(paper.grading(), paper.run().odd_tenths, 1.96f), "1.9");
  EXPECT_EQ(ScoreFieldText(paper.grading(), paper.run().odd_tenths, 1.996f),
            "2");  // rounded to 2 first
  paper.run().odd_tenths = true;
  EXPECT_EQ(ScoreFieldText(paper.grading(), paper.run().odd_tenths, 1.96f), "1.5");

  paper.SetEnciphered("s_score", 1);
  // The half-point cut comes before enciphering, so deciphering the stored text must give "1.5"
  // back.
  const std::string stored = ScoreFieldText(paper.grading(), paper.run().odd_tenths, 1.96f);
  EXPECT_FALSE(textnum::IsNumeric(stored));
  EXPECT_EQ(DecipherField(paper.grading().cipher, stored, CipherMode::kScore), "1.5");
}

TEST(WriteQuestionScoreTest, StoresTheTextInTheCurrentRow) {
  GradingFixture paper;
  paper.AddQuestion({.number = 1, .type = 1, .convention = "1", .answer = "1", .score = "old"});
  paper.AddQuestion({.number = 2, .type = 1, .convention = "1", .answer = "1"});
  auto rows = paper.grading_db().OpenRecordset(
      "select * from tbl_analysispaper where i_questionno=2", db::RecordsetType::kDynaset);
  // The query leaves question 2 as the current row, so question 1 must keep "old"; 1.25 passes the
  // rounding unchanged and is then cut to 1.2.
  WriteQuestionScore(paper.grading(), paper.run().odd_tenths, *rows, 1.25f);
  EXPECT_EQ(paper.StoredScore(1), "old");
  EXPECT_EQ(paper.StoredScore(2), "1.2");
}

}  // namespace
}  // namespace pingfen::engine
