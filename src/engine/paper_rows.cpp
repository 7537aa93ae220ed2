#include "engine/paper_rows.h"

#include <string>

#include "engine/grading_context.h"
#include "textnum/error.h"

namespace pingfen::engine {

std::unique_ptr<db::Recordset> OpenPaperRowsOfType(const GradingContext& run, std::int16_t type) {
  if (!run.grading_db) throw textnum::Error(textnum::err::kObjectRequired);
  return run.grading_db->OpenRecordset(
      "select * from tbl_analysispaper where i_typeid=" + std::to_string(type),
      db::RecordsetType::kDynaset);
}

}  // namespace pingfen::engine
