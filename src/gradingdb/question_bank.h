// The question bank: the password-protected "pbase.mdb" of the grading
// folder (tbl_Title, tbl_ChoiceVice, tbl_paper).
#pragma once

#include <memory>
#include <string>

#include "dbengine/database.h"

namespace pingfen::platform {
class FileSystem;
}

namespace pingfen::gradingdb {

// Opens grading_folder + "\pbase.mdb" (shared, read-write) with `password`.
// Throws pingfen::Error when the file is missing (3024), the password is
// wrong (3031) or the file cannot be opened.
std::unique_ptr<db::Database> OpenQuestionBank(const platform::FileSystem& files,
                                               const std::string& grading_folder,
                                               const std::string& password);

}  // namespace pingfen::gradingdb
