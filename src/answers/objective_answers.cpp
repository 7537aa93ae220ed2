// Objective answers (types 1, 11, 26, 27) in the paper table and in the
// examinee's client database.
#include <string>
#include <vector>

#include "answers/answer_text.h"
#include "answers/generation_steps.h"
#include "engine/grading_context.h"
#include "engine/paper_rows.h"
#include "engine/question_types.h"
#include "runtime/settings.h"
#include "textnum/error.h"

namespace pingfen::answers {

namespace {

// The client database: the first that exists of the grading folder's, the
// program folder's and the program folder's sysdata one.
std::string ClientDatabasePath(const engine::GradingContext& run) {
  const std::string program = run.platform.ProgramFolder();
  for (const std::string& path : {run.grading_folder + "/client.mdb", program + "/client.mdb",
                                  program + "/sysdata/client.mdb"}) {
    if (run.platform.FileExists(path)) return path;
  }
  return {};
}

// The positive entries of the question filter, joined by ",".
std::string FilterText(const engine::GradingContext& run) {
  std::string filter;
  for (std::int16_t number : run.question_filter) {
    if (number <= 0) continue;
    if (!filter.empty()) filter += ",";
    filter += std::to_string(number);
  }
  return filter;
}

// True for the rows whose recorded answer the objective step has just set.
bool AnswerWasGenerated(const engine::GradingContext& run, std::int32_t question_no) {
  const auto& filter = run.question_filter;
  if (FilterText(run).empty()) return true;
  for (std::int16_t number : filter) {
    if (number > 0 && number == question_no) return true;
  }
  return false;
}

}  // namespace

void GenerateObjectiveAnswers(const engine::GradingContext& run) {
  const std::string filter = FilterText(run);
  std::string statement =
      "update tbl_analysispaper set m_studentanswer=m_topicans  where (i_typeid=1 or i_typeid=11 "
      "or i_typeid=26 or i_typeid=27)";
  if (!filter.empty()) statement += " And I_QuestionNo In (" + filter + ")";
  run.log.WriteScoreLog(textnum::logcode::kGenerationTrace, "生成客观题答案:[" + statement + "]");
  run.grading_db->Execute(statement);
}

void GenerateFillInAnswers(const engine::GradingContext& run) {
  auto rows = engine::OpenPaperRowsOfType(run.grading_db, engine::qtype::kFillIn);
  db::Transaction transaction(*run.grading_db);
  for (; !rows->Eof(); rows->MoveNext()) {
    // Rows outside the filter still hold the examinee's own answer: left alone.
    const db::Value number = rows->Get("I_QuestionNo");
    if (!AnswerWasGenerated(run, number.IsNull() ? 0 : number.ToInt32())) continue;
    if (rows->Get("M_StudentAnswer").IsNull()) continue;
    const std::string answer = FirstAcceptedAnswers(ReadAnswerText(run, *rows, "M_StudentAnswer"));
    rows->Edit();
    WriteAnswerText(run, *rows, "M_StudentAnswer", answer);
    rows->Update();
  }
  transaction.Commit();
  rows->Close();
}

void GenerateClientAnswers(const engine::GradingContext& run) {
  const std::string path = ClientDatabasePath(run);
  if (path.empty()) return;
  db::OpenOptions options;
  options.connect = ";pwd=" + run.settings.Get(runtime::key::kClientDbPassword);
  auto client = db::Database::Open(path, options);
  if (run.question_filter.empty()) {
    auto paper = run.grading_db->OpenRecordset(
        "select * from tbl_analysispaper where i_typeid=1 or i_typeid=11 or i_typeid=26 or "
        "i_typeid=27");
    db::Transaction transaction(*client);
    for (; !paper->Eof(); paper->MoveNext()) {
      const db::Value number = paper->Get("I_QuestionNo");
      if (number.IsNull() || paper->Get("M_TopicAns").IsNull()) continue;
      const std::string answer =
          RemoveMarkers(ReadAnswerText(run, *paper, "M_TopicAns"), {"[YN]", "[NN]"});
      // The admission number is bound, never part of the statement text.
      client->Execute(
          "update tbl_answer set M_StudentAnswer=? where C_StudentID=? and I_QuestionNo=?",
          {db::Value(EncodeAnswerText(run, answer)), db::Value(run.admission_no),
           db::Value(static_cast<std::int64_t>(number.ToInt32()))});
    }
    transaction.Commit();
    paper->Close();
  }
  client->Close();
}

}  // namespace pingfen::answers
