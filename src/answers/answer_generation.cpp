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
#include "engine/paper_rows.h"
#include "engine/question_types.h"
#include "session/session.h"
#include "textnum/textnum.h"
#include "winops/date_text.h"
#include "winops/win_cls.h"

namespace pingfen {

namespace {

constexpr float kOperationTotal = 100;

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
DateTime JudgingDate(Session& session) {
  if (auto published = ParseDateText(session.JudgingDate)) return DateOnly(*published);
  return DateOnly(session.platform.Now());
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
  explicit PackageCleanup(Session& session) : session_(session) {}
  ~PackageCleanup() {
    const std::string folder = ExamineeFolderPath(session_);
    for (const std::string& name : RETRUNFILE(session_, folder, "krxydoc", ".zip")) {
      session_.platform.RemoveFile(folder + name);
    }
  }
  PackageCleanup(const PackageCleanup&) = delete;
  PackageCleanup& operator=(const PackageCleanup&) = delete;

 private:
  Session& session_;
};

}  // namespace

void GenerateWindowsOperations(Session& session, WinCls& windows) {
  RunLog& log = session.log;
  auto rows = OpenPaperRowsOfType(session, qtype::kWindowsOperation);
  log.WriteProgress("");
  if (!rows->Eof()) {
    log.WriteProgress("0");
    for (; !rows->Eof(); rows->MoveNext()) {
      log.WriteProgress("1");
      const std::int16_t type = TypeOf(*rows);
      if (!IsSelected(session, TypeQuestionList(session, type), type, 0)) continue;
      log.WriteProgress("2");
      const std::string convention = ReadAnswerText(session, *rows, "m_topicans");
      log.WriteProgress("3");
      windows.fPing(ExamineeFolderPath(session), convention, kOperationTotal, JudgingDate(session));
      log.WriteProgress("4");
      if (ContainsNoCase(convention, "day")) {
        rows->Edit();
        WriteAnswerText(session, *rows, "m_studentanswer", ShortDateText(windows.gettime()));
        rows->Update();
      }
      log.WriteProgress("5");
    }
  }
  rows->Close();
  log.WriteProgress("100");
}

void GenerateResultDocuments(Session& session, MessageSink& messages) {
  PackageCleanup cleanup(session);
  const std::string folder = ExamineeFolderPath(session);
  auto rows = session.GradingDb->OpenRecordset(
      "select * from tbl_analysispaper where isnull(o_aimcont)=false order by I_QuestionNo");
  for (int ordinal = 0; !rows->Eof(); rows->MoveNext(), ++ordinal) {
    const std::int16_t type = TypeOf(*rows);
    const std::int32_t question_no = QuestionNoOf(*rows);
    if (!IsSelected(session, TypeQuestionList(session, type), type, question_no)) continue;
    const std::string name = "krxydoc" + std::to_string(ordinal) + ".zip";
    messages.YieldToMessages();
    binarytofile(session, PackageBytes(rows->Get("O_Aimcont")), folder + name);
    messages.YieldToMessages();
    if (!session.platform.FileExists(folder + name)) {
      session.log.WritePingLog("未生成压缩文件！");
      continue;
    }
    fCreateEndFile(session, messages, name, question_no);
  }
  rows->Close();
}

void GenerateBrowserAndTableItems(Session& session) {
  auto rows = session.GradingDb->OpenRecordset("select * from tbl_analysispaper");
  for (; !rows->Eof(); rows->MoveNext()) {
    if (rows->Get("m_topicans").IsNull()) continue;
    const std::string convention = ReadAnswerText(session, *rows, "m_topicans");
    if (ContainsNoCase(convention, "checkiedir") || ContainsNoCase(convention, "checkiefile") ||
        ContainsNoCase(convention, "checkoefile")) {
      const std::int16_t type = TypeOf(*rows);
      if (IsSelected(session, TypeQuestionList(session, type), type, 0)) {
        MakeBrowserItems(session, session.context.ExamineeFolder, convention);
      }
    } else if (ContainsNoCase(convention, "CheckDeltable")) {
      CheckDeltable(session, convention);
    }
  }
  rows->Close();
}

void GenerateAnswers(Session& session, MessageSink& messages, WinCls& windows) {
  GenerateObjectiveAnswers(session);
  GenerateFillInAnswers(session);
  GenerateClientAnswers(session);
  GenerateTypingResults(session);
  GenerateWindowsOperations(session, windows);
  GenerateResultDocuments(session, messages);
  GenerateBrowserAndTableItems(session);
}

}  // namespace pingfen
