// The grading pass: grades the whole paper once, question type by question
// type, each type by its grader. Every grader writes its questions'
// S_GetScore itself and logs its own errors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/graders.h"

namespace pingfen::db {
class WriteBatch;
}

namespace pingfen::engine {

struct GradingContext;

// The edition whose progress line calls the "填空题" types "有序题".
inline constexpr std::string_view kGuangdongEdition = "广东版";

// Grades every question type of the paper that holds a question of the run's
// QuestionFilter (every type when the filter is empty): choice and
// true/false types, fill-in types, typing types, and operation types through
// `operations`. Sets run.odd_tenths when a full score has a tenths digit
// other than 0 or 5 (never clears it). Shows one progress line per objective
// or typing type. A type row whose C_TestStyle is Null is logged. An error
// outside the graders (a paper without S_Score, without tbl_QuestionType)
// ends the pass, logged, and gives false: the paper could not be graded.
//
// The types graded in this process one after another write in one
// transaction, committed before an operation type's grader programs start.
// With `batch` (over the grading database and the files that commit with
// it) those writes join the caller's batch, which the caller commits (the
// working copies and the statistics join it: one commit for a whole
// objective paper); without it the pass commits its own at the end.
bool GradingPass(const GradingContext& run, OperationGrader& operations, ProgressObserver& progress,
                 std::string_view edition_comment, db::WriteBatch* batch = nullptr);

// True when the full score's tenths digit is neither 0 nor 5 (2.3, 1.25).
bool HasOddTenths(double full_score);

}  // namespace pingfen::engine
