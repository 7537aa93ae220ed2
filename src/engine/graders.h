// The graders of the question types. Each works on every question of one
// type, writes each question's S_GetScore itself and logs its own errors.
#pragma once

#include <cstdint>
#include <string>

namespace pingfen::engine {

struct GradingContext;

// Choice (1, 11) and true/false (27) questions.
void GradeChoiceType(const GradingContext& run, std::int16_t type);
// Fill-in questions and the other blank-by-blank types.
void GradeFillType(const GradingContext& run, std::int16_t type);
// Typing questions (2, 3, 12).
void GradeTypingType(const GradingContext& run, std::int16_t type);

// Operation questions are graded by external programs; the grading pass
// reaches them through this interface.
class OperationGrader {
 public:
  virtual ~OperationGrader() = default;
  virtual void GradeOperationType(const GradingContext& run, std::int16_t type,
                                  const std::string& grader_program,
                                  const std::string& type_name) = 0;
};

// The wait screen's message line (or a console, or nothing).
class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;
  virtual void ShowProgress(const std::string& message) = 0;
};

}  // namespace pingfen::engine
