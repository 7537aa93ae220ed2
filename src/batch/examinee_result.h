// What the batch learns about one examinee: where the examinee's folders
// are, and what grading gave (the level scores, the total and each
// question's score) or why it failed. Workers hand results to the batch as
// one record line each.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pingfen::batch {

struct Examinee {
  std::string admission_no;
  std::string examinee_folder;
  std::string grading_folder;
};

struct QuestionResult {
  int number = 0;
  int type_id = 0;
  std::string type_name;  // tbl_QuestionType's C_TestStyle
  int level = 0;          // tbl_Account's I_Distin; 0 when the score sheet has no row
  double full_score = 0;
  double score = 0;
};

struct ExamineeResult {
  bool graded = false;
  std::string failure;  // why not, when not graded
  double level_scores[3] = {0, 0, 0};
  double base_score = 0;
  double total = 0;                       // levels + base score, as handed to the shell
  std::string score_line;                 // level 1 | level 2 | total
  std::vector<QuestionResult> questions;  // in question-number order

  // The paper's full marks: the questions' full scores plus the base score.
  double FullMarks() const;
};

ExamineeResult FailedResult(std::string reason);

std::string EncodeResult(const ExamineeResult& result);
// nullopt when the line is not a result record.
std::optional<ExamineeResult> DecodeResult(std::string_view line);

std::string EncodeExaminee(const Examinee& examinee);
std::optional<Examinee> DecodeExaminee(std::string_view line);

}  // namespace pingfen::batch
