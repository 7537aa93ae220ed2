/*
 * Checks the per-type question summary and the filter decision against one small paper table,
 * where type 1 has three numbered rows and a Null one, type 4 a single row and type 12 none. The
 * decision cases rebuild the summary from the database each time, so both functions are exercised
 * together.
 */
#include "answers/question_selection.h"

#include <gtest/gtest.h>

#include "answers/testing/answers_fixture.h"

namespace pingfen::answers {
namespace {

using testing::AnswersTest;

class QuestionSelectionTest : public AnswersTest {
 protected:
  void SetUp() override {
    CreatePaper();
    AddQuestion(3, 1, "1");
    AddQuestion(5, 1, "2");
    AddQuestion(9, 1, "4");
    AddQuestion(7, 4, "#5");
    // A row without a number has to raise the row count yet add nothing to the list, hence 4 rows
    // but three listed numbers.
    session_.grading_db->Execute(
        "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID) values (NULL, 1)");
  }
};

TEST_F(QuestionSelectionTest, ListsTheQuestionsOfAType) {
  TypeQuestions choice = TypeQuestionList(session_.grading_db.get(), 1);
  EXPECT_EQ(choice.rows, 4);
  EXPECT_EQ(choice.single, 0);
  EXPECT_EQ(choice.list, "|3|5|9|");
  TypeQuestions operation = TypeQuestionList(session_.grading_db.get(), 4);
  EXPECT_EQ(operation.single, 7);
  EXPECT_EQ(operation.list, "");
  TypeQuestions none = TypeQuestionList(session_.grading_db.get(), 12);
  EXPECT_EQ(none.rows, 0);
  EXPECT_EQ(none.single, 0);
  EXPECT_EQ(none.list, "");
}

// A question of 0 asks about the whole type, a positive one about that question.
struct SelectionCase {
  std::vector<std::int16_t> filter;
  std::int16_t type;
  std::int32_t question;
  bool selected;
};

TEST_F(QuestionSelectionTest, FollowsTheQuestionFilter) {
  const SelectionCase cases[] = {
      {{}, 1, 0, true},
      {{}, 12, 0, true},
      {{5}, 1, 0, true},  // a question of the type is in
                          // the filter: the whole type
      {{5}, 1, 5, true},
      {{5}, 1, 3, false},
      {{2, 9}, 1, 9, true},
      {{4}, 1, 0, false},
      {{7}, 4, 0, true},  // the single question of type 4
      {{3}, 4, 0, false},
      {{1}, 1, 0, false},  // the type number itself selects nothing
      {{4}, 4, 0, false},
      {{0}, 1, 0, false},
  };
  // The filter passes through the session context into the grading context, as in a grading run.
  for (const SelectionCase& c : cases) {
    session_.context.question_filter = c.filter;
    const engine::GradingContext run = session_.Grading();
    EXPECT_EQ(IsSelected(run.question_filter, TypeQuestionList(run.grading_db, c.type), c.type,
                         c.question),
              c.selected)
        << "type " << c.type << " question " << c.question << " filter size " << c.filter.size();
  }
}

}  // namespace
}  // namespace pingfen::answers
