// What the tests that start real grader programs share: platform options
// that make a folder the module's program folder without reaching the
// machine's own office programs, and a grading database with the shell's
// tables.
//
// Header only: the engine's test programs include it directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dbengine/database.h"
#include "gradingdb/shell_tables.h"
#include "platform/linux_platform.h"

namespace pingfen::engine::testing {

inline platform::LinuxPlatformOptions GraderProcessOptions(const std::string& program_folder) {
  platform::LinuxPlatformOptions options;
  options.program_path = program_folder + "/pingfen";
  options.office_processes.clear();  // never reach the machine's own programs
  return options;
}

inline std::unique_ptr<db::Database> MakeOperationGradingDatabase(const std::string& path) {
  auto grading = db::Database::Create(path);
  gradingdb::CreateGradingTables(*grading);
  return grading;
}

// A question of the database above: its paper row and its account row.
inline void AddOperationQuestion(db::Database& grading, int number, std::int16_t type,
                                 const std::string& full_score, const std::string& convention,
                                 int record_no) {
  grading.Execute(
      "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score, M_TopicAns) "
      "values (?, ?, ?, ?)",
      {number, type, full_score, convention});
  grading.Execute(
      "insert into tbl_Account (I_QuestionNo, I_TypeID, I_Distin, I_RecNo) values (?, ?, 1, ?)",
      {number, type, record_no});
}

// A field of a question's paper row as text.
inline std::string PaperField(db::Database& grading, int number, const char* field) {
  auto row = grading.Query(
      std::string("select ") + field + " from tbl_AnalysisPaper where I_QuestionNo=?", {number});
  return row->Get(field).ToText();
}

}  // namespace pingfen::engine::testing
