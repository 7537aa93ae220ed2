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
  // Choice and true/false questions only: the options the examinee chose,
  // and the standard answer, as option bits (A = 1, B = 2, …; true/false:
  // 1 true, 2 false); 0 for no answer. `options` is the number of options
  // the question bank lists (true/false: 2; 0 when unknown).
  bool objective_choice = false;
  int chosen = 0;
  int standard = 0;
  int options = 0;
  std::string notes;  // what the grader wrote (m_error), lines ended by CR LF
  // Fill-in questions only: the examinee's and the standard answer as
  // stored (deciphered), for the examinee's page.
  std::string answer_text;
  std::string standard_text;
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
