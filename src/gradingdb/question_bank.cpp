/*
 * Joins the grading folder and the file name, puts the password into the connect string and passes
 * the opened database to the caller, who owns it.
 */
#include "gradingdb/question_bank.h"

#include "platform/platform.h"

namespace pingfen::gradingdb {

std::unique_ptr<db::Database> OpenQuestionBank(const platform::Platform& platform,
                                               const std::string& grading_folder,
                                               const std::string& password) {
  db::OpenOptions options;
  options.connect = ";pwd=" + password;
  return db::Database::Open(platform.NativePath(grading_folder + "\\pbase.mdb"), options);
}

}  // namespace pingfen::gradingdb
