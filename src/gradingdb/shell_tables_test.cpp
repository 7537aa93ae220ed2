/*
 * Checks the table layout by creating each database in a temporary folder and reading its columns
 * back through SQL. A Shape lists the expected tables with their columns, and ExpectShape compares
 * it with what the database reports, so a renamed, retyped, moved or extra column fails.
 */
#include "gradingdb/shell_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbengine/testing/test_db.h"

namespace pingfen::gradingdb {
namespace {

// "name TYPE" of every column, in order, as any SQLite client sees them.
std::vector<std::string> Columns(db::Database& db, const std::string& table) {
  std::vector<std::string> columns;
  for (auto rows = db.Query("select name, type from pragma_table_info(?)", {db::Value(table)});
       !rows->Eof(); rows->MoveNext()) {
    columns.push_back(rows->Get("name").ToText() + " " + rows->Get("type").ToText());
  }
  return columns;
}

using Shape = std::vector<std::pair<std::string, std::vector<std::string>>>;

void ExpectShape(db::Database& db, const Shape& shape) {
  std::vector<std::string> tables;
  for (const auto& [table, columns] : shape) {
    tables.push_back(table);
    EXPECT_EQ(Columns(db, table), columns) << table;
  }
  // Catches a surplus table, which the loop cannot see. Order counts here, so a Shape must list
  // its tables as TableNames returns them.
  EXPECT_EQ(db.TableNames(), tables);
}

const std::vector<std::string> kPaperColumns = {
    "I_QuestionNo INTEGER", "I_TypeID INTEGER",     "S_Score TEXT",      "S_GetScore TEXT",
    "M_TopicAns TEXT",      "M_StudentAnswer TEXT", "m_error TEXT",      "m_analysis TEXT",
    "C_Media TEXT",         "O_Aimcont BLOB",       "d_currentdate TEXT"};

Shape GradingShape(bool subjective_flag_column) {
  std::vector<std::string> paper = kPaperColumns;
  // Appended to the copy, at the end, where the create statement also puts it.
  if (subjective_flag_column) paper.push_back("C_IsSubjective TEXT");
  return {{"tbl_AnalysisPaper", paper},
          {"tbl_Account",
           {"I_QuestionNo INTEGER", "I_TypeID INTEGER", "I_Distin INTEGER", "I_Difficult INTEGER",
            "I_RecNo INTEGER", "S_Score TEXT", "S_GetScore TEXT", "C_StudentID TEXT"}},
          {"tbl_QuestionType", {"I_TypeID INTEGER", "C_TestStyle TEXT", "C_PingExe TEXT"}},
          {"tbl_encrypt", {"c_fieldname TEXT", "i_encryptno INTEGER"}}};
}

TEST(ShellTablesTest, GradingDatabaseHasTheShellsTablesAndColumns) {
  platform::testing::ScopedTempFolder folder;
  for (bool subjective : {false, true}) {
    auto db = db::Database::Create(folder.Sub(subjective ? "subjective.mdb" : "analysis.mdb"));
    CreateGradingTables(*db, {.subjective_flag_column = subjective});
    ExpectShape(*db, GradingShape(subjective));
    // Asks in lower case for names created in mixed case, so the round with the column also shows
    // that HasField ignores case.
    EXPECT_EQ(db::HasField(*db, "tbl_analysispaper", "c_issubjective"), subjective);
  }
}

TEST(ShellTablesTest, QuestionBankHasTheShellsTablesAndColumns) {
  // Declared before the database, so it is destroyed after it.
  platform::testing::ScopedTempFolder folder;
  auto db = db::Database::Create(folder.Sub("pbase.mdb"));
  CreateQuestionBankTables(*db);
  ExpectShape(
      *db,
      {{"tbl_Title",
        {"I_QuestionNo INTEGER", "M_Title TEXT", "I_TypeID INTEGER", "I_Distin INTEGER"}},
       {"tbl_ChoiceVice", {"I_QuestionNo INTEGER", "C_ChoiceAnswer TEXT", "M_AnswerCont TEXT"}},
       {"tbl_paper", {"I_MoreChoiceScore INTEGER"}},
       {"tbl_encrypt", {"c_fieldname TEXT", "i_encryptno INTEGER"}}});
}

}  // namespace
}  // namespace pingfen::gradingdb
