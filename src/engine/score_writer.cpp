#include "engine/score_writer.h"

#include <exception>

#include "engine/field_cipher_io.h"
#include "engine/grading_context.h"
#include "engine/score_text.h"
#include "textnum/textnum.h"

namespace pingfen {

float RoundScoreTwoDecimals(float score) {
  // Rounded on the single's own decimal text: 0.285f is 0.285, not the
  // 0.28499999 its binary value would give.
  return textnum::ToSingle(
      textnum::RoundTwoDecimals(textnum::LeadingNumber(textnum::SingleText(score))));
}

std::string ScoreFieldText(const GradingContext& run, float score) {
  std::string text = FinishScore(RoundScoreTwoDecimals(score), run.odd_tenths);
  if (IsGroupEnciphered(run, group::kScore))
    text = EncipherField(run, std::move(text), CipherMode::kScore);
  return text;
}

void WriteQuestionScore(const GradingContext& run, db::Recordset& paper, float score) {
  std::string text = ScoreFieldText(run, score);
  paper.Edit();
  paper.Set("S_GetScore", db::Value(std::move(text)));
  paper.Update();
}

void LogObjectiveTypeError(const GradingContext& run, const Error& error, std::int16_t type) {
  run.log.createlog(error.number(), "错误来自KRChoosePing" + error.description() + "   " +
                                        "试题类型序号" + std::to_string(type));
}

void CommitTypeWrites(const GradingContext& run, db::Transaction& transaction, std::int16_t type) {
  try {
    transaction.Commit();
  } catch (const Error& error) {
    LogObjectiveTypeError(run, error, type);
  }
}

void GradeRowsOfType(const GradingContext& run, db::Recordset& paper, std::int16_t type,
                     const std::function<void(db::Recordset&)>& grade_row) {
  db::Transaction transaction(*run.grading_db);
  try {
    for (paper.MoveFirst(); !paper.Eof(); paper.MoveNext()) {
      try {
        grade_row(paper);
      } catch (const Error& error) {
        LogObjectiveTypeError(run, error, type);
      } catch (const std::exception& error) {  // a fault of ours: still only this row
        LogObjectiveTypeError(run, Error(err::kInternalError, error.what()), type);
      }
    }
  } catch (const Error& error) {  // the walk itself failed: keep what was written
    LogObjectiveTypeError(run, error, type);
  }
  CommitTypeWrites(run, transaction, type);
}

}  // namespace pingfen
