/*
 * Grades one typing type per call: the row gives the full score and the convention, the result
 * file gives the count, and TypingScore combines them into the score that is written back. The
 * parsing and scoring helpers touch no database or log and report bad input by throwing
 * textnum::Error. GradeTypingType catches that error, and because writing the score is its last
 * step, a failure on the way leaves the stored score as it was.
 */
#include "engine/typing_grader.h"

#include <cmath>
#include <string>
#include <vector>

#include "dbengine/database.h"
#include "engine/convention.h"
#include "engine/field_cipher_io.h"
#include "engine/graders.h"
#include "engine/grading_context.h"
#include "engine/paper_rows.h"
#include "engine/question_types.h"
#include "engine/score_writer.h"
#include "platform/find_file.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

// Rounds instead of truncating, with halves going to the even integer: "200.5" reads as 200 and
// "181.5" as 182. A value outside 16 bits throws.
std::int16_t ReadInt16Field(const std::string& field) {
  return textnum::ToInt16(textnum::ToNumber(field));
}

float ReadSingleField(const std::string& field) {
  return textnum::ToSingle(textnum::ToNumber(field));
}

// N from the type's result file, found in the examinee folder whatever the
// letter case of its name (the typing program runs on Windows, which ignores
// it); nullopt when there is no such file.
std::optional<std::int16_t> TypedCountFromFile(const platform::FileSystem& files,
                                               const std::string& examinee_folder,
                                               std::int16_t type) {
  const std::optional<std::string> path =
      platform::FindFileNoCase(files, examinee_folder, TypingResultFile(type));
  // No file is a normal outcome that scores 0, while a file that is found but can't be read
  // throws, so the examinee is not given 0 for it.
  if (!path) return std::nullopt;
  const std::optional<std::string> text = files.ReadFile(*path);
  if (!text) throw textnum::Error(textnum::err::kPathFileAccess);
  return ReadTypedCount(*text);
}

}  // namespace

std::optional<TypingConvention> ParseTypingConvention(std::string_view convention) {
  const std::vector<std::string> fields = SplitPlain(convention, ",");
  if (fields.size() < 4) return std::nullopt;
  TypingConvention parsed;
  parsed.full_marks = ReadSingleField(fields[0]);
  parsed.text_length = ReadInt16Field(fields[1]);
  parsed.group_size = ReadInt16Field(fields[2]);
  parsed.group_deduction = ReadSingleField(fields[3]);
  // Fields after the fifth are ignored.
  if (fields.size() >= 5 && !fields[4].empty()) parsed.min_ratio = ReadSingleField(fields[4]);
  return parsed;
}

std::string TypingResultFile(std::int16_t type) {
  switch (type) {
    case qtype::kEnglishTyping:
      return "engl000.log";
    case qtype::kChineseTyping:
      return "chin000.log";
    case qtype::kTyping:
      return "type000.log";
    default:
      return {};
  }
}

std::int16_t ReadTypedCount(std::string_view file_text) {
  // Leading blanks and empty lines are skipped, so "\r\n\r\n 42 ,1" reads as 42.
  std::size_t pos = file_text.find_first_not_of(" \t\r\n");
  if (pos == std::string_view::npos) throw textnum::Error(textnum::err::kInputPastEndOfFile);
  std::string_view item;
  if (file_text[pos] == '"') {
    const std::size_t close = file_text.find('"', pos + 1);
    // Without a closing quote the item runs to the end of the text, since substr accepts npos as
    // its count.
    item = file_text.substr(pos + 1, close == std::string_view::npos ? close : close - pos - 1);
  } else {
    const std::size_t end = file_text.find_first_of(",\r\n", pos);
    item = file_text.substr(pos, end == std::string_view::npos ? end : end - pos);
  }
  const std::string trimmed = textnum::Trim(item);
  if (trimmed.empty()) return 0;
  return ReadInt16Field(trimmed);
}

