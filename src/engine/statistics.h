// Score statistics: copying the question scores into the score sheet
// tbl_Account that the exam shell reads, the level totals and the base score.
// The grading run calls them in this order: CopyScoresToScoreSheet, LevelTotal(1..3),
// then AddBaseScore("tbl_Account") when the base score is above 0.
#pragma once

#include <cstdint>
#include <string>

namespace pingfen::engine {

struct GradingStore;

// Copies every paper row's S_GetScore, exactly as stored, into the score-sheet
// row of the same question and stamps every score-sheet row with the admission
// number (when there is one). False after a logged error (an empty score
// sheet included); rows written before the error keep their new values.
bool CopyScoresToScoreSheet(const GradingStore& store, const std::string& admission_no);

// The levels asked for that have no score-sheet row at all: the level's
// digits are appended on every such request. The grading run empties it.
using MissingLevels = std::string;

// Sum of the score-sheet scores of one type and level, each read with at most
// two decimals. A level without any row adds its number to `missing` and
// gives 0. A score that is not a number logs code 9004 twice and gives the
// sum reached so far; a Null score (a question not graded) counts 0.
float LevelTypeTotal(const GradingStore& store, std::int16_t type, std::int16_t level,
                     MissingLevels& missing);

// Sum of LevelTypeTotal over every row of tbl_QuestionType; 0 after an error,
// which is logged with "错误来自LevelTotal" + its description.
float LevelTotal(const GradingStore& store, std::int16_t level, MissingLevels& missing);

// Adds the run's `base_score` to the first row's S_GetScore of `table_name`
// (a Null score counts 0). Errors (pingfen::Error) reach the caller.
void AddBaseScore(const GradingStore& store, float base_score, const std::string& table_name);

}  // namespace pingfen::engine
