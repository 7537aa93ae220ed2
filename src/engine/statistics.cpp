#include "engine/statistics.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "dbengine/database.h"
#include "dbengine/row_index.h"
#include "engine/field_cipher_io.h"
#include "engine/grading_context.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

// Commits what the walk has written so far; the error that stopped the walk
// is logged by the caller, a failing commit here is logged on its own.
void CommitWrittenRows(runtime::RunLog& log, db::Transaction& transaction) {
  try {
    transaction.Commit();
  } catch (const textnum::Error& e) {
    // Swallowed after logging, so that the error which stopped the walk can still be rethrown by
    // the caller.
    log.LogError(e.number(), "错误来自WriteTongJi", e.description());
  }
}

void CopyQuestionScores(db::Database& grading_db, const std::string& admission_no,
                        db::Recordset& account) {
  // The paper read once: a query per score-sheet row would scan the whole
  // paper table for every question.
  auto paper = grading_db.OpenRecordset("select i_questionno, S_GetScore from tbl_analysispaper");
  const db::RowsByNumber paper_rows(*paper, "i_questionno");
  for (account.MoveFirst(); !account.Eof(); account.MoveNext()) {
    const std::int32_t question = account.Get("I_QuestionNo").ToInt32();
    const std::optional<long> found = paper_rows.First(question);
    if (!found) continue;
    paper->SetAbsolutePosition(*found);
    account.Edit();
    if (!admission_no.empty()) account.Set("C_StudentID", db::Value(admission_no));
    account.Set("S_GetScore", paper->Get("S_GetScore"));
    account.Update();
  }
  paper->Close();
}

// Score-sheet rows without a paper row still get the admission number.
void StampAdmissionNo(const std::string& admission_no, db::Recordset& account) {
  if (admission_no.empty()) return;
  for (account.MoveFirst(); !account.Eof(); account.MoveNext()) {
    if (!account.Get("C_StudentID").IsNull()) continue;
    account.Edit();
    account.Set("C_StudentID", db::Value(admission_no));
    account.Update();
  }
}

// The walk above with less read: the paper's question numbers and scores,
// the score sheet's row ids and question numbers. Rows are written by row id,
// all in one statement when each score-sheet row's paper row has its own row
// id, else one by one in the walk's order (an error stops at the same row).
// For score-sheet columns that store a text as given and paper scores that
// are texts (or Null), as the shell writes them; false (nothing written)
// otherwise. (One UPDATE ... FROM a paper grouped by question costs SQLite
// an index it builds for the join: more than the writes themselves.)
bool CopyScoresByRowId(db::Database& grading_db, const std::string& admission_no) {
  if (!db::StoresTextAsGiven(grading_db, "tbl_account", "S_GetScore")) return false;
  if (!admission_no.empty() && !db::StoresTextAsGiven(grading_db, "tbl_account", "C_StudentID"))
    return false;
  auto paper = grading_db.OpenRecordset(
      "select rowid as row_id, i_questionno, S_GetScore from tbl_analysispaper");
  for (; !paper->Eof(); paper->MoveNext()) {
    const db::Value& score = paper->Get("S_GetScore");
    if (!score.IsText() && !score.IsNull()) return false;
  }
  const db::RowsByNumber paper_rows(*paper, "i_questionno");
  auto account = grading_db.OpenRecordset("select rowid as row_id, I_QuestionNo from tbl_account");
  // The shell writes both tables question by question: then every score-sheet
  // row's paper row has its row id, and one statement joins them by it.
  bool aligned = true;
  for (; aligned && !account->Eof(); account->MoveNext()) {
    std::optional<long> found;
    try {
      found = paper_rows.First(account->Get("I_QuestionNo").ToInt32());
    } catch (const textnum::Error&) {
      aligned = false;  // the walk below stops at this row with its error
      break;
    }
    if (found) paper->SetAbsolutePosition(*found);
    aligned = found && paper->Get("row_id") == account->Get("row_id");
  }
  if (aligned) {
    const std::string by_row_id = " from tbl_analysispaper as p where p.rowid=tbl_account.rowid";
    if (admission_no.empty()) {
      grading_db.Execute("update tbl_account set S_GetScore=p.S_GetScore" + by_row_id);
    } else {
      grading_db.Execute(
          "update tbl_account set S_GetScore=p.S_GetScore, C_StudentID=?" + by_row_id,
          {db::Value(admission_no)});
    }
  } else {
    const std::string update =
        admission_no.empty() ? "update tbl_account set S_GetScore=? where rowid=?"
                             : "update tbl_account set S_GetScore=?, C_StudentID=? where rowid=?";
    for (account->MoveFirst(); !account->Eof(); account->MoveNext()) {
      const std::optional<long> found = paper_rows.First(account->Get("I_QuestionNo").ToInt32());
      if (!found) continue;
      paper->SetAbsolutePosition(*found);
      if (admission_no.empty()) {
        grading_db.Execute(update, {paper->Get("S_GetScore"), account->Get("row_id")});
      } else {
        grading_db.Execute(
            update, {paper->Get("S_GetScore"), db::Value(admission_no), account->Get("row_id")});
      }
    }
  }
  if (!admission_no.empty()) {
    grading_db.Execute("update tbl_account set C_StudentID=? where C_StudentID is null",
                       {db::Value(admission_no)});
  }
  return true;
}

}  // namespace

