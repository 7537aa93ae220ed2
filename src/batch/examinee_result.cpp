/*
 * Turns results and examinees into single record lines and back, through JoinRecord and
 * SplitRecord. A result line has a fixed head followed by one equally long group of fields per
 * question, so the number of questions follows from the field count. Decoding is all or nothing:
 * one field that doesn't parse gives nullopt, never a partly filled result.
 */
#include "batch/examinee_result.h"

#include <cerrno>
#include <cstdlib>

#include "batch/record_codec.h"
#include "textnum/textnum.h"

namespace pingfen::batch {
namespace {

constexpr std::string_view kGraded = "graded";
constexpr std::string_view kFailed = "failed";
constexpr std::size_t kHeadFields = 8;
// Both counts must match the lists in EncodeResult and the offsets in DecodeResult.
constexpr std::size_t kQuestionFields = 13;

// Shortest text that reads back as the same double.
std::string NumberText(double value) { return textnum::DoubleText(value); }

// The whole text must be a number: "12x" stops strtod early and is refused, as is a value that
// overflows, which sets errno. errno is cleared first because strtod doesn't reset it.
bool ReadNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return errno == 0 && end == text.c_str() + text.size();
}

// Read as a double, which holds every 32-bit integer exactly. The range is tested before the cast,
// since converting a value that doesn't fit is undefined; "2.5" becomes 2, differs from the number
// read and is refused.
bool ReadInt(const std::string& text, int& value) {
  double number = 0;
  if (!ReadNumber(text, number) || number < -2147483648.0 || number > 2147483647.0) return false;
  value = static_cast<int>(number);
  return value == number;
}

}  // namespace

// A result without questions, such as a failed one, gives the base score alone.
double ExamineeResult::FullMarks() const {
  double marks = base_score;
  for (const QuestionResult& question : questions) marks += question.full_score;
  return marks;
}

ExamineeResult FailedResult(std::string reason) {
  ExamineeResult result;
  result.failure = std::move(reason);
  return result;
}

// Failed results carry the full head too, so DecodeResult needs no second layout.
std::string EncodeResult(const ExamineeResult& result) {
  std::vector<std::string> fields = {std::string(result.graded ? kGraded : kFailed),
                                     result.failure,
                                     NumberText(result.level_scores[0]),
                                     NumberText(result.level_scores[1]),
                                     NumberText(result.level_scores[2]),
                                     NumberText(result.base_score),
                                     NumberText(result.total),
                                     result.score_line};
  for (const QuestionResult& q : result.questions) {
    fields.insert(
        fields.end(),
        {std::to_string(q.number), std::to_string(q.type_id), q.type_name, std::to_string(q.level),
         NumberText(q.full_score), NumberText(q.score), q.objective_choice ? "1" : "0",
         std::to_string(q.chosen), std::to_string(q.standard), std::to_string(q.options), q.notes,
         q.answer_text, q.standard_text});
  }
  return JoinRecord(fields);
}

std::optional<ExamineeResult> DecodeResult(std::string_view line) {
  const std::vector<std::string> fields = SplitRecord(line);
  // The size test comes first, as the subtraction is unsigned and would wrap. 8 fields mean no
  // questions and 21 mean one; 20 are refused.
  if (fields.size() < kHeadFields || (fields.size() - kHeadFields) % kQuestionFields != 0)
    return std::nullopt;
  if (fields[0] != kGraded && fields[0] != kFailed) return std::nullopt;
  ExamineeResult result;
  result.graded = fields[0] == kGraded;
  result.failure = fields[1];
  for (int level = 0; level < 3; ++level) {
    if (!ReadNumber(fields[2 + level], result.level_scores[level])) return std::nullopt;
  }
  if (!ReadNumber(fields[5], result.base_score) || !ReadNumber(fields[6], result.total))
    return std::nullopt;
  result.score_line = fields[7];
  for (std::size_t i = kHeadFields; i < fields.size(); i += kQuestionFields) {
    QuestionResult q;
    q.type_name = fields[i + 2];
    // The flag accepts "0" or "1" only, so a shifted field is not quietly read as false.
    if (!ReadInt(fields[i], q.number) || !ReadInt(fields[i + 1], q.type_id) ||
        !ReadInt(fields[i + 3], q.level) || !ReadNumber(fields[i + 4], q.full_score) ||
        !ReadNumber(fields[i + 5], q.score) || !ReadInt(fields[i + 7], q.chosen) ||
        !ReadInt(fields[i + 8], q.standard) || !ReadInt(fields[i + 9], q.options) ||
        (fields[i + 6] != "0" && fields[i + 6] != "1"))
      return std::nullopt;
    q.objective_choice = fields[i + 6] == "1";
    q.notes = fields[i + 10];
    q.answer_text = fields[i + 11];
    q.standard_text = fields[i + 12];
    result.questions.push_back(std::move(q));
  }
  return result;
}

std::string EncodeExaminee(const Examinee& examinee) {
  return JoinRecord({examinee.admission_no, examinee.examinee_folder, examinee.grading_folder});
}

std::optional<Examinee> DecodeExaminee(std::string_view line) {
  std::vector<std::string> fields = SplitRecord(line);
  // An exact count, so that a result line, with at least 8 fields, can't pass for an examinee.
  if (fields.size() != 3) return std::nullopt;
  return Examinee{std::move(fields[0]), std::move(fields[1]), std::move(fields[2])};
}

}  // namespace pingfen::batch
