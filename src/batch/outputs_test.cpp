// The batch's own formats: worker records, CSV, the score sheet and the
// report.
#include <gtest/gtest.h>

#include "batch/csv.h"
#include "batch/examinee_result.h"
#include "batch/record_codec.h"
#include "batch/report_html.h"
#include "batch/room_results.h"
#include "batch/score_sheet.h"
#include "batch/testing/question_result.h"

namespace pingfen::batch {
namespace {

using testing::Question;

// The fields hold the very characters a record line is built with, and text that already looks
// like an escape: "%41" has to come back as it was, not as "A".
TEST(RecordCodecTest, HostileBytesRoundTrip) {
  const std::vector<std::string> fields = {
      "",     "plain",         "tab\there", "line\nbreak\r\n",
      "100%", "%41 stays %41", "中文",      std::string("\x01\x7f", 2)};
  const std::string line = JoinRecord(fields);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_EQ(SplitRecord(line), fields);
  // A percent sign without two hex digits behind it is kept as it stands.
  EXPECT_EQ(UnescapeField("bad %4 and %zz"), "bad %4 and %zz");
}

TEST(ExamineeResultTest, RecordsRoundTripAndRefuseGarbage) {
  ExamineeResult result;
  result.graded = true;
  result.level_scores[0] = 30;
  result.level_scores[1] = 25.5;
  result.base_score = 5;
  result.total = 60.5;
  result.score_line = "30.|25.5|60.5";
  result.questions = {Question(1, 1, "选择题", 1, 2, 2),
                      Question(2, 4, "Windows\t操作题", 2, 10, 0.1f)};
  result.questions[1].notes = "没有文件b.txt\r\n“报告”没有加粗\r\n";
  result.questions[0].objective_choice = true;
  // Option bits: 5 is A and C chosen, 1 is A as the standard answer.
  result.questions[0].chosen = 5;
  result.questions[0].standard = 1;
  result.questions[0].options = 4;
  result.questions[1].answer_text = "CPU@硬盘";
  result.questions[1].standard_text = "CPU@内存";
  const std::optional<ExamineeResult> back = DecodeResult(EncodeResult(result));
  ASSERT_TRUE(back);
  // Comparing the encodings checks all encoded fields at once, but cannot show a field that the
  // encoder leaves out; hence the direct checks below.
  EXPECT_EQ(EncodeResult(*back), EncodeResult(result));
  EXPECT_EQ(back->questions[1].type_name, "Windows\t操作题");
  EXPECT_EQ(back->questions[1].notes, result.questions[1].notes);
  EXPECT_EQ(back->questions[0].chosen, 5);
  // The base score counts towards full marks: 5 + 2 + 10.
  EXPECT_DOUBLE_EQ(back->FullMarks(), 17);

  // In turn: nothing at all, too few fields, an unknown state word, a letter where a number
  // belongs, and a question that breaks off after two fields.
  for (const char* garbage : {"", "graded", "maybe\t\t0\t0\t0\t0\t0\t", "graded\t\tx\t0\t0\t0\t0\t",
                              "graded\t\t0\t0\t0\t0\t0\t\t1\t2"}) {
    EXPECT_FALSE(DecodeResult(garbage)) << garbage;
  }
  // A Linux folder name may contain a line break, which must not split the record.
  const Examinee examinee{"1001", "/r/a\nb.bak", "/r/1001"};
  const std::optional<Examinee> decoded = DecodeExaminee(EncodeExaminee(examinee));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->examinee_folder, examinee.examinee_folder);
}

TEST(CsvTest, QuotingAndParsing) {
  // Only fields with a comma, a quote or a line break are quoted, inner quotes are doubled, and an
  // empty last field leaves a trailing comma.
  EXPECT_EQ(CsvRecord({"a", "b,c", "say \"hi\"", "two\nlines", ""}),
            "a,\"b,c\",\"say \"\"hi\"\"\",\"two\nlines\",\r\n");
  // The byte order mark is a literal of its own because a hex escape takes in every hex digit that
  // follows, and the "a" would become part of it.
  const std::vector<CsvRow> rows = ParseCsv(
      "\xEF\xBB\xBF"
      "a,\"b,c\"\r\n\r\n\"x\ny\",\"q\"\"\",\n,\nlast");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].fields, (std::vector<std::string>{"a", "b,c"}));
  EXPECT_EQ(rows[1].line, 3u);
  EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"x\ny", "q\"", ""}));
  // A lone comma is a row of two empty fields, unlike an empty line, which gives no row.
  EXPECT_EQ(rows[2].fields, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(rows[3].line, 6u);
  EXPECT_EQ(rows[3].fields, (std::vector<std::string>{"last"}));
}

