// What the tests that start real grader programs share: platform options
// that make a folder the module's program folder without reaching the
// machine's own office programs, and a grading database with the tables an
// operation question reads and writes.
//
// Header only: the engine's test programs include it directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "dbengine/database.h"
#include "dbengine/testing/test_db.h"
#include "platform/linux_platform.h"

namespace pingfen::engine::testing {

inline platform::LinuxPlatformOptions GraderProcessOptions(const std::string& program_folder) {
  platform::LinuxPlatformOptions options;
  options.program_path = program_folder + "/pingfen";
  options.office_processes.clear();  // never reach the machine's own programs
  return options;
}

inline std::unique_ptr<db::Database> MakeOperationGradingDatabase(const std::string& path) {
  return db::testing::MakeDatabase(
      path, {"create table tbl_AnalysisPaper (I_QuestionNo INTEGER, I_TypeID INTEGER, "
             "S_Score TEXT, S_GetScore TEXT, M_TopicAns TEXT, m_error TEXT, d_currentdate TEXT)",
             "create table tbl_Account (I_QuestionNo INTEGER, I_TypeID INTEGER, I_Distin INTEGER, "
             "I_RecNo INTEGER)",
             "create table tbl_QuestionType (I_TypeID INTEGER, C_TestStyle TEXT, C_PingExe TEXT)",
             "create table tbl_encrypt (c_fieldname TEXT, i_encryptno INTEGER)"});
}

// A question of the database above: its paper row and its account row.
inline void AddOperationQuestion(db::Database& grading, int number, std::int16_t type,
                                 const std::string& full_score, const std::string& convention,
                                 int record_no) {
  grading.Execute(
      "insert into tbl_AnalysisPaper (I_QuestionNo, I_TypeID, S_Score, M_TopicAns) "
      "values (?, ?, ?, ?)",
      {number, type, full_score, convention});
  grading.Execute("insert into tbl_Account values (?, ?, 1, ?)", {number, type, record_no});
}

// A field of a question's paper row as text.
inline std::string PaperField(db::Database& grading, int number, const char* field) {
  auto row = grading.Query(
      std::string("select ") + field + " from tbl_AnalysisPaper where I_QuestionNo=?", {number});
  return row->Get(field).ToText();
}

}  // namespace pingfen::engine::testing
