// Objective answers (types 1, 11, 26, 27) in the paper table and in the
// examinee's client database.
#include <string>
#include <vector>

#include "answers/answer_text.h"
#include "answers/generation_steps.h"
#include "engine/paper_rows.h"
#include "engine/question_types.h"
#include "runtime/error.h"
#include "runtime/settings.h"
#include "session/session.h"

namespace pingfen {

namespace {

// The client database: the first that exists of the grading folder's, the
// program folder's and the program folder's sysdata one.
std::string ClientDatabasePath(Session& session) {
  const std::string program = session.platform.ProgramFolder();
  for (const std::string& path : {session.context.GradingFolder + "/client.mdb",
                                  program + "/client.mdb", program + "/sysdata/client.mdb"}) {
    if (session.platform.FileExists(path)) return path;
  }
  return {};
}

// The positive entries of the question filter, joined by ",".
std::string FilterText(const Session& session) {
  std::string filter;
  for (std::int16_t number : session.context.QuestionFilter) {
    if (number <= 0) continue;
    if (!filter.empty()) filter += ",";
    filter += std::to_string(number);
  }
  return filter;
}

// True for the rows whose recorded answer the objective step has just set.
bool AnswerWasGenerated(const Session& session, std::int32_t question_no) {
  const auto& filter = session.context.QuestionFilter;
  if (FilterText(session).empty()) return true;
  for (std::int16_t number : filter) {
    if (number > 0 && number == question_no) return true;
  }
  return false;
}

}  // namespace

void GenerateObjectiveAnswers(Session& session) {
  const std::string filter = FilterText(session);
  std::string statement =
      "update tbl_analysispaper set m_studentanswer=m_topicans  where (i_typeid=1 or i_typeid=11 "
      "or i_typeid=26 or i_typeid=27)";
  if (!filter.empty()) statement += " And I_QuestionNo In (" + filter + ")";
  session.log.createlog(logcode::kGenerationTrace, "生成客观题答案:[" + statement + "]");
  session.GradingDb->Execute(statement);
}

void GenerateFillInAnswers(Session& session) {
  auto rows = OpenPaperRowsOfType(session, qtype::kFillIn);
  db::Transaction transaction(*session.GradingDb);
  for (; !rows->Eof(); rows->MoveNext()) {
    // Rows outside the filter still hold the examinee's own answer: left alone.
    const db::Value number = rows->Get("I_QuestionNo");
    if (!AnswerWasGenerated(session, number.IsNull() ? 0 : number.ToInt32())) continue;
    if (rows->Get("M_StudentAnswer").IsNull()) continue;
    const std::string answer =
        FirstAcceptedAnswers(ReadAnswerText(session, *rows, "M_StudentAnswer"));
    rows->Edit();
    WriteAnswerText(session, *rows, "M_StudentAnswer", answer);
    rows->Update();
  }
  transaction.Commit();
  rows->Close();
}

void GenerateClientAnswers(Session& session) {
  const std::string path = ClientDatabasePath(session);
  if (path.empty()) return;
  db::OpenOptions options;
  options.connect = ";pwd=" + session.settings.Get(key::kClientDbPassword);
  auto client = db::Database::Open(path, options);
  if (session.context.QuestionFilter.empty()) {
    auto paper = session.GradingDb->OpenRecordset(
        "select * from tbl_analysispaper where i_typeid=1 or i_typeid=11 or i_typeid=26 or "
        "i_typeid=27");
    db::Transaction transaction(*client);
    for (; !paper->Eof(); paper->MoveNext()) {
      const db::Value number = paper->Get("I_QuestionNo");
      if (number.IsNull() || paper->Get("M_TopicAns").IsNull()) continue;
      const std::string answer =
          RemoveMarkers(ReadAnswerText(session, *paper, "M_TopicAns"), {"[YN]", "[NN]"});
      // The admission number is bound, never part of the statement text.
      client->Execute(
          "update tbl_answer set M_StudentAnswer=? where C_StudentID=? and I_QuestionNo=?",
          {db::Value(EncodeAnswerText(session, answer)), db::Value(session.context.AdmissionNo),
           db::Value(static_cast<std::int64_t>(number.ToInt32()))});
    }
    transaction.Commit();
    paper->Close();
  }
  client->Close();
}

}  // namespace pingfen
