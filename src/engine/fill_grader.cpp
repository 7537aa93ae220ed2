// Fill-in questions and the other types graded blank by blank.
#include "engine/convention.h"
#include "engine/field_cipher_io.h"
#include "engine/graders.h"
#include "engine/grading_context.h"
#include "engine/objective_comparison.h"
#include "engine/paper_rows.h"
#include "engine/score_writer.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

constexpr std::string_view kSubjectiveMark = "/*SUBJECTIVE$";

bool StartsSubjective(std::string_view text) {
  return textnum::ToUpper(textnum::Left(text, kSubjectiveMark.size())) == kSubjectiveMark;
}

void GradeFillRow(const GradingContext& run, db::Recordset& paper, std::int16_t type,
                  bool has_flag_column, ObjectiveComparison& compare) {
  std::string standard = ReadAnswerField(run, paper, "M_TopicAns");
  std::string answer = ReadAnswerField(run, paper, "M_StudentAnswer", /*null_as_empty=*/true);
  const float full_score = ReadFullScore(run, paper);

  std::string flags;
  if (has_flag_column) {
    const db::Value& value = paper.Get("C_IsSubjective");
    if (value.IsNull()) throw textnum::Error(textnum::err::kInvalidUseOfNull);
    flags = value.ToText();
  } else if (!compare.TranFill2To3(standard, flags)) {
    throw *compare.LastError();
  }

  float score = 0.0f;
  bool has_wrong = false;
  if (!compare.ScoreFillIn(standard, answer, flags, full_score, score, has_wrong)) {
    // Flags without a blank: logged, and the question scores nothing.
    LogObjectiveTypeError(run.log, *compare.LastError(), type);
    score = 0.0f;
  }
  WriteQuestionScore(run, run.odd_tenths, paper, score);
}

}  // namespace

// A row that cannot be graded (Null convention, full score or blank flags, a
// full score that is not a number, a cipher failure) is logged and keeps its
// old score; the other rows of the type are graded all the same.
void GradeFillType(const GradingContext& run, std::int16_t type) {
  try {
    std::unique_ptr<db::Recordset> paper = OpenPaperRowsOfType(run.grading_db, type);
    if (paper->RecordCount() == 0) return;
    const bool has_flag_column = paper->HasField("C_IsSubjective");

    ObjectiveComparison compare;
    GradeRowsOfType(run, *paper, type, [&](db::Recordset& row) {
      GradeFillRow(run, row, type, has_flag_column, compare);
    });
  } catch (const textnum::Error& error) {
    LogObjectiveTypeError(run.log, error, type);
  }
}

bool ObjectiveComparison::TranFill2To3(std::string_view standard, std::string& flags) {
  last_error_.reset();
  const std::string text = EscapesToFullWidth(standard);
  std::string result = StartsSubjective(text) ? "T" : "F";
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
    result += StartsSubjective(std::string_view(text).substr(at + 1)) ? "|T" : "|F";
  flags = std::move(result);
  return true;
}

bool ObjectiveComparison::MatchBlank(std::string_view standard_blank,
                                     std::string_view answer_blank) {
  if (answer_blank.empty()) return false;
  for (const std::string& alternative : SplitPlain(standard_blank, "#"))
    if (alternative == answer_blank) return true;
  return false;
}

bool ObjectiveComparison::ScoreFillIn(std::string& standard, std::string& answer,
                                      std::string_view flags, float full_score, float& score,
                                      bool& has_wrong) {
  last_error_.reset();
  if (textnum::Trim(answer).empty()) {
    score = 0.0f;
    has_wrong = true;
    return true;
  }
  if (standard == answer) {
    score = full_score;
    has_wrong = false;
    return true;
  }
  MakeStandardAnswer(standard, answer);

  int blanks = 0, graded = 0, right = 0;
  for (char flag : flags) {
    if (flag != 'T' && flag != 'F') continue;
    if (blanks == INT16_MAX) {  // blank numbers are 16-bit
      last_error_ = textnum::Error(textnum::err::kOverflow);
      return false;
    }
    ++blanks;
    if (flag == 'T') continue;  // marked by hand
    ++graded;
    auto k = static_cast<std::int16_t>(blanks);
    if (MatchBlank(GetString(standard, k), GetString(answer, k))) ++right;
  }
  if (blanks == 0) {  // flags without a blank: the share cannot be computed
    last_error_ = textnum::Error(textnum::err::kOverflow, "空标记中没有 T 或 F,无法计算得分");
    return false;
  }
  score = full_score * static_cast<float>(right) / static_cast<float>(blanks);
  has_wrong = right != graded;
  return true;
}

}  // namespace pingfen::engine
