// What the score sheet and the report are computed from: the scores as the
// sheet shows them, hostile names kept harmless, and a room kept small.
#include "batch/room_results.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>

#include "batch/csv.h"
#include "batch/report_html.h"
#include "batch/score_sheet.h"
#include "batch/testing/question_result.h"
#include "itemanalysis/item_analysis.h"
#include "textnum/textnum.h"

namespace pingfen::batch {
namespace {

using testing::Question;

// A result as a worker reports it: the totals are single-precision sums,
// handed on as doubles (the shell is shown "60." for 59.99999618530273).
ExamineeResult Graded(float total, std::vector<QuestionResult> questions) {
  ExamineeResult result;
  result.graded = true;
  result.level_scores[0] = total;
  result.total = total;
  result.questions = std::move(questions);
  return result;
}

// n scores of 0.1 summed in single precision, as the levels are totalled.
float TenthsSum(int n) {
  float sum = 0;
  for (int i = 0; i < n; ++i) sum += 0.1f;
  return sum;
}

TEST(RoomFiguresTest, TotalsAsShownDecidePassAndBins) {
  // Sums of single-precision scores that land just below what is shown.
  const float sixty = TenthsSum(600);  // 59.99966, shown as "60."
  const float fifty = TenthsSum(500);
  const float ninety = TenthsSum(900);
  ASSERT_NE(static_cast<double>(sixty), 60.0);  // the fault needs an unrounded sum
  ASSERT_NE(static_cast<double>(fifty), 50.0);
  const std::vector<QuestionResult> paper = {Question(1, 1, "选择题", 1, 100, 0)};
  const std::vector<Examinee> examinees = {{"1", "", ""}, {"2", "", ""}, {"3", "", ""}};
  const RoomResults room = CollectRoom(
      examinees, {Graded(sixty, paper), Graded(fifty, paper), Graded(ninety, paper)}, {});
  const std::vector<double> totals = PaperTotals(room, room.papers[0]);
  EXPECT_EQ(totals, (std::vector<double>{60, 50, 90}));
  EXPECT_NEAR(itemanalysis::Summarize(totals, 60).pass_rate, 2.0 / 3, 1e-12);
  EXPECT_EQ(itemanalysis::BuildHistogram(totals, 100, 10).counts,
            (std::vector<std::size_t>{0, 0, 0, 0, 0, 1, 1, 0, 0, 1}));
}

TEST(RoomFiguresTest, BinEdgesOfAPaperWhoseWidthIsNoBinaryNumber) {
  // Bins of 1.1 and 3.7: 3.3 ÷ 1.1 is 2.9999… in binary, yet 3.3 opens the
  // fourth bin; 22.2 and 33.3 open the seventh and the last of 37 points.
  EXPECT_EQ(itemanalysis::BuildHistogram({3.3, 6.6, 11}, 11, 10).counts,
            (std::vector<std::size_t>{0, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(itemanalysis::BuildHistogram({11.1, 22.2, 25.9, 33.3, 33.29}, 37, 10).counts,
            (std::vector<std::size_t>{0, 0, 0, 1, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(itemanalysis::BuildHistogram({36.5, 43.8, 73}, 73, 10).counts,
            (std::vector<std::size_t>{0, 0, 0, 0, 0, 1, 1, 0, 0, 1}));
}

TEST(RoomFiguresTest, ScoreTextsAgreeWithTheSheetsRounding) {
  // The fast hundredths path against the decimal-text rounding of "##0.##".
  for (double score :
       {0.0, 0.1, 0.1 + 0.2, 1.5, 12.345, 2.675, 59.999656677246094, 0.004, 0.005, -1.5, -0.125,
        43.8, 1.0 / 3, 99.995, 123456.78, 1e10, static_cast<double>(0.66f)}) {
    SCOPED_TRACE(score);
    EXPECT_EQ(ScoreText(score), textnum::DoubleText(textnum::RoundTwoDecimals(score)));
    EXPECT_EQ(ShownScore(score), textnum::RoundTwoDecimals(score));
    if (std::fabs(score) < 1e7) {
      EXPECT_EQ(CentsText(Cents(score)), ScoreText(score));
    }
  }
  EXPECT_EQ(CentsText(150), "1.5");
  EXPECT_EQ(CentsText(-5), "-0.05");
  EXPECT_EQ(CentsText(6000), "60");
}

TEST(ScoreSheetSafetyTest, FormulaNamesAndBytesThatAreNotUtf8) {
  const std::vector<QuestionResult> paper = {Question(1, 1, "选择题", 1, 10, 5)};
  const std::vector<Examinee> examinees = {{"=HYPERLINK(\"http:evil\",\"x\")", "", ""},
                                           {"+CMD", "", ""},
                                           {"@SUM(1+1)", "", ""},
                                           {"-2+3", "", ""},
                                           {"\tTAB", "", ""},
                                           {"\rCR", "", ""},
                                           {"10\xFF\xC3(", "", ""},
                                           {"1001", "", ""}};
  std::vector<ExamineeResult> results(examinees.size(), Graded(5, paper));
  results.back() = FailedResult("=1+1 考生文件夹不唯一: /r/1001\xE4\xB8.bak");
  const std::string csv = ScoreSheetCsv(CollectRoom(examinees, results, {}));
  const std::vector<CsvRow> rows = ParseCsv(csv);
  ASSERT_EQ(rows.size(), examinees.size() + 1);
  const std::string expected_numbers[] = {"'=HYPERLINK(\"http:evil\",\"x\")",
                                          "'+CMD",
                                          "'@SUM(1+1)",
                                          "'-2+3",
                                          "'\tTAB",
                                          "'\rCR",
                                          "10\\xFF\\xC3(",
                                          "1001"};
  for (std::size_t i = 0; i < examinees.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i + 1].fields[0], expected_numbers[i]);
  }
  EXPECT_EQ(rows[1].fields.back(), "");
  EXPECT_NE(rows[7].fields.back().find("UTF-8"), std::string::npos) << rows[7].fields.back();
  EXPECT_EQ(rows[7].fields[1], "5");  // graded all the same
  EXPECT_EQ(rows[8].fields.back().substr(0, 5), "'=1+1");
  EXPECT_NE(rows[8].fields.back().find("/r/1001\\xE4\\xB8.bak"), std::string::npos);
  EXPECT_NE(rows[8].fields.back().find("UTF-8"), std::string::npos);
  // Everything written is UTF-8, the report's text too.
  for (const std::string& text :
       {csv, ReportHtml(CollectRoom(examinees, results, {}), {"", "", {}})}) {
    for (unsigned char c : text) EXPECT_NE(c, 0xFF);
    EXPECT_EQ(text.find("\xE4\xB8."), std::string::npos);
  }
}

TEST(RoomMemoryTest, KeepsTheScoresNotTheWholeResults) {
  // 100 questions: what a room keeps per examinee is its scores and its
  // number, not each question's type, name and full score again.
  constexpr std::size_t kExaminees = 2000;
  constexpr int kQuestions = 100;
  std::vector<QuestionResult> paper;
  for (int q = 1; q <= kQuestions; ++q) paper.push_back(Question(q, 1, "单项选择题", 1, 1, 1));
  std::vector<Examinee> examinees;
  for (std::size_t i = 0; i < kExaminees; ++i)
    examinees.push_back({std::to_string(2026121500001LL + static_cast<long long>(i)), "", ""});
  const std::size_t before = mallinfo2().uordblks;
  std::vector<ExamineeResult> results(kExaminees, Graded(100, paper));
  RoomResults room = CollectRoom(examinees, results, {});
  results.clear();
  results.shrink_to_fit();
  const double kept = static_cast<double>(mallinfo2().uordblks) - static_cast<double>(before);
  // 435 bytes today (400 of them the scores); the whole results were 6.4 KB.
  EXPECT_LT(kept / kExaminees, 1000.0) << "bytes kept per examinee";
  EXPECT_EQ(room.GradedCount(), kExaminees);
}

}  // namespace
}  // namespace pingfen::batch
