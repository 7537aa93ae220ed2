#include "engine/score_writer.h"

#include <exception>
#include <string>
#include <string_view>

#include "engine/field_cipher_io.h"
#include "engine/grading_context.h"
#include "engine/score_text.h"
#include "textnum/textnum.h"

namespace pingfen::engine {

namespace {

// True for "[-]digits[.d[d]]": a text that rounding to two decimals keeps
// as it is (most scores are such; rounding them again costs a formatting).
bool HasAtMostTwoDecimals(std::string_view text) {
  std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::size_t digits_start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits_start) return false;
  if (i == text.size()) return true;
  if (text[i] != '.' || text.size() - i - 1 > 2) return false;
  for (++i; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

}  // namespace

float RoundScoreTwoDecimals(float score) {
  // Rounded on the single's own decimal text: 0.285f is 0.285, not the
  // 0.28499999 its binary value would give.
  const std::string text = textnum::SingleText(score);
  const double value = textnum::LeadingNumber(text);
  return textnum::ToSingle(HasAtMostTwoDecimals(text) ? value : textnum::RoundTwoDecimals(value));
}

std::string ScoreFieldText(const GradingStore& store, bool odd_tenths, float score) {
  std::string text = FinishScore(RoundScoreTwoDecimals(score), odd_tenths);
  if (IsGroupEnciphered(store, group::kScore))
    text = EncipherField(store.cipher, std::move(text), CipherMode::kScore);
  return text;
}

void WriteQuestionScore(const GradingStore& store, bool odd_tenths, db::Recordset& paper,
                        float score) {
  std::string text = ScoreFieldText(store, odd_tenths, score);
  paper.Edit();
  paper.Set("S_GetScore", db::Value(std::move(text)));
  paper.Update();
}

void LogObjectiveTypeError(runtime::RunLog& log, const textnum::Error& error, std::int16_t type) {
  log.WriteScoreLog(error.number(), "错误来自KRChoosePing" + error.description() + "   " +
                                        "试题类型序号" + std::to_string(type));
}

void CommitTypeWrites(runtime::RunLog& log, db::Transaction& transaction, std::int16_t type) {
  try {
    transaction.Commit();
  } catch (const textnum::Error& error) {
    LogObjectiveTypeError(log, error, type);
  }
}

void GradeRowsOfType(const GradingStore& store, db::Recordset& paper, std::int16_t type,
                     const std::function<void(db::Recordset&)>& grade_row) {
  db::Transaction transaction(*store.grading_db);
  try {
    for (paper.MoveFirst(); !paper.Eof(); paper.MoveNext()) {
      try {
        grade_row(paper);
      } catch (const textnum::Error& error) {
        LogObjectiveTypeError(store.log, error, type);
      } catch (const std::exception& error) {  // a fault of ours: still only this row
        LogObjectiveTypeError(store.log, textnum::Error(textnum::err::kInternalError, error.what()),
                              type);
      }
    }
  } catch (const textnum::Error& error) {  // the walk itself failed: keep what was written
    LogObjectiveTypeError(store.log, error, type);
  }
  CommitTypeWrites(store.log, transaction, type);
}

}  // namespace pingfen::engine
