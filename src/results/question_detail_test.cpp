/*
 * Checks the detail loading against a paper built in the fixture's databases. A test adds
 * questions, titles and options, lets Row fill the grid, and passes that row with the fixture's
 * sources to LoadQuestionDetail. The rows therefore carry the texts the real grid filling
 * produces, not handwritten cells. ErrorNotesShown is also tested alone, without a database.
 */
#include "results/question_detail.h"

#include <gtest/gtest.h>

#include "results/testing/results_fixture.h"

namespace pingfen::results {
namespace {

using results::testing::kWholePaper;
using results::testing::ResultsFixture;

class QuestionDetailTest : public ::testing::Test {
 protected:
  QuestionDetailTest() {
    paper.AddType(1, "单项选择题");
    paper.AddType(11, "多项选择题");
    paper.AddType(26, "填空题");
    paper.AddType(27, "是非题");
    paper.AddType(5, "Word操作");
  }
  // The grid row of `number` after filling.
  GridRow Row(int number) {
    // The grid is filled anew on each call, so questions must be added and session values set
    // before Row is called. The row is returned by value because the grid ends with this function.
    const QuestionGrid grid = FillQuestionGrid(paper.Sources(), kWholePaper);
    const GridRow* row = grid.Find(number);
    EXPECT_NE(row, nullptr);
    // EXPECT_NE records a failure but does not stop, so a missing row yields an empty one instead
    // of a null dereference.
    return row ? *row : GridRow{};
  }
  ResultsFixture paper;
};

TEST_F(QuestionDetailTest, ChoiceQuestionListsOptionsWithTheStandardOnesMarked) {
  // The expected marks fit the convention 5 read as 1 + 4, the first and third options, so A and C
  // are standard answers.
  paper.AddQuestion(
      {.number = 1, .type = 11, .full_score = "2", .convention = "5", .answer = "1", .score = "0"});
  paper.AddTitle(1, 11, "哪些是输入设备?");
  // Inserted out of order, each with its own letter as content, so the content check below also
  // proves the sorting.
  for (const char* letter : {"D", "B", "A", "C"}) paper.AddOption(1, letter, letter);
  const QuestionDetail detail = LoadQuestionDetail(paper.Details(), Row(1));
  EXPECT_EQ(detail.title, "哪些是输入设备?");
  EXPECT_EQ(detail.lower, LowerPane::kOptions);
  EXPECT_EQ(detail.lower_caption, "选择项:");
  EXPECT_EQ(detail.menu_caption, "显示选择项");
  EXPECT_EQ(detail.demo_enabled, false);
  ASSERT_EQ(detail.options.size(), 4u);
  const char* labels[] = {"A、", "B、", "C、", "D、"};
  const bool marked[] = {true, false, true, false};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(detail.options[i].label, labels[i]);
    EXPECT_EQ(detail.options[i].content, std::string(1, static_cast<char>('A' + i)));
    EXPECT_EQ(detail.options[i].marked, marked[i]) << i;
  }
  EXPECT_FALSE(detail.large_options);
}

TEST_F(QuestionDetailTest, LargeOptionIsFlagged) {
  paper.AddQuestion({.number = 1, .type = 1, .convention = "1", .answer = "1", .score = "2"});
  paper.AddTitle(1, 1, "t");
  // One byte over the limit, as an option of exactly kLargeOptionBytes does not count as large.
  paper.AddOption(1, "A", std::string(kLargeOptionBytes + 1, 'x'));
  EXPECT_TRUE(LoadQuestionDetail(paper.Details(), Row(1)).large_options);
}

TEST_F(QuestionDetailTest, AnswerTextCaptionsFollowCorrectness) {
  // Earned and full score are both 1, which selects the answer captions; question 2 earns 0 of 2
  // and gets the error captions.
  paper.AddQuestion({.number = 1,
                     .type = 27,
                     .full_score = "1",
                     .convention = "-1",
                     .answer = "-1",
                     .score = "1"});
  paper.AddQuestion(
      {.number = 2, .type = 26, .full_score = "2", .convention = "a", .answer = "b", .score = "0"});
  paper.AddTitle(1, 27, "t1");
  paper.AddTitle(2, 26, "t2");
  const QuestionDetail right = LoadQuestionDetail(paper.Details(), Row(1));
  EXPECT_EQ(right.lower, LowerPane::kPlainText);
  EXPECT_EQ(right.lower_text, "标准答案为：对\r\n\r\n考生答案为：对\r\n此题正确!");
  EXPECT_EQ(right.lower_caption, "答题信息：");
  EXPECT_EQ(right.menu_caption, "显示答题信息");
  const QuestionDetail wrong = LoadQuestionDetail(paper.Details(), Row(2));
  EXPECT_EQ(wrong.lower_text, "标准答案为：a\r\n\r\n考生答案为：b\r\n");  // no verdict
  EXPECT_EQ(wrong.lower_caption, "错误信息：");
  EXPECT_EQ(wrong.menu_caption, "显示错误信息");
}

TEST_F(QuestionDetailTest, OperationQuestionShowsNotesUnlessFullMarks) {
  paper.AddQuestion({.number = 1, .type = 5, .full_score = "10", .score = "4"});
  paper.AddQuestion({.number = 2, .type = 5, .full_score = "10", .score = "10"});
  // No where clause: both questions carry the note, so its absence for question 2 comes from the
  // full marks alone.
  paper.grading_db().Execute("update tbl_AnalysisPaper set m_error = '字体不对'");
  paper.AddTitle(1, 5, "t1");
  paper.AddTitle(2, 5, "t2");
  DetailSources sources = paper.Details();
  // Offers a demonstration for question 1 only.
  sources.demo_available = [](std::int32_t n) { return n == 1; };
  const std::string scratch = paper.session().context.examinee_folder + "krmedi.zip";
  // The archive has to exist before the load, or the check that it is gone would prove nothing.
  EXPECT_TRUE(paper.platform().WriteFile(scratch, "zip"));

  const QuestionDetail wrong = LoadQuestionDetail(sources, Row(1));
  EXPECT_EQ(wrong.lower, LowerPane::kStoredText);
  EXPECT_EQ(wrong.lower_text, "字体不对");
  EXPECT_EQ(wrong.lower_caption, "错误信息：");
  EXPECT_EQ(wrong.demo_enabled, true);
  EXPECT_FALSE(paper.platform().FileExists(scratch));

  // Full marks empty the pane, yet the error captions set for an operation question remain.
  const QuestionDetail right = LoadQuestionDetail(sources, Row(2));
  EXPECT_EQ(right.lower, LowerPane::kEmpty);
  EXPECT_EQ(right.lower_caption, "错误信息：");
  EXPECT_EQ(right.menu_caption, "显示错误信息");
}

// The parts' notes are joined with a line break in front, so a stored text
// starts with empty lines; the pane starts with the first note (and keeps
// the indentation of its line) and ends with the last.
TEST(ErrorNotesShownTest, EmptyLinesAtTheEdgesGoThoseBetweenPartsStay) {
  // The second case drops a line of blanks before the first note, while the third keeps the two
  // spaces that indent a note. Blank and empty texts both give an empty result, and text starting
  // with "{\rtf" comes back unchanged, including its own codes.
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"\r\n字号不对\r\n页眉不对\r\n\r\n没有排序\r\n", "字号不对\r\n页眉不对\r\n\r\n没有排序"},
      {"\r\n\r\n  \r\n没有饼图\r\n\r\n", "没有饼图"},
      {"\n\n  缩进的说明\n", "  缩进的说明"},
      {"字体不对", "字体不对"},
      {"\r\n \r\n", ""},
      {"", ""},
      {"{\\rtf1 \\par 字体不对}", "{\\rtf1 \\par 字体不对}"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorNotesShown(c.stored), c.shown) << c.stored;
}

