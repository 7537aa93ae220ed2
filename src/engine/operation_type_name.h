// The level-specific name of a question's type, as the exam levels call
// their parts ("基本操作", "程序设计", ...). The operation grader shows it in
// its progress line; the results grid shows it in its type column.
#pragma once

#include <cstdint>
#include <string>

#include "dbengine/database.h"

namespace pingfen {

// The type name of question `question_no` for exam level `level`, or ""
// (level 0, no score-sheet row). A database error gives what was found so
// far.
std::string TypeDisplayName(std::int32_t level, std::int32_t question_no, db::Database& db);

}  // namespace pingfen