float TypingScore(const TypingConvention& convention, std::int16_t type, std::int16_t typed,
                  float full_score) {
  // Comes before the divisor checks, so a count of 1 or less gives 0 even with a zero T, G or F.
  if (typed <= 1) return 0.0f;

  if (convention.min_ratio && *convention.min_ratio > 0.0f) {
    if (convention.text_length == 0) throw textnum::Error(textnum::err::kDivisionByZero);
    const float ratio = static_cast<float>(typed) / static_cast<float>(convention.text_length);
    // The ratio must be strictly above R: with T 200 and R 0.6, 120 characters give 0.
    if (!(ratio > *convention.min_ratio)) return 0.0f;
    // 121 of 200 at full score 10 is 6.05, so 6 + 1 = 7. Complete typing would give 11, hence the
    // cap.
    const float score = std::floor(ratio * full_score) + 1.0f;
    return score > full_score ? full_score : score;
  }

  // Deduction rule: one deduction for every whole group of characters not
  // typed correctly, and one more for an incomplete last group.
  const std::int16_t missed = textnum::ToInt16(static_cast<double>(convention.text_length) - typed);
  // Must precede the integer division and the remainder below, which are undefined for a zero
  // group size.
  if (convention.group_size == 0 || convention.full_marks == 0.0f) {
    throw textnum::Error(textnum::err::kDivisionByZero);
  }
  // Holds points, not a number of groups: 10 missed at 5 points per group of 10 gives 50 / 10 = 5.
  // The product is rounded first, then the integer division drops the fraction.
  const std::int32_t whole_groups =
      textnum::ToInt32(static_cast<float>(missed) * convention.group_deduction) /
      convention.group_size;
  const double marks = static_cast<double>(convention.full_marks);
  double score;
  if (missed % convention.group_size == 0) {
    score = (marks - whole_groups) * full_score / marks;
  } else if (type == qtype::kTyping) {
    // Here the last deduction is in points of the question: 25 missed under "100,200,10,1" at full
    // score 10 gives 9.8 - 1 = 8.8, rounded to 9. The branch below takes it from the marks: 97 *
    // 10 / 100 = 9.7, rounded to 10.
    score = (marks - whole_groups) * full_score / marks - convention.group_deduction;
  } else {
    score = (marks - whole_groups - convention.group_deduction) * full_score / marks;
  }
  const std::int16_t rounded = textnum::ToInt16(score);
  return rounded < 0 ? 0.0f : static_cast<float>(rounded);
}

void GradeTypingType(const GradingContext& run, std::int16_t type) {
  try {
    auto paper = OpenPaperRowsOfType(run.grading_db, type);
    if (paper->RecordCount() == 0) return;

    // Only the first question of the type is graded.
    const float full_score = ReadFullScore(run, *paper);
    float score = 0.0f;
    const db::Value& stored_convention = paper->Get("M_TopicAns");
    // A Null or empty convention is not an error: the score stays 0 and is written.
    if (!stored_convention.IsNull() && !stored_convention.ToText().empty()) {
      const std::optional<TypingConvention> convention =
          ParseTypingConvention(ReadAnswerField(run, *paper, "M_TopicAns"));
      if (!convention) {
        paper->Close();
        run.log.WriteScoreLog(textnum::logcode::kTypingConventionWrong, "打字题评分约定不对!");
        return;
      }
      const std::optional<std::int16_t> typed =
          TypedCountFromFile(run.platform, run.examinee_folder, type);
      if (typed) score = TypingScore(*convention, type, *typed, full_score);
    }
    WriteQuestionScore(run, run.odd_tenths, *paper, score);
    paper->Close();
  } catch (const textnum::Error& e) {
    // Not rethrown, so the caller can go on to the next type.
    run.log.LogError(e.number(), "错误来自pingEtype", e.description());
  }
}

}  // namespace pingfen::engine
