#include "engine/statistics.h"

#include <memory>
#include <optional>
#include <string>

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
    log.LogError(e.number(), "错误来自WriteTongJi", e.description());
  }
}

void CopyQuestionScores(const GradingContext& run, db::Recordset& account) {
  db::Database& grading_db = *run.grading_db;
  const std::string& admission_no = run.admission_no;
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
void StampAdmissionNo(const GradingContext& run, db::Recordset& account) {
  const std::string& admission_no = run.admission_no;
  if (admission_no.empty()) return;
  for (account.MoveFirst(); !account.Eof(); account.MoveNext()) {
    if (!account.Get("C_StudentID").IsNull()) continue;
    account.Edit();
    account.Set("C_StudentID", db::Value(admission_no));
    account.Update();
  }
}

}  // namespace

bool CopyScoresToScoreSheet(const GradingContext& run) {
  try {
    db::Database& grading_db = *run.grading_db;
    db::Transaction transaction(grading_db);
    try {
      auto account =
          grading_db.OpenRecordset("select * from tbl_account", db::RecordsetType::kDynaset);
      if (account->Eof()) throw textnum::Error(textnum::err::kNoCurrentRecord);
      CopyQuestionScores(run, *account);
      StampAdmissionNo(run, *account);
      account->Close();
    } catch (const textnum::Error&) {
      CommitWrittenRows(run.log, transaction);
      throw;
    }
    transaction.Commit();
    return true;
  } catch (const textnum::Error& e) {
    run.log.LogError(e.number(), "错误来自WriteTongJi", e.description());
    return false;
  }
}

float LevelTypeTotal(const GradingContext& run, std::int16_t type, std::int16_t level,
                     MissingLevels& missing) {
  float sum = 0.0f;
  std::unique_ptr<db::Recordset> rows;
  try {
    db::Database& grading_db = *run.grading_db;
    const std::string level_text = std::to_string(level);
    // Asked for every type of every level: only what is used is read (a
    // count, the scores), not every column of the score sheet.
    const std::optional<db::Value> level_rows =
        grading_db.QueryScalar("select count(*) from tbl_account where i_distin=?", {level});
    if (!level_rows || level_rows->ToInt64() == 0) {
      missing += level_text;
      return 0.0f;
    }

    rows = grading_db.Query("select S_GetScore from tbl_account where i_typeid=? and i_distin=?",
                            {type, level});
    for (; !rows->Eof(); rows->MoveNext()) {
      if (rows->Get("S_GetScore").IsNull()) continue;  // not graded: no points
      const std::string score = ReadScoreField(run, *rows, "S_GetScore");
      sum = textnum::ToSingle(static_cast<double>(sum) +
                              textnum::RoundTwoDecimals(textnum::ToNumber(score)));
    }
    rows->Close();
  } catch (const textnum::Error& e) {
    run.log.WriteScoreLog(textnum::logcode::kStatisticsError,
                          "出现" + std::to_string(type) + "评分统计错误");
    run.log.WriteScoreLog(textnum::logcode::kStatisticsError, e.description());
    if (rows) {
      try {
        rows->Close();
      } catch (const textnum::Error&) {
      }
    }
  }
  return sum;
}

float LevelTotal(const GradingContext& run, std::int16_t level, MissingLevels& missing) {
  try {
    float sum = 0.0f;
    auto types = run.grading_db->OpenRecordset("tbl_QuestionType");
    for (; !types->Eof(); types->MoveNext()) {
      const float type_total =
          LevelTypeTotal(run, types->Get("I_TypeID").ToInt16(), level, missing);
      sum = textnum::ToSingle(static_cast<double>(sum) +
                              textnum::ToNumber(textnum::SingleText(type_total)));
    }
    types->Close();
    return sum;
  } catch (const textnum::Error& e) {
    // The level counts 0, but the total handed in must not hide why.
    run.log.LogError(e.number(), "错误来自LevelTotal", e.description());
    return 0.0f;
  }
}

void AddBaseScore(const GradingContext& run, const std::string& table_name) {
  auto rows =
      run.grading_db->OpenRecordset("select * from " + table_name, db::RecordsetType::kDynaset);
  if (rows->Eof()) {
    rows->Close();
    return;
  }
  float score = 0.0f;
  if (!rows->Get("S_GetScore").IsNull()) {
    score = textnum::ToSingle(textnum::ToNumber(ReadScoreField(run, *rows, "S_GetScore")));
  }
  const std::string text = textnum::Trim(textnum::SingleText(score + run.base_score));
  rows->Edit();
  SetGroupField(run, *rows, "S_GetScore", text, group::kScore, CipherMode::kScore);
  rows->Update();
  rows->Close();
}

}  // namespace pingfen::engine
