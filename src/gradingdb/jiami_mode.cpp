#include "gradingdb/jiami_mode.h"

#include "dbengine/database.h"
#include "runtime/run_log.h"

namespace pingfen::db {

std::int16_t GetJiaMiMode(Database& db, RunLog& log, std::string_view group_name) {
  try {
    // The group name is bound, never pasted into the statement. Asked for
    // every enciphered field, so it reads the one value without a record set.
    const std::optional<Value> mode =
        db.QueryScalar("select i_encryptno from tbl_encrypt where c_fieldname=?",
                       {Value(std::string(group_name))});
    return mode ? mode->ToInt16() : 0;
  } catch (const Error& e) {
    log.createlog(e.number(), "错误来自GetJiaMiMode  " + e.description());
    return 0;
  }
}

}  // namespace pingfen::db
