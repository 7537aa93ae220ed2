/*
 * Marks each paper row that has a convention by whether that text names a part scored by hand. The
 * column for the mark is created on demand, then one pass writes all marks in a single
 * transaction.
 */
#include "engine/subjective.h"

#include <string>

#include "dbengine/database.h"
#include "engine/field_cipher_io.h"
#include "engine/grading_context.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

constexpr const char* kPaperTable = "tbl_AnalysisPaper";
constexpr const char* kMarkField = "S_SubjectiveGetScore";
constexpr int kMarkFieldSize = 200;

}  // namespace

std::int16_t MarkSubjectiveQuestions(const GradingStore& store) {
  db::Database& grading_db = *store.grading_db;
  const bool enciphered = IsGroupEnciphered(store, group::kAnswer);

  // Comes before the recordset is opened, so that its "select *" already includes the column that
  // Set() writes.
  if (!db::HasField(grading_db, kPaperTable, kMarkField)) {
    grading_db.AppendField(kPaperTable, {kMarkField, db::FieldType::kLong, kMarkFieldSize});
    grading_db.RefreshTableDefs();
  }

  // An exception skips Commit(), and leaving the scope then undoes the marks written so far. The
  // column was added earlier and is not part of this.
  db::Transaction transaction(grading_db);
  auto paper =
      grading_db.OpenRecordset("select * from tbl_AnalysisPaper", db::RecordsetType::kDynaset);
  for (; !paper->Eof(); paper->MoveNext()) {
    const db::Value& stored = paper->Get("M_TopicAns");
    if (stored.IsNull()) continue;
    std::string convention = stored.ToText();
    if (enciphered)
      convention = DecipherField(store.cipher, std::move(convention), CipherMode::kAnswer);
    const bool has_hand_marked_part =
        textnum::FindNoCase(convention, "/*Subjective") != std::string::npos;
    paper->Edit();
    paper->Set(kMarkField, db::Value(has_hand_marked_part ? 0 : -1));
    paper->Update();
  }
  paper->Close();
  transaction.Commit();
  return 0;
}

}  // namespace pingfen::engine
