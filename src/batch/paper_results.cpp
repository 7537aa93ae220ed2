#include "batch/paper_results.h"

#include <algorithm>
#include <map>

#include "engine/field_cipher_io.h"
#include "engine/grading_context.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::batch {
namespace {

int IntOf(const db::Value& value) { return value.IsNull() ? 0 : value.ToInt32(); }

double ScoreOf(const engine::GradingContext& run, const db::Recordset& row,
               std::string_view field) {
  return textnum::LeadingNumber(engine::ReadGroupField(run, row, field, engine::group::kScore,
                                                       engine::CipherMode::kScore, true));
}

}  // namespace

std::vector<QuestionResult> ReadPaperResults(const engine::GradingContext& run) {
  if (run.grading_db == nullptr) throw textnum::Error(textnum::err::kObjectRequired);
  db::Database& grading_db = *run.grading_db;

  std::map<int, std::string> type_names;
  auto types = grading_db.OpenRecordset("select * from tbl_QuestionType");
  for (; !types->Eof(); types->MoveNext()) {
    const db::Value& name = types->Get("C_TestStyle");
    type_names[IntOf(types->Get("I_TypeID"))] = name.IsNull() ? "" : name.ToText();
  }
  types->Close();

  std::map<int, int> levels;
  auto account = grading_db.OpenRecordset("select * from tbl_Account");
  for (; !account->Eof(); account->MoveNext()) {
    levels[IntOf(account->Get("I_QuestionNo"))] = IntOf(account->Get("I_Distin"));
  }
  account->Close();

  std::vector<QuestionResult> questions;
  auto paper = grading_db.OpenRecordset("select * from tbl_AnalysisPaper");
  for (; !paper->Eof(); paper->MoveNext()) {
    QuestionResult question;
    question.number = IntOf(paper->Get("I_QuestionNo"));
    question.type_id = IntOf(paper->Get("I_TypeID"));
    question.type_name = type_names[question.type_id];
    question.level = levels.count(question.number) ? levels[question.number] : 0;
    question.full_score = ScoreOf(run, *paper, "S_Score");
    question.score = ScoreOf(run, *paper, "S_GetScore");
    questions.push_back(std::move(question));
  }
  paper->Close();
  std::stable_sort(
      questions.begin(), questions.end(),
      [](const QuestionResult& a, const QuestionResult& b) { return a.number < b.number; });
  return questions;
}

}  // namespace pingfen::batch
