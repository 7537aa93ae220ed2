/*
 * Builds the question bank's path in the grading folder, converts it to a native path and opens
 * the file with the password in the connect string.
 */
#include "gradingdb/question_bank.h"

#include "platform/file_system.h"

namespace pingfen::gradingdb {

std::unique_ptr<db::Database> OpenQuestionBank(const platform::FileSystem& files,
                                               const std::string& grading_folder,
                                               const std::string& password) {
  db::OpenOptions options;
  options.connect = ";pwd=" + password;
  return db::Database::Open(files.NativePath(grading_folder + "\\pbase.mdb"), options);
}

}  // namespace pingfen::gradingdb
