#include "answers/answer_generation.h"

#include <string>
#include <vector>

#include "answers/answer_text.h"
#include "answers/browser_items.h"
#include "answers/examinee_paths.h"
#include "answers/generation_steps.h"
#include "answers/message_sink.h"
#include "answers/question_selection.h"
#include "answers/result_package.h"
#include "engine/grading_context.h"
#include "engine/paper_rows.h"
#include "engine/question_types.h"
#include "runtime/failure_note.h"
#include "textnum/textnum.h"
#include "winops/date_text.h"
#include "winops/windows_operations.h"

namespace pingfen::answers {

namespace {

constexpr float kOperationTotal = 100;

// Matches anywhere in the text, inside longer words too: "day" is found in "Monday".
bool ContainsNoCase(std::string_view text, std::string_view word) {
  return textnum::FindNoCase(text, word) != std::string::npos;
}

std::int16_t TypeOf(const db::Recordset& row) { return row.Get("I_TypeID").ToInt16(); }

std::int32_t QuestionNoOf(const db::Recordset& row) {
  const db::Value number = row.Get("I_QuestionNo");
  return number.IsNull() ? 0 : number.ToInt32();
}

// The date the operation graders last judged against; before any operation
// question has been graded in this process there is none, and today serves.
platform::DateTime JudgingDate(const engine::GradingContext& run) {
  if (auto published = winops::ParseDateText(run.judging_date)) return winops::DateOnly(*published);
  return winops::DateOnly(run.platform.Now());
}

std::vector<unsigned char> PackageBytes(const db::Value& value) {
  if (value.IsText()) {
    const std::string& text = value.ToText();
    return {text.begin(), text.end()};
  }
  return value.ToBlob();
}

// Removes the temporary packages however the pass ends.
class PackageCleanup {
 public:
  explicit PackageCleanup(const engine::GradingContext& run) : run_(run) {}
  ~PackageCleanup() {
    const std::string folder = ExamineeFolderPath(run_);
    for (const std::string& name :
         ListMatchingFiles(run_.platform, run_.log, folder, "krxydoc", ".zip")) {
      try {
        runtime::NoteFailure(run_.log, run_.platform.RemoveFile(folder + name), "PackageCleanup");
      } catch (const runtime::RunLogFailure&) {
        // Ignoring errors on purpose: a destructor cannot end the run; the
        // next record that cannot be written does.
      }
    }
  }
  PackageCleanup(const PackageCleanup&) = delete;
  PackageCleanup& operator=(const PackageCleanup&) = delete;

 private:
  const engine::GradingContext& run_;
};

}  // namespace

void GenerateWindowsOperations(const engine::GradingContext& run,
                               winops::WindowsOperations& windows) {
  runtime::RunLog& log = run.log;
  auto rows = engine::OpenPaperRowsOfType(run.grading_db, engine::qtype::kWindowsOperation);
  log.WriteProgress("");
  if (!rows->Eof()) {
    log.WriteProgress("0");
    for (; !rows->Eof(); rows->MoveNext()) {
      log.WriteProgress("1");
      const std::int16_t type = TypeOf(*rows);
      if (!IsSelected(run.question_filter, TypeQuestionList(run.grading_db, type), type, 0))
        continue;
      log.WriteProgress("2");
      const std::string convention = ReadAnswerText(run, *rows, "m_topicans");
      log.WriteProgress("3");
      windows.RunOperationConvention(ExamineeFolderPath(run), convention, kOperationTotal,
                                     JudgingDate(run));
      log.WriteProgress("4");
      if (ContainsNoCase(convention, "day")) {
        rows->Edit();
        WriteAnswerText(run, *rows, "m_studentanswer",
                        winops::ShortDateText(windows.ReadBackDate()));
        rows->Update();
      }
      log.WriteProgress("5");
    }
  }
  rows->Close();
  log.WriteProgress("100");
}

void GenerateResultDocuments(const engine::GradingContext& run, MessageSink& messages) {
  PackageCleanup cleanup(run);
  const std::string folder = ExamineeFolderPath(run);
  auto rows = run.grading_db->OpenRecordset(
      "select * from tbl_analysispaper where isnull(o_aimcont)=false order by I_QuestionNo");
  for (int ordinal = 0; !rows->Eof(); rows->MoveNext(), ++ordinal) {
    const std::int16_t type = TypeOf(*rows);
    const std::int32_t question_no = QuestionNoOf(*rows);
    if (!IsSelected(run.question_filter, TypeQuestionList(run.grading_db, type), type, question_no))
      continue;
    const std::string name = "krxydoc" + std::to_string(ordinal) + ".zip";
    messages.YieldToMessages();
    WriteWholeFile(run.platform, run.log, PackageBytes(rows->Get("O_Aimcont")), folder + name);
    messages.YieldToMessages();
    if (!run.platform.FileExists(folder + name)) {
      run.log.WriteGradingLog("未生成压缩文件！");
      continue;
    }
    MergeResultPackage(run, messages, name, question_no);
  }
  rows->Close();
}

void GenerateBrowserAndTableItems(const engine::GradingContext& run) {
  auto rows = run.grading_db->OpenRecordset("select * from tbl_analysispaper");
  for (; !rows->Eof(); rows->MoveNext()) {
    if (rows->Get("m_topicans").IsNull()) continue;
    const std::string convention = ReadAnswerText(run, *rows, "m_topicans");
    if (ContainsNoCase(convention, "checkiedir") || ContainsNoCase(convention, "checkiefile") ||
        ContainsNoCase(convention, "checkoefile")) {
      const std::int16_t type = TypeOf(*rows);
      if (IsSelected(run.question_filter, TypeQuestionList(run.grading_db, type), type, 0)) {
        MakeBrowserItems(run, run.examinee_folder, convention);
      }
    } else if (ContainsNoCase(convention, "CheckDeltable")) {
      CheckDeltable(run, convention);
    }
  }
  rows->Close();
}

// Nothing is caught between the steps, so an exception in one leaves the later ones undone.
void GenerateAnswers(const engine::GradingContext& run, MessageSink& messages,
                     winops::WindowsOperations& windows) {
  GenerateObjectiveAnswers(run);
  GenerateFillInAnswers(run);
  GenerateClientAnswers(run);
  GenerateTypingResults(run);
  GenerateWindowsOperations(run, windows);
  GenerateResultDocuments(run, messages);
  GenerateBrowserAndTableItems(run);
}

}  // namespace pingfen::answers
