// Type names in the grid: the level-specific display name of a question and
// the split of type names into theory (objective) and operation questions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/operation_type_name.h"

namespace pingfen::results {

// The level-specific type name of a question, as the grader reports it
// (tbl_Account joined with tbl_QuestionType; "" for level 0, no row or a
// database error).
using pingfen::engine::TypeDisplayName;

// True for the ten objective type names ("填空题", "有序题", "是非题",
// "选择题", ...); every other name is an operation question.
bool IsObjectiveTypeName(std::string_view type_name);

}  // namespace pingfen::results
