// The tables of the grading database ("analysis.mdb") and the question bank
// ("pbase.mdb") as the exam shell creates them. Their names and column types
// are what the shell's files hold and what any SQLite client sees, so every
// program that makes such a file (the sample exam, the tests, the
// benchmarks) makes it here. The module itself never creates them.
#pragma once

#include "dbengine/database.h"

namespace pingfen::gradingdb {

struct GradingTablesOptions {
  // The paper table gets the optional column C_IsSubjective (the per-blank
  // subjective flags of fill-in questions); the shell adds it only to some
  // papers.
  bool subjective_flag_column = false;
};

// Creates tbl_AnalysisPaper, tbl_Account, tbl_QuestionType and tbl_encrypt,
// empty, in one transaction.
void CreateGradingTables(db::Database& grading, const GradingTablesOptions& options = {});

// Creates tbl_Title, tbl_ChoiceVice, tbl_paper and tbl_encrypt, empty, in
// one transaction. The password is set afterwards (SetDatabasePassword).
void CreateQuestionBankTables(db::Database& bank);

}  // namespace pingfen::gradingdb
