// Which questions answer generation covers. With an empty QuestionFilter the
// whole paper; otherwise the filtered question numbers, looked up per type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pingfen::db {
class Database;
}

namespace pingfen::answers {

// The questions of one type in the paper table.
struct TypeQuestions {
  int rows = 0;
  // The question number when the type has exactly one row; 0 otherwise.
  std::int32_t single = 0;
  // With more than one row: "|" followed by every non-Null question number
  // and "|" in table order ("|3|5|9|"); empty otherwise.
  std::string list;
};

// Error 424 when the grading database is not open (null).
TypeQuestions TypeQuestionList(db::Database* grading_db, std::int16_t type);

// True when the filter is empty; otherwise when the type's single question
// is a filter entry, or a filter entry f is in the type's number list and
// `question_no` is below 1 (the whole type) or equals f. A filter entry that
// happens to equal the type number selects nothing by that alone.
bool IsSelected(const std::vector<std::int16_t>& question_filter, const TypeQuestions& questions,
                std::int16_t type, std::int32_t question_no);

}  // namespace pingfen::answers