bool CopyScoresToScoreSheet(const GradingStore& store, const std::string& admission_no) {
  try {
    db::Database& grading_db = *store.grading_db;
    db::Transaction transaction(grading_db);
    try {
      const std::optional<db::Value> rows =
          grading_db.QueryScalar("select count(*) from tbl_account", {});
      if (!rows || rows->ToInt64() == 0) throw textnum::Error(textnum::err::kNoCurrentRecord);
      if (!CopyScoresByRowId(grading_db, admission_no)) {
        auto account =
            grading_db.OpenRecordset("select * from tbl_account", db::RecordsetType::kDynaset);
        CopyQuestionScores(grading_db, admission_no, *account);
        StampAdmissionNo(admission_no, *account);
        account->Close();
      }
    } catch (const textnum::Error&) {
      CommitWrittenRows(store.log, transaction);
      throw;
    }
    transaction.Commit();
    return true;
  } catch (const textnum::Error& e) {
    store.log.LogError(e.number(), "错误来自WriteTongJi", e.description());
    return false;
  }
}

namespace {

// Adds one score-sheet row's score with at most two decimals; a Null score
// (a question not graded) gives no points.
void AddScore(const GradingStore& store, const db::Recordset& row, float& sum) {
  if (row.Get("S_GetScore").IsNull()) return;
  const std::string score = ReadScoreField(store, row, "S_GetScore");
  sum = textnum::ToSingle(static_cast<double>(sum) +
                          textnum::RoundTwoDecimals(textnum::ToNumber(score)));
}

void LogTypeTotalError(const GradingStore& store, std::int16_t type, const textnum::Error& e) {
  store.log.WriteScoreLog(textnum::logcode::kStatisticsError,
                          "出现" + std::to_string(type) + "评分统计错误");
  store.log.WriteScoreLog(textnum::logcode::kStatisticsError, e.description());
}

// One level's score-sheet rows read once and found by type, in the order the
// query for one type and level returns them: a query per type would scan the
// whole score sheet for every type.
class LevelScores {
 public:
  // nullopt when the rows cannot be read so, or a type number is not stored
  // as an integer: the caller asks type by type then.
  static std::optional<LevelScores> Read(const GradingStore& store, std::int16_t level) {
    try {
      LevelScores scores;
      scores.rows_ = store.grading_db->Query(
          "select I_TypeID, S_GetScore from tbl_account where i_distin=?", {level});
      for (; !scores.rows_->Eof(); scores.rows_->MoveNext()) {
        const db::Value& type = scores.rows_->Get("I_TypeID");
        if (type.IsNull()) continue;  // equal to no type
        if (!type.IsInteger()) return std::nullopt;
        scores.by_type_[std::get<std::int64_t>(type.raw())].push_back(
            scores.rows_->AbsolutePosition());
      }
      return scores;
    } catch (const textnum::Error&) {
      return std::nullopt;
    }
  }

