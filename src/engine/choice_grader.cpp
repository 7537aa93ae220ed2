// Choice (types 1, 11) and true/false (type 27) questions.
#include <algorithm>
#include <cmath>

#include "engine/field_cipher_io.h"
#include "engine/graders.h"
#include "engine/grading_context.h"
#include "engine/objective_comparison.h"
#include "engine/paper_rows.h"
#include "engine/question_types.h"
#include "engine/score_writer.h"
#include "gradingdb/question_bank.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

// A bitmask answer read as a number (the empty text reads as 0) and rounded
// to a 16-bit integer; Error 6 beyond that range.
std::int16_t Bitmask(std::string_view answer) {
  return textnum::ToInt16(textnum::LeadingNumber(answer));
}

// The paper-wide rule for questions with several correct options. 0, Null,
// an empty tbl_paper and a question bank that cannot be read all count as
// all or nothing.
std::int16_t ReadMoreChoiceRule(const GradingContext& run, std::int16_t type) {
  try {
    std::unique_ptr<db::Database> bank = gradingdb::OpenQuestionBank(
        run.platform, run.grading_folder, run.settings.Get(runtime::key::kQuestionBankPassword));
    std::unique_ptr<db::Recordset> paper =
        bank->OpenRecordset("select I_MoreChoiceScore from tbl_paper");
    if (paper->RecordCount() == 0) return kAllOrNothing;
    const db::Value& value = paper->Get("I_MoreChoiceScore");
    if (value.IsNull()) return kAllOrNothing;
    const std::int16_t rule = value.ToInt16();
    return rule == 0 ? std::int16_t{kAllOrNothing} : rule;
  } catch (const textnum::Error& error) {
    LogObjectiveTypeError(run.log, error, type);
    return kAllOrNothing;
  }
}

// An answer of a true/false question that does not read as a number is
// enciphered, whatever tbl_encrypt says.
std::string PlainTrueFalse(const GradingContext& run, std::string answer) {
  if (textnum::IsNumeric(answer)) return answer;
  return DecipherField(run.cipher, std::move(answer), CipherMode::kAnswer);
}

void GradeChoiceRow(const GradingContext& run, db::Recordset& paper, std::int16_t type,
                    std::int16_t rule, ObjectiveComparison& compare) {
  std::string standard = ReadAnswerField(run, paper, "M_TopicAns");
  std::string answer = ReadAnswerField(run, paper, "M_StudentAnswer", /*null_as_empty=*/true);
  if (type == qtype::kTrueFalse) {
    standard = PlainTrueFalse(run, std::move(standard));
    answer = PlainTrueFalse(run, std::move(answer));
  }
  const float full_score = ReadFullScore(run, paper);
  float score = 0.0f;
  if (!compare.ScoreChoice(standard, answer, rule, full_score, score)) {
    // A standard answer beyond 16 bits is the paper's fault: Error 6 here,
    // the row is logged and keeps its old score. An examinee's answer
    // beyond 16 bits names no options: the score held, nothing, stands.
    Bitmask(standard);
  }
  WriteQuestionScore(run, run.odd_tenths, paper, score);
}

}  // namespace

// A row that cannot be graded (Null convention or full score, a bitmask
// beyond 16 bits, a cipher failure) is logged and keeps its old score; the
// other rows of the type are graded all the same.
void GradeChoiceType(const GradingContext& run, std::int16_t type) {
  try {
    std::unique_ptr<db::Recordset> paper = OpenPaperRowsOfType(run.grading_db, type);
    if (paper->RecordCount() == 0) return;
    const std::int16_t rule =
        type == qtype::kTrueFalse ? std::int16_t{kAllOrNothing} : ReadMoreChoiceRule(run, type);

    ObjectiveComparison compare;
    GradeRowsOfType(run, *paper, type,
                    [&](db::Recordset& row) { GradeChoiceRow(run, row, type, rule, compare); });
  } catch (const textnum::Error& error) {
    LogObjectiveTypeError(run.log, error, type);
  }
}

std::int16_t ObjectiveComparison::GetRightNum(std::string_view standard_letters,
                                              std::string_view answer_letters) {
  std::int16_t right = 0;
  for (char letter : answer_letters)
    if (standard_letters.find(letter) != std::string_view::npos) ++right;
  return right;
}

std::int16_t ObjectiveComparison::GetWrongNum(std::string_view standard_letters,
                                              std::string_view answer_letters) {
  std::int16_t wrong = 0;
  for (char letter : answer_letters)
    if (standard_letters.find(letter) == std::string_view::npos) ++wrong;
  return wrong;
}

bool ObjectiveComparison::ScoreChoice(std::string_view standard, std::string_view answer,
                                      std::int16_t rule, float full_score, float& score) {
  last_error_.reset();
  std::string standard_letters, answer_letters;
  try {
    standard_letters = OptionLetters(Bitmask(standard));
    answer_letters = OptionLetters(Bitmask(answer));
  } catch (const textnum::Error& error) {
    last_error_ = error;
    return false;
  }
  const std::int16_t right = GetRightNum(standard_letters, answer_letters);
  const std::int16_t wrong = GetWrongNum(standard_letters, answer_letters);
  const auto correct_options = static_cast<float>(standard_letters.size());

  switch (rule) {
    case kAllOrNothing:
      score = standard == answer ? full_score : 0.0f;
      break;
    case kProportional:
      if (wrong == 0 && right >= 1) {
        float share = full_score * static_cast<float>(right) / correct_options;
        share = std::floor(100.0f * share) / 100.0f;  // cut down to two decimals
        score = std::min(share, full_score);
      } else {
        score = 0.0f;
      }
      break;
    case kHalfCredit:
      if (wrong > 0 || static_cast<float>(right) < correct_options / 2.0f)
        score = 0.0f;
      else if (right == static_cast<std::int16_t>(standard_letters.size()))
        score = full_score;
      else
        score = full_score / 2.0f;
      break;
    default:  // no rule chosen: the score stays as it was
      break;
  }
  return true;
}

}  // namespace pingfen::engine
