#include "engine/statistics.h"

#include <memory>
#include <string>

#include "dbengine/database.h"
#include "engine/field_cipher_io.h"
#include "runtime/error.h"
#include "session/session.h"
#include "textnum/textnum.h"

namespace pingfen {
namespace {

constexpr int kStatisticsError = 9004;

// Commits what the walk has written so far, whatever happens after.
void CommitQuietly(db::Transaction& transaction) {
  try {
    transaction.Commit();
  } catch (const Error&) {
  }
}

void CopyQuestionScores(Session& session, db::Recordset& account) {
  db::Database& grading_db = *session.GradingDb;
  const std::string& admission_no = session.context.AdmissionNo;
  for (account.MoveFirst(); !account.Eof(); account.MoveNext()) {
    const std::int32_t question = account.Get("I_QuestionNo").ToInt32();
    auto paper = grading_db.Query("select S_GetScore from tbl_analysispaper where i_questionno=?",
                                  {db::Value(static_cast<std::int64_t>(question))});
    if (!paper->Eof()) {
      account.Edit();
      if (!admission_no.empty()) account.Set("C_StudentID", db::Value(admission_no));
      account.Set("S_GetScore", paper->Get("S_GetScore"));
      account.Update();
    }
    paper->Close();
  }
}

// Score-sheet rows without a paper row still get the admission number.
void StampAdmissionNo(Session& session, db::Recordset& account) {
  const std::string& admission_no = session.context.AdmissionNo;
  if (admission_no.empty()) return;
  for (account.MoveFirst(); !account.Eof(); account.MoveNext()) {
    if (!account.Get("C_StudentID").IsNull()) continue;
    account.Edit();
    account.Set("C_StudentID", db::Value(admission_no));
    account.Update();
  }
}

}  // namespace

bool WriteTongJi(Session& session) {
  try {
    db::Database& grading_db = *session.GradingDb;
    db::Transaction transaction(grading_db);
    try {
      auto account =
          grading_db.OpenRecordset("select * from tbl_account", db::RecordsetType::kDynaset);
      if (account->Eof()) throw Error(err::kNoCurrentRecord);
      CopyQuestionScores(session, *account);
      StampAdmissionNo(session, *account);
      account->Close();
    } catch (const Error&) {
      CommitQuietly(transaction);
      throw;
    }
    transaction.Commit();
    return true;
  } catch (const Error& e) {
    session.log.LogError(e.number(), "错误来自WriteTongJi", e.description());
    return false;
  }
}

float LevelTypeTotal(Session& session, std::int16_t type, std::int16_t level,
                     MissingLevels& missing) {
  float sum = 0.0f;
  std::unique_ptr<db::Recordset> rows;
  try {
    db::Database& grading_db = *session.GradingDb;
    const std::string level_text = std::to_string(level);
    auto level_rows = grading_db.OpenRecordset(
        "select * from tbl_account where i_distin=" + level_text, db::RecordsetType::kDynaset);
    const bool level_present = level_rows->RecordCount() != 0;
    level_rows->Close();
    if (!level_present) {
      missing += level_text;
      return 0.0f;
    }

    rows = grading_db.OpenRecordset("select * from tbl_account where i_typeid=" +
                                        std::to_string(type) + " and i_distin=" + level_text,
                                    db::RecordsetType::kDynaset);
    for (; !rows->Eof(); rows->MoveNext()) {
      if (rows->Get("S_GetScore").IsNull()) continue;  // not graded: no points
      const std::string score = ReadScoreField(session, *rows, "S_GetScore");
      sum = textnum::ToSingle(static_cast<double>(sum) +
                              textnum::RoundTwoDecimals(textnum::ToNumber(score)));
    }
    rows->Close();
  } catch (const Error& e) {
    session.log.createlog(kStatisticsError, "出现" + std::to_string(type) + "评分统计错误");
    session.log.createlog(kStatisticsError, e.description());
    if (rows) {
      try {
        rows->Close();
      } catch (const Error&) {
      }
    }
  }
  return sum;
}

float LevelTotal(Session& session, std::int16_t level, MissingLevels& missing) {
  try {
    float sum = 0.0f;
    auto types = session.GradingDb->OpenRecordset("tbl_QuestionType");
    for (; !types->Eof(); types->MoveNext()) {
      const float type_total =
          LevelTypeTotal(session, types->Get("I_TypeID").ToInt16(), level, missing);
      sum = textnum::ToSingle(static_cast<double>(sum) +
                              textnum::ToNumber(textnum::SingleText(type_total)));
    }
    types->Close();
    return sum;
  } catch (const Error&) {
    return 0.0f;
  }
}

void AddBaseScore(Session& session, const std::string& table_name) {
  auto rows =
      session.GradingDb->OpenRecordset("select * from " + table_name, db::RecordsetType::kDynaset);
  if (rows->Eof()) {
    rows->Close();
    return;
  }
  float score = 0.0f;
  if (!rows->Get("S_GetScore").IsNull()) {
    score = textnum::ToSingle(textnum::ToNumber(ReadScoreField(session, *rows, "S_GetScore")));
  }
  const std::string text = textnum::Trim(textnum::SingleText(score + session.context.BaseScore));
  rows->Edit();
  SetGroupField(session, *rows, "S_GetScore", text, group::kScore, CipherMode::kScore);
  rows->Update();
  rows->Close();
}

}  // namespace pingfen
