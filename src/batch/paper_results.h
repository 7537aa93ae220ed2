// Reads what a grading run left in the grading database: every question's
// type, level, full score and score, deciphered where the paper enciphers
// its score fields.
#pragma once

#include <vector>

#include "batch/examinee_result.h"

namespace pingfen::engine {
struct GradingContext;
}

namespace pingfen::batch {

// The paper table's questions in question-number order, with the type names
// of tbl_QuestionType and the levels of tbl_Account. A Null score reads as
// 0, as the statistics read it. Throws pingfen::Error when a table cannot be
// read.
std::vector<QuestionResult> ReadPaperResults(const engine::GradingContext& run);

}  // namespace pingfen::batch
