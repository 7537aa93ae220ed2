#include "gradingdb/jiami_mode.h"

#include "gradingdb/database.h"
#include "runtime/run_log.h"

namespace pingfen::db {

std::int16_t GetJiaMiMode(Database& db, RunLog& log, std::string_view group_name) {
  try {
    // The group name is bound, never pasted into the statement.
    auto rs =
        db.Query("select * from tbl_encrypt where c_fieldname=?", {Value(std::string(group_name))});
    if (rs->Eof()) return 0;
    return rs->Get("i_encryptno").ToInt16();
  } catch (const Error& e) {
    log.createlog(e.number(), "错误来自GetJiaMiMode  " + e.description());
    return 0;
  }
}

}  // namespace pingfen::db
