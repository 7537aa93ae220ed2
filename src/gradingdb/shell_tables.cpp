/*
 * Creates the tables of both databases with plain SQL, each function in one transaction that is
 * committed after its last statement. No statement checks for an existing table, so the database
 * passed in must not hold these tables yet.
 */
#include "gradingdb/shell_tables.h"

#include <string>

namespace pingfen::gradingdb {

void CreateGradingTables(db::Database& grading, const GradingTablesOptions& options) {
  db::Transaction transaction(grading);
  // The optional column goes last, so the eleven others keep their positions with or without it.
  grading.Execute(
      "create table tbl_AnalysisPaper (I_QuestionNo INTEGER, I_TypeID INTEGER, S_Score TEXT, "
      "S_GetScore TEXT, M_TopicAns TEXT, M_StudentAnswer TEXT, m_error TEXT, m_analysis TEXT, "
      "C_Media TEXT, O_Aimcont BLOB, d_currentdate TEXT" +
      std::string(options.subjective_flag_column ? ", C_IsSubjective TEXT" : "") + ")");
  grading.Execute(
      "create table tbl_Account (I_QuestionNo INTEGER, I_TypeID INTEGER, I_Distin INTEGER, "
      "I_Difficult INTEGER, I_RecNo INTEGER, S_Score TEXT, S_GetScore TEXT, C_StudentID TEXT)");
  grading.Execute(
      "create table tbl_QuestionType (I_TypeID INTEGER, C_TestStyle TEXT, C_PingExe TEXT)");
  grading.Execute("create table tbl_encrypt (c_fieldname TEXT, i_encryptno INTEGER)");
  transaction.Commit();
}

void CreateQuestionBankTables(db::Database& bank) {
  db::Transaction transaction(bank);
  bank.Execute(
      "create table tbl_Title (I_QuestionNo INTEGER, M_Title TEXT, I_TypeID INTEGER, "
      "I_Distin INTEGER)");
  bank.Execute(
      "create table tbl_ChoiceVice (I_QuestionNo INTEGER, C_ChoiceAnswer TEXT, "
      "M_AnswerCont TEXT)");
  bank.Execute("create table tbl_paper (I_MoreChoiceScore INTEGER)");
  // Has the same two columns as its namesake in the grading database, so one query text fits both
  // files.
  bank.Execute("create table tbl_encrypt (c_fieldname TEXT, i_encryptno INTEGER)");
  transaction.Commit();
}

}  // namespace pingfen::gradingdb
