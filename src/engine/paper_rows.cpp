/*
 * Opens one question type's paper rows for editing, checking the database pointer first so that a
 * null one raises a catchable error.
 */
#include "engine/paper_rows.h"

#include <string>

#include "textnum/error.h"

namespace pingfen::engine {

std::unique_ptr<db::Recordset> OpenPaperRowsOfType(db::Database* grading_db, std::int16_t type) {
  if (!grading_db) throw textnum::Error(textnum::err::kObjectRequired);
  return grading_db->OpenRecordset(
      "select * from tbl_analysispaper where i_typeid=" + std::to_string(type),
      db::RecordsetType::kDynaset);
}

}  // namespace pingfen::engine
