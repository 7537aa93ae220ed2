#include "gradingdb/question_bank.h"

#include "platform/platform.h"

namespace pingfen::db {

std::unique_ptr<Database> OpenQuestionBank(const platform::Platform& platform,
                                           const std::string& grading_folder,
                                           const std::string& password) {
  OpenOptions options;
  options.connect = ";pwd=" + password;
  return Database::Open(platform.NativePath(grading_folder + "\\pbase.mdb"), options);
}

}  // namespace pingfen::db
