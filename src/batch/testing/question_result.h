// A question's result in one line, for the tables of the batch's tests.
#pragma once

#include <string>

#include "batch/examinee_result.h"

namespace pingfen::batch::testing {

inline QuestionResult Question(int number, int type_id, std::string type_name, int level,
                               double full_score, double score) {
  QuestionResult question;
  question.number = number;
  question.type_id = type_id;
  question.type_name = std::move(type_name);
  question.level = level;
  question.full_score = full_score;
  question.score = score;
  return question;
}

}  // namespace pingfen::batch::testing
