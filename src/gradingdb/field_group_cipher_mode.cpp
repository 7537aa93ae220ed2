#include "gradingdb/field_group_cipher_mode.h"

#include <map>
#include <string>

#include "dbengine/database.h"
#include "runtime/run_log.h"

namespace pingfen::gradingdb {
namespace {

// The modes read inside the current transaction of some database: the
// serial names the transaction, unique in the process, so a later one (of
// any database) never sees these values.
struct ModesOfTransaction {
  std::uint64_t serial = 0;
  std::map<std::string, std::int16_t, std::less<>> modes;
};

ModesOfTransaction& Remembered() {
  thread_local ModesOfTransaction remembered;
  return remembered;
}

std::int16_t ReadFieldGroupCipherMode(db::Database& db, runtime::RunLog& log,
                                      std::string_view group_name) {
  try {
    // The group name is bound, never pasted into the statement. Asked for
    // every enciphered field, so it reads the one value without a record set.
    const std::optional<db::Value> mode =
        db.QueryScalar("select i_encryptno from tbl_encrypt where c_fieldname=?",
                       {db::Value(std::string(group_name))});
    return mode ? mode->ToInt16() : 0;
  } catch (const textnum::Error& e) {
    log.WriteScoreLog(e.number(), "错误来自GetJiaMiMode  " + e.description());
    return 0;
  }
}

}  // namespace

std::int16_t FieldGroupCipherMode(db::Database& db, runtime::RunLog& log,
                                  std::string_view group_name) {
  const std::uint64_t serial = db.TransactionSerial();
  if (serial == 0) return ReadFieldGroupCipherMode(db, log, group_name);
  ModesOfTransaction& remembered = Remembered();
  if (remembered.serial != serial) remembered = {serial, {}};
  if (auto found = remembered.modes.find(group_name); found != remembered.modes.end()) {
    return found->second;
  }
  const std::int16_t mode = ReadFieldGroupCipherMode(db, log, group_name);
  remembered.modes.emplace(std::string(group_name), mode);
  return mode;
}

}  // namespace pingfen::gradingdb
