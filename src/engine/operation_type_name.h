// The level-specific name of a question's type, as the exam levels call
// their parts ("基本操作", "程序设计", ...). The operation grader shows it in
// its progress line; the results grid shows it in its type column.
#pragma once

#include <cstdint>
#include <string>

#include "dbengine/database.h"

namespace pingfen::engine {

// The type name of question `question_no` for exam level `level`, or ""
// (level 0, no score-sheet row). A database error gives what was found so
// far.
std::string TypeDisplayName(std::int32_t level, std::int32_t question_no, db::Database& db);

// The same name from the values the look-up finds: the score-sheet row's
// I_Distin and I_TypeID and the type's C_TestStyle. A value that does not
// read gives what was found so far. (The results grid reads both tables
// once and finds each question's row itself.)
std::string TypeDisplayName(std::int32_t level, const db::Value& distin, const db::Value& type_id,
                            const db::Value& test_style);

}  // namespace pingfen::engine
