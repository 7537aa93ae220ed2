// Type names in the grid: the level-specific display name of a question and
// the split of type names into theory (objective) and operation questions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pingfen::db {
class Database;
}

namespace pingfen::results {

// The level-specific type name of question `question_no` read from the
// grading database (tbl_Account joined with tbl_QuestionType), or "" for
// level 0, no row or a database error.
std::string TypeDisplayName(std::int32_t level, std::int32_t question_no, db::Database& grading);

// True for the ten objective type names ("填空题", "有序题", "是非题",
// "选择题", ...); every other name is an operation question.
bool IsObjectiveTypeName(std::string_view type_name);

}  // namespace pingfen::results