// Adds up level scores and total from the questions as a grading run would leave them. Levels must
// start at 1, since level - 1 is the index.
ExamineeResult Graded(std::vector<QuestionResult> questions) {
  ExamineeResult result;
  result.graded = true;
  for (const QuestionResult& q : questions) {
    result.level_scores[q.level - 1] += q.score;
    result.total += q.score;
  }
  result.questions = std::move(questions);
  return result;
}

// Two papers in one room: 1 and 3 share questions 1 and 2; 2 has 1 and 3.
RoomResults TwoPapers() {
  // Examinees and results belong together by position, so both lists need the same order and
  // length.
  const std::vector<Examinee> examinees = {
      {"1", "", ""}, {"2", "", ""}, {"3", "", ""}, {"4", "", ""}};
  const std::vector<ExamineeResult> results = {
      Graded({Question(1, 1, "选择题", 1, 2, 2), Question(2, 26, "填空题", 2, 4, 1.5)}),
      Graded({Question(1, 1, "选择题", 1, 2, 0), Question(3, 26, "填空题", 2, 4, 4)}),
      Graded({Question(1, 1, "选择题", 1, 2, 1), Question(2, 26, "填空题", 2, 4, 3.25)}),
      FailedResult("评分失败,状态 1: 没有用于评分的数据库 (9007)"),
  };
  ExamineeSet set;
  // The number is markup, so the report must escape it while the score sheet carries it unchanged.
  set.rejected = {{"<script>alert(1)</script>", "没有评分文件夹"}};
  return CollectRoom(examinees, results, set);
}

TEST(ScoreSheetTest, OneRowPerExamineeWithPaperAndQuestionColumns) {
  const RoomResults room = TwoPapers();
  ASSERT_EQ(room.papers.size(), 2u);
  // Members are positions in the examinee list, not admission numbers: 0 and 2 are examinees "1"
  // and "3".
  EXPECT_EQ(room.papers[0].members, (std::vector<std::size_t>{0, 2}));
  const std::vector<CsvRow> rows = ParseCsv(ScoreSheetCsv(room));
  // One header, four examinees, and the rejected one at the end.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].fields,
            (std::vector<std::string>{"准考证号", "试卷", "一级题分", "二级题分", "三级题分",
                                      "总分", "得分率(%)", "第1题", "第2题", "第3题", "失败原因"}));
  // 3.5 of 6 marks is 58.33%. Question 3 is not in this paper, so its cell is empty rather than 0;
  // in the next row question 1 was asked and scored 0.
  EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"1", "1", "2", "1.5", "0", "3.5", "58.33",
                                                      "2", "1.5", "", ""}));
  EXPECT_EQ(rows[2].fields,
            (std::vector<std::string>{"2", "2", "0", "4", "0", "4", "66.67", "0", "", "4", ""}));
  EXPECT_EQ(rows[4].fields[0], "4");
  // A failed examinee has no total; a 0 would read as a real score.
  EXPECT_EQ(rows[4].fields[5], "");
  EXPECT_EQ(rows[4].fields.back(), "评分失败,状态 1: 没有用于评分的数据库 (9007)");
  EXPECT_EQ(rows[5].fields[0], "<script>alert(1)</script>");
  // Checked on the raw text, because ParseCsv drops the mark.
  EXPECT_EQ(ScoreSheetCsv(room).substr(0, 3), kUtf8Bom);
}

TEST(ReportHtmlTest, PerPaperSectionsChartsAndEscapedNames) {
  const std::string html = ReportHtml(TwoPapers(), {"/room & co", "2026-12-15 09:00", {}});
  EXPECT_NE(html.find("<h2>试卷1</h2>"), std::string::npos);
  EXPECT_NE(html.find("<h2>试卷2</h2>"), std::string::npos);
  EXPECT_NE(html.find("class=\"chart histogram\""), std::string::npos);
  EXPECT_NE(html.find("class=\"chart facility\""), std::string::npos);
  EXPECT_NE(html.find("/room &amp; co"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  // Covers the escaped name and also that the report brings no script of its own.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("src="), std::string::npos);  // nothing loaded from anywhere
}

}  // namespace
}  // namespace pingfen::batch
