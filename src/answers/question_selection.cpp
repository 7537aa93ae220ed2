/*
 * Reads one type's rows into a count plus either a single number or a bar-delimited list, then
 * matches filter entries against that summary without touching the database again. When the type
 * has one row, a match on its number disregards the question number asked for.
 */
#include "answers/question_selection.h"

#include "engine/paper_rows.h"

namespace pingfen::answers {

TypeQuestions TypeQuestionList(db::Database* grading_db, std::int16_t type) {
  TypeQuestions questions;
  auto rows = engine::OpenPaperRowsOfType(grading_db, type);
  std::string list;
  std::int32_t first = 0;
  for (; !rows->Eof(); rows->MoveNext()) {
    const db::Value number = rows->Get("I_QuestionNo");
    if (questions.rows == 0 && !number.IsNull()) first = number.ToInt32();
    ++questions.rows;
    // A Null number still counts as a row, so rows numbered 5 and Null give the list "|5|", not a
    // single number.
    if (!number.IsNull()) list += std::to_string(number.ToInt32()) + "|";
  }
  rows->Close();
  if (questions.rows == 1) {
    questions.single = first;
  } else if (questions.rows > 1) {
    questions.list = "|" + list;
  }
  return questions;
}

bool IsSelected(const std::vector<std::int16_t>& question_filter, const TypeQuestions& questions,
                std::int16_t type, std::int32_t question_no) {
  if (question_filter.empty()) return true;
  for (std::int16_t entry : question_filter) {
    if (questions.rows == 1 && questions.single == entry) return true;
    // The bars on both sides keep entry 3 from matching inside "|13|".
    const std::string enclosed = "|" + std::to_string(entry) + "|";
    if (questions.list.find(enclosed) != std::string::npos &&
        (question_no < 1 || question_no == entry)) {
      return true;
    }
  }
  return false;
}

}  // namespace pingfen::answers
