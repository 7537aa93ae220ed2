// Questions with a part marked by hand. The subjective-marking mode of the
// grading run lists exactly the questions MarkSubjectiveQuestions marks.
#pragma once

#include <cstdint>

namespace pingfen::engine {

struct GradingStore;

// Sets S_SubjectiveGetScore of every paper row with a convention: 0 when the
// convention holds "/*Subjective" (any letter case), -1 otherwise; rows
// without a convention are left alone. Adds the long-integer column first
// when the paper table lacks it. Always returns 0; errors (pingfen::Error)
// reach the caller, and then no row is changed.
std::int16_t MarkSubjectiveQuestions(const GradingStore& store);

}  // namespace pingfen::engine
