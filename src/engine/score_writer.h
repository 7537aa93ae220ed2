// The steps every grader of the engine takes to store a question's score:
// round to two decimals ("##0.##" read back as a single), FinishScore,
// encipher (mode 1) when the field group "s_score" is enciphered, then
// Edit / assign S_GetScore / Update on the current row.
#pragma once

#include <string>

#include "gradingdb/database.h"

namespace pingfen {

struct Session;

// The score rounded to two decimals, as "##0.##" reads back (single).
float RoundScoreTwoDecimals(float score);

// The text that goes into S_GetScore for `score`: rounded, FinishScore with
// the session's odd-tenths flag, enciphered when "s_score" is enciphered.
// Throws pingfen::Error when the cipher fails.
std::string ScoreFieldText(Session& session, float score);

// Stores ScoreFieldText(score) in S_GetScore of the current row of `paper`
// (a dynaset) and updates the row. Throws pingfen::Error on failure.
void WriteQuestionScore(Session& session, db::Recordset& paper, float score);

}  // namespace pingfen
