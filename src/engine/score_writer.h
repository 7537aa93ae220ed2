// The steps every grader of the engine takes to store a question's score:
// round to two decimals ("##0.##" read back as a single), FinishScore,
// encipher (mode 1) when the field group "s_score" is enciphered, then
// Edit / assign S_GetScore / Update on the current row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dbengine/database.h"
#include "textnum/error.h"

namespace pingfen::runtime {
class RunLog;
}

namespace pingfen::engine {

struct GradingStore;

// The score rounded to two decimals, as "##0.##" reads back (single).
float RoundScoreTwoDecimals(float score);

// The text that goes into S_GetScore for `score`: rounded, FinishScore with
// the run's odd-tenths flag, enciphered when "s_score" is enciphered.
// Throws pingfen::Error when the cipher fails.
std::string ScoreFieldText(const GradingStore& store, bool odd_tenths, float score);

// Stores ScoreFieldText(score) in S_GetScore of the current row of `paper`
// (a dynaset) and updates the row. Throws pingfen::Error on failure.
void WriteQuestionScore(const GradingStore& store, bool odd_tenths, db::Recordset& paper,
                        float score);

// The objective graders' error line in the run log (KRScore.log): the error
// number and "错误来自KRChoosePing" + description + "   试题类型序号" + type.
void LogObjectiveTypeError(runtime::RunLog& log, const textnum::Error& error, std::int16_t type);

// Commits the writes of one question type; a failing commit is logged as
// above (the rows then keep their old scores).
void CommitTypeWrites(runtime::RunLog& log, db::Transaction& transaction, std::int16_t type);

// Grades every row of `paper` (one question type) with `grade_row` inside
// one transaction: a failing row is logged and keeps its old score, a
// failing walk keeps what was written, and the writes are committed.
void GradeRowsOfType(const GradingStore& store, db::Recordset& paper, std::int16_t type,
                     const std::function<void(db::Recordset&)>& grade_row);

}  // namespace pingfen::engine