  // LevelTypeTotal of one type.
  float TypeTotal(const GradingStore& store, std::int16_t type, std::int16_t level,
                  MissingLevels& missing) {
    if (rows_->RecordCount() == 0) {
      missing += std::to_string(level);
      return 0.0f;
    }
    float sum = 0.0f;
    const auto found = by_type_.find(type);
    if (found == by_type_.end()) return sum;
    try {
      for (long position : found->second) {
        rows_->SetAbsolutePosition(position);
        AddScore(store, *rows_, sum);
      }
    } catch (const textnum::Error& e) {
      LogTypeTotalError(store, type, e);
    }
    return sum;
  }

 private:
  std::unique_ptr<db::Recordset> rows_;
  std::unordered_map<std::int64_t, std::vector<long>> by_type_;
};

}  // namespace

float LevelTypeTotal(const GradingStore& store, std::int16_t type, std::int16_t level,
                     MissingLevels& missing) {
  float sum = 0.0f;
  std::unique_ptr<db::Recordset> rows;
  try {
    db::Database& grading_db = *store.grading_db;
    // Only what is used is read (a count, the scores), not every column of
    // the score sheet.
    const std::optional<db::Value> level_rows =
        grading_db.QueryScalar("select count(*) from tbl_account where i_distin=?", {level});
    if (!level_rows || level_rows->ToInt64() == 0) {
      missing += std::to_string(level);
      return 0.0f;
    }

    rows = grading_db.Query("select S_GetScore from tbl_account where i_typeid=? and i_distin=?",
                            {type, level});
    for (; !rows->Eof(); rows->MoveNext()) AddScore(store, *rows, sum);
    rows->Close();
  } catch (const textnum::Error& e) {
    LogTypeTotalError(store, type, e);
    if (rows) {
      try {
        rows->Close();
      } catch (const textnum::Error&) {
      }
    }
  }
  return sum;
}

float LevelTotal(const GradingStore& store, std::int16_t level, MissingLevels& missing) {
  try {
    float sum = 0.0f;
    auto types = store.grading_db->OpenRecordset("tbl_QuestionType");
    std::optional<LevelScores> scores = LevelScores::Read(store, level);
    for (; !types->Eof(); types->MoveNext()) {
      const std::int16_t type = types->Get("I_TypeID").ToInt16();
      const float type_total = scores ? scores->TypeTotal(store, type, level, missing)
                                      : LevelTypeTotal(store, type, level, missing);
      sum = textnum::ToSingle(static_cast<double>(sum) +
                              textnum::ToNumber(textnum::SingleText(type_total)));
    }
    types->Close();
    return sum;
  } catch (const textnum::Error& e) {
    // The level counts 0, but the total handed in must not hide why.
    store.log.LogError(e.number(), "错误来自LevelTotal", e.description());
    return 0.0f;
  }
}

void AddBaseScore(const GradingStore& store, float base_score, const std::string& table_name) {
  auto rows =
      store.grading_db->OpenRecordset("select * from " + table_name, db::RecordsetType::kDynaset);
  if (rows->Eof()) {
    rows->Close();
    return;
  }
  float score = 0.0f;
  if (!rows->Get("S_GetScore").IsNull()) {
    score = textnum::ToSingle(textnum::ToNumber(ReadScoreField(store, *rows, "S_GetScore")));
  }
  const std::string text = textnum::Trim(textnum::SingleText(score + base_score));
  rows->Edit();
  SetGroupField(store, *rows, "S_GetScore", text, group::kScore, CipherMode::kScore);
  rows->Update();
  rows->Close();
}

}  // namespace pingfen::engine
