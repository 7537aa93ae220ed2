#include "engine/paper_rows.h"

#include <string>

#include "runtime/error.h"
#include "session/session.h"

namespace pingfen {

std::unique_ptr<db::Recordset> OpenPaperRowsOfType(Session& session, std::int16_t type) {
  if (!session.GradingDb) throw Error(err::kObjectRequired);
  return session.GradingDb->OpenRecordset(
      "select * from tbl_analysispaper where i_typeid=" + std::to_string(type),
      db::RecordsetType::kDynaset);
}

}  // namespace pingfen
