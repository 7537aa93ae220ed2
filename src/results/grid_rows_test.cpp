/*
 * Builds small papers in ResultsFixture's databases, runs FillQuestionGrid over them and checks
 * the cells, colours, sums and log text. A test adds types and questions and sets the fixture's
 * switches first, then takes Sources() and passes a list query, so the row order it checks is the
 * one that query gives. Other tests call the helpers behind the cells directly: score text, answer
 * rendering, type names and the list SQL. kWholePaper is itself pinned to ListQuery({}), which
 * ties the fill tests to the query the list builder produces.
 */
#include "results/grid_rows.h"

#include <gtest/gtest.h>

#include "results/answer_rendering.h"
#include "results/list_query.h"
#include "results/testing/results_fixture.h"
#include "results/type_names.h"

namespace pingfen::results {
namespace {

using engine::testing::FixtureOptions;
using results::testing::kWholePaper;
using results::testing::ResultsFixture;

// A small paper: one of each rendered type, one operation question.
void AddSmallPaper(ResultsFixture& paper) {
  // The type ids fix the list order as well as the names: kWholePaper sorts by type and then
  // number, so question 5 (type 5) lands between question 1 (type 1) and question 2 (type 11).
  paper.AddType(1, "单项选择题");
  paper.AddType(11, "多项选择题");
  paper.AddType(26, "填空题");
  paper.AddType(27, "是非题");
  paper.AddType(5, "Word操作");
  // Choice answers are stored as a sum of letter bits, A = 1, B = 2, C = 4, so "4" renders as C.
  paper.AddQuestion({.number = 1,
                     .type = 1,
                     .full_score = "2",
                     .convention = "4",
                     .answer = "4",
                     .level = 1,
                     .score = "2",
                     .record_no = 11});
  // "5" is 4 + 1 and renders as AC, while the examinee's "1" is A alone. The full score "3.0" has
  // a decimal point, so its cell goes through the pattern and loses the bare point: 3.
  paper.AddQuestion({.number = 2,
                     .type = 11,
                     .full_score = "3.0",
                     .convention = "5",
                     .answer = "1",
                     .level = 1,
                     .score = "1.5",
                     .record_no = 12});
  // In a fill-in answer # becomes 或 and @ becomes 与. The empty blank before the @ of "@x" is
  // dropped, so the cell shows x.
  paper.AddQuestion({.number = 3,
                     .type = 26,
                     .full_score = "4",
                     .convention = "a#b@c",
                     .answer = "@x",
                     .level = 2,
                     .score = "2",
                     .record_no = 13});
  // True/false answers are stored as numbers: -1 renders as 对 and 0 as 错.
  paper.AddQuestion({.number = 4,
                     .type = 27,
                     .full_score = "1",
                     .convention = "-1",
                     .answer = "0",
                     .level = 1,
                     .score = "0",
                     .record_no = 14});
  // Both answer cells of an operation question stay empty although a convention is stored, because
  // rendering is skipped for types that are not answer types.
  paper.AddQuestion({.number = 5,
                     .type = 5,
                     .full_score = "10",
                     .convention = "[*x$10*]",
                     .answer = {},
                     .level = 2,
                     .score = "7.5",
                     .record_no = 15});
}

// Reduces the rows to their texts so that one EXPECT_EQ covers the row count, the order and the
// nine cells of each row.
std::vector<std::array<std::string, kGridColumnCount>> Cells(const QuestionGrid& grid) {
  std::vector<std::array<std::string, kGridColumnCount>> cells;
  for (const GridRow& row : grid.rows) cells.push_back(row.cells);
  return cells;
}

// The parameter says whether the paper is stored enciphered.
class GridRowsTest : public ::testing::TestWithParam<bool> {};

// The same paper plain and enciphered gives the same rows.
TEST_P(GridRowsTest, SmallPaperRowsTextsAndColours) {
  const bool enciphered = GetParam();
  // One flag drives both field groups, so the scores and the answers are either both plain or both
  // enciphered.
  ResultsFixture paper(
      FixtureOptions{.scores_enciphered = enciphered, .answers_enciphered = enciphered});
  AddSmallPaper(paper);
  const QuestionGrid grid = FillQuestionGrid(paper.Sources(), kWholePaper);

  using Row = std::array<std::string, kGridColumnCount>;
  // Listed in query order, with cells in GridColumn order. The second cell is the running number,
  // which counts rows and so differs from the question number from the second row on.
  const std::vector<Row> expected = {
      {"1", "1", "2", "1", "2", "单项选择题", "C", "C", "11"},
      {"5", "2", "10", "2", "7.5", "Word操作", "", "", "15"},
      {"2", "3", "3", "1", "1.5", "多项选择题", "AC", "A", "12"},
      {"3", "4", "4", "2", "2", "填空题", "a 或 b 与 c", "x", "13"},
      {"4", "5", "1", "1", "0", "是非题", "对", "错", "14"},
  };
  EXPECT_EQ(Cells(grid), expected);
  // Stops here on a wrong count, as the colour checks below index into the rows.
  ASSERT_EQ(grid.rows.size(), 5u);
  // Only question 1 earned its full score, 2 of 2.
  EXPECT_EQ(grid.rows[0].colour, kFullMarksColour);
  for (std::size_t i = 1; i < grid.rows.size(); ++i) {
    EXPECT_EQ(grid.rows[i].colour, kLostMarksColour) << i;
  }
  // 2 + 10 + 3 + 4 + 1 = 20 for the full scores, and 2 + 7.5 + 1.5 + 2 + 0 = 13 for the earned
  // ones.
  EXPECT_FLOAT_EQ(grid.full_total, 20.0f);
  EXPECT_FLOAT_EQ(grid.earned_total, 13.0f);
  EXPECT_NE(paper.Log().find("1117,"), std::string::npos);
}

// Bool() runs the test with false and with true against the same expected rows.
INSTANTIATE_TEST_SUITE_P(PlainAndEnciphered, GridRowsTest, ::testing::Bool());

// Scores repeat over a paper's rows: each row still shows its own stored
// text's form (the same value stored as "2.50" and "2" shows 2.5 and 2), and
// every row's record is in the run log, in list order, before the window
// opens.
TEST(GridRows, RepeatedScoresKeepEachRowsTextAndEveryRowIsLogged) {
  ResultsFixture paper;
  paper.AddType(5, "Word操作");
  // The fill remembers scores by stored text, so "2.50" and "2.5" are separate entries with equal
  // values. The 0.125 against 0.13 case differs in value but both format as 0.13, which counts as
  // full marks. "abc" is not numeric and earns 0.
  const struct {
    const char* full;
    const char* earned;
    const char* full_cell;
    const char* earned_cell;
    bool full_marks;
  } rows[] = {
      {"2.50", "2.5", "2.5", "2.5", true},
      {"2.5", "2.50", "2.5", "2.5", true},
      {"2", "2.0", "2", "2", true},
      {"2.0", "abc", "2", "0", false},
      {"0.125", "0.125", "0.13", "0.13", true},
      {"0.125", "0.13", "0.13", "0.13", true},
      {"2.50", "2", "2.5", "2", false},
      {"2", "2.50", "2", "2.5", false},
  };
  int number = 0;
  for (const auto& row : rows) {
    ++number;
    // One shared type leaves the number as the deciding sort key, so grid row i is question i + 1
    // and lines up with rows[i].
    paper.AddQuestion({.number = number, .type = 5, .full_score = row.full, .score = row.earned});
  }
  const QuestionGrid grid = FillQuestionGrid(paper.Sources(), kWholePaper);
  ASSERT_EQ(grid.rows.size(), std::size(rows));
  std::string records;
  for (std::size_t i = 0; i < grid.rows.size(); ++i) {
    EXPECT_EQ(grid.rows[i].cells[kFullScore], rows[i].full_cell) << i;
    EXPECT_EQ(grid.rows[i].cells[kEarnedScore], rows[i].earned_cell) << i;
    EXPECT_EQ(grid.rows[i].colour, rows[i].full_marks ? kFullMarksColour : kLostMarksColour) << i;
    // FullMarks() formats afresh while the colour came from the texts remembered during the fill;
    // the two must agree.
    EXPECT_EQ(grid.rows[i].FullMarks(), rows[i].full_marks) << i;
    // Collects the records into one block, so the search below succeeds only if they stand in list
    // order with nothing between them.
    records += "1117,\"" + std::to_string(i + 1) + "\"\r\n";
  }
  EXPECT_NE(paper.Log().find(records), std::string::npos) << paper.Log();
}

TEST(GridRows, BadRowsShowWhatTheyCanAndCountNothingWrong) {
  ResultsFixture paper;
  paper.AddType(5, "Word操作");
  // Null full score, garbage earned score, unknown type, no account row.
  paper.AddQuestion({.number = 1, .type = 5, .full_score = {}, .score = "abc"});
  // Type 99 has no row in the type table. The Null earned score shows 0, unlike the Null full
  // score above, because the earned path tests for a number first and falls back to 0 instead of
  // throwing.
  paper.AddQuestion({.number = 2, .type = 99, .full_score = "4", .score = {}});
  paper.grading_db().Execute("delete from tbl_Account where I_QuestionNo = 2");
  // Reads the paper table alone: kWholePaper joins the score sheet and would drop question 2,
  // whose account row was just deleted.
  const QuestionGrid grid =
      FillQuestionGrid(paper.Sources(), "select * from tbl_analysispaper order by I_QuestionNo");
  ASSERT_EQ(grid.rows.size(), 2u);
  EXPECT_EQ(grid.rows[0].cells[kFullScore], "");
  EXPECT_EQ(grid.rows[0].cells[kEarnedScore], "0");
  EXPECT_EQ(grid.rows[1].cells[kFullScore], "4");
  EXPECT_EQ(grid.rows[1].cells[kEarnedScore], "0");
  EXPECT_EQ(grid.rows[1].cells[kTypeName], "");
  EXPECT_EQ(grid.rows[1].cells[kLevel], "");
  EXPECT_EQ(grid.rows[1].cells[kRecordNo], "");
  // Question 1 adds nothing, as its full score throws before the sum is touched; the 4 comes from
  // question 2.
  EXPECT_FLOAT_EQ(grid.full_total, 4.0f);
  EXPECT_FLOAT_EQ(grid.earned_total, 0.0f);
}

TEST(GridRows, QueryThatCannotRunGivesAnEmptyGrid) {
  ResultsFixture paper;
  // The list query fails before the lookup tables are read, and the grid comes back as it was
  // constructed.
  EXPECT_TRUE(FillQuestionGrid(paper.Sources(), "select * from no_such_table").rows.empty());
}

TEST(GridRows, AnswerThatDoesNotDecipherLeavesItsCellEmpty) {
  ResultsFixture paper(FixtureOptions{.answers_enciphered = true});
  paper.AddType(1, "单项选择题");
  paper.AddQuestion({.number = 1, .type = 1, .convention = "1", .answer = "1", .score = "2"});
  // Written straight to the table, so the text bypasses the enciphering that the fixture applies
  // to answers.
  paper.grading_db().Execute("update tbl_AnalysisPaper set M_StudentAnswer = '~broken'");
  const QuestionGrid grid = FillQuestionGrid(paper.Sources(), kWholePaper);
  ASSERT_EQ(grid.rows.size(), 1u);
  // The two answers are rendered in separate steps, so the broken one does not cost the other its
  // cell.
  EXPECT_EQ(grid.rows[0].cells[kStandardAnswer], "A");
  EXPECT_EQ(grid.rows[0].cells[kExamineeAnswer], "");
}

TEST(GridRows, GuangdongEditionNamesFillInQuestionsOrdered) {
  ResultsFixture paper;
  paper.edition_comment = "广东版";
  paper.AddType(26, "填空题");
  paper.AddQuestion({.number = 1, .type = 26, .convention = "a", .answer = "a", .score = "2"});
  // The renaming looks at the finished type cell, after any display name has replaced the stored
  // style, and needs an exact 填空题.
  EXPECT_EQ(FillQuestionGrid(paper.Sources(), kWholePaper).rows.at(0).cells[kTypeName], "有序题");
}

TEST(ScoreCellText, DecimalsOnlyWhenStoredWithThem) {
  EXPECT_EQ(ScoreCellText("2.5", 2.5f), "2.5");
  EXPECT_EQ(ScoreCellText("3.0", 3.0f), "3");
  EXPECT_EQ(ScoreCellText("3", 3.0f), "3");
  // The pattern keeps two decimals and rounds: 1.239 gives 1.24.
  EXPECT_EQ(ScoreCellText("1.239", 1.239f), "1.24");
}

TEST(GridRow, ColourComparesTheTwoDecimalTexts) {
  GridRow row;
  // Equal values return early, without being formatted.
  row.full_score = 5.0f;
  row.earned_score = 5.0f;
  EXPECT_TRUE(row.FullMarks());
  row.earned_score = 4.5f;
  EXPECT_FALSE(row.FullMarks());
  row.full_score = 4.501f;  // both read 4.5 with two decimals
  EXPECT_TRUE(row.FullMarks());
}

TEST(RenderAnswer, FillInBlanksAndMarkers) {
  // A trailing empty blank depends on the column: "x@" keeps its 与 for the examinee but is cut for
  // the standard answer. The [yn] and [NN] markers vanish, and a backslash makes @ a literal
  // character instead of a separator.
  const struct {
    const char* stored;
    AnswerColumn column;
    const char* shown;
  } cases[] = {
      {"a#b@c", AnswerColumn::kStandard, "a 或 b 与 c"},
      {"@x", AnswerColumn::kExaminee, "x"},
      {"x@", AnswerColumn::kExaminee, "x 与  "},
      {"x@", AnswerColumn::kStandard, "x"},
      {"a[yn]b@[NN]c", AnswerColumn::kStandard, "ab 与 c"},
      {"a\\@b", AnswerColumn::kStandard, "a@b"},
      {"", AnswerColumn::kExaminee, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RenderFillIn(c.stored, c.column), c.shown) << c.stored;
}

TEST(RenderAnswer, ShuffledLettersMapThroughTheOptionTableAndSort) {
  ResultsFixture paper;
  paper.shuffle_active = true;
  // Each row maps a question's stored letter to the letter shown after shuffling. Question 8 has a
  // row for A alone.
  paper.bank().Execute(
      "create table ls_choicevice (I_QuestionNo INTEGER, C_ChoiceAnswer TEXT, C_NewAnswer TEXT)");
  paper.bank().Execute(
      "insert into ls_choicevice values (7, 'A', 'C'), (7, 'B', 'B'), (7, 'C', 'A'), "
      "(8, 'A', 'D')");
  // Taken after shuffle_active is set, because GridSources holds that flag by value.
  const GridSources sources = paper.Sources();
  // 5 is A and C, which map to C and A; sorting gives AC.
  EXPECT_EQ(RenderAnswer(sources, 7, 11, "5", AnswerColumn::kStandard), "AC");
  EXPECT_EQ(RenderAnswer(sources, 7, 1, "1", AnswerColumn::kStandard), "C");
  // 3 is A and B, which map to C and B; sorting gives BC.
  EXPECT_EQ(RenderAnswer(sources, 7, 11, "3", AnswerColumn::kStandard), "BC");
  // A letter without a row is dropped.
  EXPECT_EQ(RenderAnswer(sources, 8, 11, "3", AnswerColumn::kStandard), "D");
  EXPECT_EQ(RenderAnswer(sources, 7, 11, "", AnswerColumn::kExaminee), "");
}

TEST(TypeDisplayName, ByLevelAndType) {
  ResultsFixture paper;
  paper.AddType(1, "单项选择题");
  paper.AddType(26, "填空");
  paper.AddType(7, "IE操作");
  paper.AddType(44, "程序题");
  paper.AddType(5, "Word操作");
  paper.AddQuestion({.number = 1, .type = 1});
  paper.AddQuestion({.number = 2, .type = 26});
  paper.AddQuestion({.number = 3, .type = 7, .level = 1});
  paper.AddQuestion({.number = 4, .type = 44, .level = 2});
  paper.AddQuestion({.number = 5, .type = 5, .level = 3});
  paper.AddQuestion({.number = 6, .type = 5, .level = 9});
  db::Database& db = paper.grading_db();
  // The exam level and the question's own level both matter: question 3 (level 1) is 上网题 at exam
  // level 1 but 基本操作 at 2. Level 0 and the unknown question 42 give an empty name.
  const struct {
    int level, question;
    const char* name;
  } cases[] = {
      {0, 1, ""},         {1, 1, "选择题"},   {2, 2, "填空题"},   {1, 3, "上网题"},
      {2, 3, "基本操作"}, {2, 4, "程序修改"}, {2, 5, "综合应用"}, {2, 6, "Word操作"},
      {3, 6, "程序设计"}, {5, 6, "Word操作"}, {1, 42, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::TypeDisplayName(c.level, c.question, db), c.name)
        << c.level << "/" << c.question;
  }
  // The grid reads the score sheet and the type table once and finds each
  // question's rows itself: its type column must say what the look-up says.
  for (int level : {1, 2, 3, 5}) {
    // Level 0 is left out because the two differ there: the look-up gives an empty name, while the
    // grid keeps the stored type style.
    const QuestionGrid grid = FillQuestionGrid(paper.Sources(level), kWholePaper);
    ASSERT_EQ(grid.rows.size(), 6u);
    for (const GridRow& row : grid.rows) {
      EXPECT_EQ(row.cells[kTypeName], engine::TypeDisplayName(level, row.question_no, db))
          << level << "/" << row.question_no;
    }
  }
}

TEST(IsObjectiveTypeName, TheTenObjectiveNames) {
  for (const char* name : {"填空题", "有序题", "是非题", "选择题", "单选题", "多选题", "单项选择",
                           "多项选择", "单项选择题", "多项选择题"}) {
    EXPECT_TRUE(IsObjectiveTypeName(name)) << name;
  }
  EXPECT_FALSE(IsObjectiveTypeName("Word操作"));
  EXPECT_FALSE(IsObjectiveTypeName(""));
}

TEST(ListQuery, FilterAndOrdering) {
  // Ties the fixture's constant to the default options.
  EXPECT_EQ(ListQuery({}), kWholePaper);
  EXPECT_EQ(ListQuery({.question_filter = {3, 7}}),
            "Select TA.*,TC.I_Distin From Tbl_AnalysisPaper TA,Tbl_Account TC "
            "Where TA.I_QuestionNo=TC.I_QuestionNO  And (TA.I_QuestionNo=3 or TA.I_QuestionNo=7) "
            "And TA.S_Score>0  Order By TA.I_TypeID, TA.I_QuestionNO");
  // No number above 0: the whole paper.
  EXPECT_EQ(ListQuery({.question_filter = {0}}), kWholePaper);
  // Subject 4 takes the operation ordering that puts the question's level between type and number.
  EXPECT_NE(ListQuery({.is_operation = true, .subject_code = 4}).find("I_Distin,TA.I_QuestionNO"),
            std::string::npos);
  // subjective_only is true by default, so subjective_mode alone selects the fixed query.
  EXPECT_NE(ListQuery({.subjective_mode = true}).find("S_SubjectiveGetScore<>-1"),
            std::string::npos);
}

TEST(ListQuery, FilteredListHoldsOnlyThoseQuestionsWithAFullMark) {
  ResultsFixture paper;
  paper.AddType(5, "Word操作");
  for (int n : {3, 5, 7}) paper.AddQuestion({.number = n, .type = 5, .full_score = "2"});
  paper.AddQuestion({.number = 8, .type = 5, .full_score = "0"});
  // Question 5 fails the filter, and question 8 passes it but has no score above 0, so 3 and 7
  // remain.
  const QuestionGrid grid =
      FillQuestionGrid(paper.Sources(), ListQuery({.question_filter = {3, 7, 8}}));
  ASSERT_EQ(grid.rows.size(), 2u);
  EXPECT_EQ(grid.rows[0].question_no, 3);
  EXPECT_EQ(grid.rows[1].question_no, 7);
}

}  // namespace
}  // namespace pingfen::results
