// Typing results (types 3, 2 and 12): the result files that the typing
// exercise would have written, made from the typing text and the count in
// the question's convention ("total,count,...").
#include <optional>
#include <string>
#include <vector>

#include "answers/answer_text.h"
#include "answers/examinee_paths.h"
#include "answers/generation_steps.h"
#include "answers/question_selection.h"
#include "answers/text_files.h"
#include "engine/convention.h"
#include "engine/grading_context.h"
#include "engine/paper_rows.h"
#include "engine/question_types.h"
#include "engine/typing_grader.h"
#include "runtime/failure_note.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::answers {

namespace {

constexpr const char* kDefaultCount = "10";

// The count text of the type's first question (field 2 of its convention,
// "10" when there is none), or nullopt when the type is not selected or has
// no question: then nothing is written and the examinee's files stay.
std::optional<std::string> CountText(const engine::GradingContext& run, std::int16_t type) {
  if (!IsSelected(run.question_filter, TypeQuestionList(run.grading_db, type), type, 0))
    return std::nullopt;
  auto rows = engine::OpenPaperRowsOfType(run.grading_db, type);
  if (rows->Eof()) return std::nullopt;
  const std::vector<std::string> fields =
      engine::SplitPlain(ReadAnswerText(run, *rows, "M_TopicAns"), ",");
  rows->Close();
  return fields.size() > 1 ? fields[1] : std::string(kDefaultCount);
}

// Chinese (3) or English (2) typing: the count text and the first count
// characters of the typing text.
void TypingResult(const engine::GradingContext& run, std::int16_t type,
                  const std::string& text_file, const std::string& result_file, bool trace) {
  const std::string folder = ExamineeFolderPath(run);
  auto lines = ReadAnsiLines(run, folder + text_file);
  if (!lines) return;
  std::string typing_text;
  for (const std::string& line : *lines) typing_text += line;
  if (trace) run.log.WriteScoreLog(textnum::logcode::kGenerationTrace, "qmt1032");
  const std::optional<std::string> count_text = CountText(run, type);
  if (!count_text) return;
  const std::int32_t count = textnum::ToInt32(textnum::LeadingNumber(*count_text));
  if (trace) run.log.WriteScoreLog(textnum::logcode::kGenerationTrace, "qmt1033");
  WriteAnsiLines(run, folder + engine::TypingResultFile(type), {*count_text});
  if (trace) run.log.WriteScoreLog(textnum::logcode::kGenerationTrace, "qmt1034");
  WriteAnsiLines(run, folder + result_file,
                 {textnum::Left(typing_text, count > 0 ? static_cast<std::size_t>(count) : 0)});
}

}  // namespace

void GenerateTypingResults(const engine::GradingContext& run) {
  TypingResult(run, engine::qtype::kChineseTyping, "testcn.dat", "CResult.dat", /*trace=*/true);
  TypingResult(run, engine::qtype::kEnglishTyping, "testen.dat", "EResult.dat", /*trace=*/false);
  const std::string typing_log =
      ExamineeFolderPath(run) + engine::TypingResultFile(engine::qtype::kTyping);
  if (run.platform.FileExists(typing_log) &&
      IsSelected(run.question_filter, TypeQuestionList(run.grading_db, engine::qtype::kTyping),
                 engine::qtype::kTyping, 0)) {
    runtime::NoteFailure(run.log, run.platform.RemoveFile(typing_log), "GenerateTypingResults");
    if (auto count_text = CountText(run, engine::qtype::kTyping)) {
      WriteAnsiLines(run, typing_log, {*count_text});
    }
  }
}

}  // namespace pingfen::answers
