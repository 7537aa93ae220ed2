#include "engine/grading_pass.h"

#include <array>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "dbengine/database.h"
#include "dbengine/write_batch.h"
#include "engine/field_cipher_io.h"
#include "engine/grading_context.h"
#include "engine/paper_rows.h"
#include "engine/question_types.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::engine {
namespace {

// Type names graded blank by blank.
constexpr std::array<std::string_view, 6> kFillTypeNames = {"有序题", "填空题", "改错题",
                                                            "论述题", "简答题", "问答题"};
constexpr std::string_view kTrueFalseName = "是非题";

bool IsFillTypeName(std::string_view name) {
  for (std::string_view fill : kFillTypeNames) {
    if (name == fill) return true;
  }
  return false;
}

// One row of tbl_QuestionType as the pass reads it.
struct TypeRow {
  std::int16_t type = 0;
  std::string grader_program;  // C_PingExe
  std::string name;            // C_TestStyle
};

// A Null field keeps the value of the previous type row.
void ReadTypeRow(const db::Recordset& row, TypeRow& type_row) {
  if (const db::Value& v = row.Get("I_TypeID"); !v.IsNull()) type_row.type = v.ToInt16();
  if (const db::Value& v = row.Get("C_PingExe"); !v.IsNull()) type_row.grader_program = v.ToText();
  if (const db::Value& v = row.Get("C_TestStyle"); !v.IsNull()) type_row.name = v.ToText();
}

// A full score that does not read as a number cannot set the flag; its own
// grader reports it when the question is graded.
void ScanOddTenths(const GradingContext& run) {
  if (run.odd_tenths) return;
  // One read transaction: the file is locked once for the scan, not per row,
  // and tbl_encrypt cannot change under it, so its answer holds for the scan.
  db::Transaction read_only(*run.grading_db);
  const bool enciphered = IsGroupEnciphered(run, group::kScore);
  auto scores = run.grading_db->OpenRecordset("select S_Score from tbl_AnalysisPaper");
  for (; !scores->Eof(); scores->MoveNext()) {
    const db::Value& stored = scores->Get("S_Score");
    if (stored.IsNull()) continue;
    try {
      std::string text = stored.ToText();
      if (enciphered) text = DecipherField(run.cipher, std::move(text), CipherMode::kScore);
      if (!textnum::IsNumeric(text)) continue;
      if (HasOddTenths(textnum::ToNumber(text))) {
        run.odd_tenths = true;
        break;
      }
    } catch (const textnum::Error&) {
      continue;  // a value the cipher cannot read: its grader reports it
    }
  }
  scores->Close();
  read_only.Commit();
}

// Whether the type holds a question of the run's QuestionFilter.
bool TypeSelected(const GradingContext& run, std::int16_t type) {
  const std::vector<std::int16_t>& filter = run.question_filter;
  if (filter.empty()) return true;
  auto questions = OpenPaperRowsOfType(run.grading_db, type);
  std::vector<std::string> numbers;
  for (; !questions->Eof(); questions->MoveNext()) {
    numbers.push_back(questions->Get("I_QuestionNo").ToText());
  }
  questions->Close();

  if (numbers.size() == 1) {
    for (std::int16_t entry : filter) {
      if (numbers[0] == std::to_string(entry)) return true;
    }
    return false;
  }
  std::string joined;
  for (const std::string& number : numbers) joined += "|" + number + "|";
  for (std::int16_t entry : filter) {
    if (joined.find("|" + std::to_string(entry) + "|") != std::string::npos) return true;
  }
  return false;
}

// Graders log their own errors; one that still escapes is logged here and
// the next type is graded all the same.
template <typename Grade>
void RunGrader(const GradingContext& run, std::string_view grader_name, Grade grade) {
  try {
    grade();
  } catch (const textnum::Error& e) {
    run.log.LogError(e.number(), "错误来自" + std::string(grader_name), e.description());
  } catch (const std::exception& e) {
    run.log.LogError(textnum::err::kDatabaseEngine, "错误来自" + std::string(grader_name),
                     e.what());
  }
}

// The objective and typing graders write one row after another: one
// transaction per type keeps a killed run consistent, and the types graded
// in this process one after another share the batch's commit. (Never around
// operation types: no transaction stays open while a grader program runs.)
template <typename Grade>
void RunGraderInTransaction(const GradingContext& run, db::WriteBatch& batch,
                            std::string_view grader_name, Grade grade) {
  batch.Open();
  db::Transaction transaction(*run.grading_db);
  RunGrader(run, grader_name, grade);
  transaction.Commit();
}

void GradeType(const GradingContext& run, const TypeRow& row, OperationGrader& operations,
               ProgressObserver& progress, std::string_view edition_comment,
               db::WriteBatch& batch) {
  switch (row.type) {
    case qtype::kChoice:
    case qtype::kMultipleChoice:
      progress.ShowProgress("正在处理选择题部分……");
      RunGraderInTransaction(run, batch, "KRChoosePing", [&] { GradeChoiceType(run, row.type); });
      return;
    case qtype::kEnglishTyping:
    case qtype::kChineseTyping:
    case qtype::kTyping:
      // The Chinese typing question is graded again after every typing type.
      progress.ShowProgress("正在处理打字题部分……");
      RunGraderInTransaction(run, batch, "pingEtype", [&] {
        GradeTypingType(run, row.type);
        GradeTypingType(run, qtype::kChineseTyping);
      });
      return;
    default:
      break;
  }
  if (IsFillTypeName(row.name)) {
    const bool shown_as_ordered = edition_comment == kGuangdongEdition && row.name == "填空题";
    progress.ShowProgress("正在处理" + (shown_as_ordered ? std::string("有序题") : row.name) +
                          "部分……");
    RunGraderInTransaction(run, batch, "GradeFillType", [&] { GradeFillType(run, row.type); });
  } else if (row.name == kTrueFalseName) {
    progress.ShowProgress("正在处理是非题部分……");
    RunGraderInTransaction(run, batch, "KRChoosePing", [&] { GradeChoiceType(run, row.type); });
  } else {
    batch.Commit();
    RunGrader(run, "PingTypeScore",
              [&] { operations.GradeOperationType(run, row.type, row.grader_program, row.name); });
  }
}

}  // namespace

