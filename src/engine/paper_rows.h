// The paper rows of one question type, as every grader and answer writer
// walks them.
#pragma once

#include <cstdint>
#include <memory>

#include "dbengine/database.h"

namespace pingfen::engine {

// "select * from tbl_analysispaper where i_typeid=" + type on the grading
// database, as a dynaset the graders edit in place. Error 424 when the
// grading database is not open (null).
std::unique_ptr<db::Recordset> OpenPaperRowsOfType(db::Database* grading_db, std::int16_t type);

}  // namespace pingfen::engine