TEST_F(QuestionDetailTest, OperationNotesStartWithTheFirstNote) {
  paper.AddQuestion({.number = 1, .type = 5, .full_score = "10", .score = "4"});
  paper.AddTitle(1, 5, "t1");
  // Stores real CR LF bytes through a bound parameter, so the trimming is checked on its way
  // through the database and LoadPaperRow.
  paper.grading_db().Execute("update tbl_AnalysisPaper set m_error = ?",
                             {std::string("\r\n\r\n字号不对\r\n\r\n没有排序\r\n")});
  EXPECT_EQ(LoadQuestionDetail(paper.Details(), Row(1)).lower_text, "字号不对\r\n\r\n没有排序");
}

TEST_F(QuestionDetailTest, AnswerGateShowsOnlyTitleAndOptions) {
  paper.session().context.review_mode = false;
  // Subject 8 outside review mode is one of the combinations for which AnswersHidden holds.
  paper.session().context.subject_no = 8;
  paper.AddQuestion({.number = 1, .type = 26, .convention = "a", .answer = "b", .score = "0"});
  paper.AddQuestion({.number = 2, .type = 1, .convention = "1", .answer = "2", .score = "0"});
  paper.AddTitle(1, 26, "t1");
  paper.AddTitle(2, 1, "t2");
  paper.AddOption(2, "A", "甲");
  const QuestionDetail fill = LoadQuestionDetail(paper.Details(), Row(1));
  EXPECT_EQ(fill.title, "t1");
  // kKeep shows that neither the answer text nor the paper row reached the lower pane, although
  // the title was loaded.
  EXPECT_EQ(fill.lower, LowerPane::kKeep);
  const QuestionDetail choice = LoadQuestionDetail(paper.Details(), Row(2));
  // The options are loaded outside the gate, so they appear even here.
  EXPECT_EQ(choice.lower, LowerPane::kOptions);
}

TEST_F(QuestionDetailTest, MissingTitleKeepsThePaneAndErrorsAreLogged) {
  paper.AddQuestion({.number = 1, .type = 5, .score = "0"});
  // An absent title row is no error: the type stays 0 and the loading goes on as for an operation
  // question.
  const QuestionDetail detail = LoadQuestionDetail(paper.Details(), Row(1));
  EXPECT_FALSE(detail.title);
  EXPECT_EQ(detail.type_id, 0);

  // A title row whose type is Null ends the display with a logged error.
  paper.bank().Execute("insert into tbl_Title (I_QuestionNo, M_Title) values (1, 'x')");
  // The title is stored before the Null type is converted, so "x" survives the error that ends the
  // loading.
  const QuestionDetail broken = LoadQuestionDetail(paper.Details(), Row(1));
  EXPECT_EQ(broken.title, "x");
  EXPECT_NE(paper.Log().find("错误来自showtestti"), std::string::npos);
}

TEST_F(QuestionDetailTest, NoQuestionBankIsLoggedNotFatal) {
  paper.AddQuestion({.number = 1, .type = 5, .score = "0"});
  DetailSources sources = paper.Details();
  // Only this copy of the sources loses the bank; Row still fills the grid from the fixture's own.
  // LoadTitle then throws, and the caller gets a detail without a title.
  sources.question_bank = nullptr;
  const QuestionDetail detail = LoadQuestionDetail(sources, Row(1));
  EXPECT_FALSE(detail.title);
  EXPECT_NE(paper.Log().find("错误来自showtestti"), std::string::npos);
}

}  // namespace
}  // namespace pingfen::results