bool HasOddTenths(double full_score) {
  // Beyond 15 digits a single has no tenths left to speak of.
  if (!std::isfinite(full_score) || std::fabs(full_score) >= 1e15) return false;
  const std::string tenths = std::to_string(static_cast<long long>(std::floor(full_score * 10)));
  const char digit = tenths.back();
  return digit != '0' && digit != '5';
}

bool GradingPass(const GradingContext& run, OperationGrader& operations, ProgressObserver& progress,
                 std::string_view edition_comment, db::WriteBatch* batch) {
  std::optional<db::WriteBatch> own_batch;
  if (batch == nullptr) batch = &own_batch.emplace(std::vector<db::Database*>{run.grading_db});
  // The pass's own batch is committed however the pass ends: what was graded
  // stays graded. A caller's batch is the caller's to commit.
  struct CommitOwnBatch {
    std::optional<db::WriteBatch>& own;
    const GradingContext& run;
    ~CommitOwnBatch() {
      if (!own) return;
      try {
        own->Commit();
      } catch (const textnum::Error& e) {
        run.log.LogError(e.number(), "错误来自GradingPass", e.description());
      }
    }
  } commit_own{own_batch, run};
  try {
    ScanOddTenths(run);
    auto types = run.grading_db->OpenRecordset(
        "Select * From Tbl_QuestionType Where I_TypeID In "
        "(SELECT I_TypeID From Tbl_AnalysisPaper Group by I_TypeID)");
    TypeRow row;
    for (; !types->Eof(); types->MoveNext()) {
      ReadTypeRow(*types, row);
      if (types->Get("C_TestStyle").IsNull()) {
        // Graded under the previous row's name; the paper's author should know.
        run.log.LogError(textnum::err::kInvalidUseOfNull, "错误来自GradingPass",
                         "试题类型序号" + std::to_string(row.type) + "的C_TestStyle为空,按名称\"" +
                             row.name + "\"评分");
      }
      if (!TypeSelected(run, row.type)) continue;
      GradeType(run, row, operations, progress, edition_comment, *batch);
    }
    types->Close();
  } catch (const textnum::Error& e) {
    // The questions not graded yet keep the scores they had.
    run.log.LogError(e.number(), "错误来自GradingPass", e.description());
    return false;
  }
  return true;
}

}  // namespace pingfen::engine
