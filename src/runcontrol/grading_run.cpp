#include "runcontrol/grading_run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "dbengine/write_batch.h"
#include "engine/grading_pass.h"
#include "engine/statistics.h"
#include "engine/subjective.h"
#include "gradingdb/question_bank.h"
#include "gradingdb/working_copies.h"
#include "runcontrol/exam_parameters.h"
#include "runcontrol/grader_table.h"
#include "runcontrol/hand_in.h"
#include "runcontrol/score_texts.h"
#include "runtime/exit_codes.h"
#include "runtime/os_helpers.h"
#include "session/session.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::runcontrol {
namespace {

// Removes every "*.log" of the program folder (letter case ignored), or of
// the run's own exchange folder, where its program-side logs go: runs beside
// one program folder never remove each other's logs.
void CleanProgramLogs(platform::FileSystem& files, const std::string& folder) {
  for (const platform::DirEntry& entry : files.ListFolder(folder)) {
    if (entry.is_folder) continue;
    const std::string lower = textnum::ToLowerAscii(entry.name);
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".log") == 0) {
      // Ignoring errors on purpose: the log cleanup ignores its errors (a
      // log that stays is appended to).
      (void)files.RemoveFile(folder + "/" + entry.name);
    }
  }
}

void ProbePaper(const std::vector<std::int16_t>& question_filter, db::Database* grading_db,
                runtime::RunLog& log) {
  const std::string query = PaperProbeQuery(question_filter);
  log.WriteScoreLog(textnum::logcode::kPaperProbe, query);
  try {
    grading_db->OpenRecordset(query, db::RecordsetType::kDynaset)->Close();
  } catch (const textnum::Error&) {
    log.WriteScoreLog(textnum::logcode::kQuestionBankFailed, "题库出错,无法打开题库");
    throw textnum::ProcessEnd(runtime::exitcode::kFatal);
  }
}

// A level total as the run keeps it: through its text and back.
float ThroughText(float value) {
  return textnum::ToSingle(textnum::LeadingNumber(textnum::SingleText(value)));
}

// True when the score sheet has rows but none of them in level 1, 2 or 3
// (every I_Distin Null, say): the levels would total 0 however the
// questions were answered.
bool NoRowHasALevel(db::Database* grading_db, const std::string& missing_levels) {
  for (char level : {'1', '2', '3'}) {
    if (missing_levels.find(level) == std::string::npos) return false;
  }
  try {
    auto rows = grading_db->OpenRecordset("select * from tbl_Account");
    const bool has_rows = !rows->Eof();
    rows->Close();
    return has_rows;
  } catch (const textnum::Error&) {
    return false;  // the statistics already logged what they could not read
  }
}

}  // namespace

std::string PaperProbeQuery(const std::vector<std::int16_t>& question_filter) {
  if (question_filter.empty()) return "select * from tbl_analysispaper";
  std::string query = "select * from tbl_analysispaper where ";
  for (std::int16_t number : question_filter)
    query += "I_QuestionNo=" + std::to_string(number) + " or ";
  query.resize(query.size() - 3);  // drops "or " and keeps the blank
  return query;
}

std::string NonFiniteScoreSources(const GradingRunResult& result, float base_score) {
  const std::pair<const char*, float> parts[] = {{"一级题分", result.level1},
                                                 {"二级题分", result.level2},
                                                 {"三级题分", result.level3},
                                                 {"基础分", base_score},
                                                 {"总分", result.total}};
  const auto finite = [](const auto& part) { return std::isfinite(part.second); };
  if (std::all_of(std::begin(parts), std::end(parts), finite)) return "";
  std::string text;
  for (const auto& [name, value] : parts) {
    if (!text.empty()) text += " ";
    text += std::string(name) + "=" + textnum::SingleText(value);
  }
  return text;
}

GradingRunResult RunGrading(session::Session& session, GradingRunServices& services) {
  runtime::RunContext& context = session.context;
  GradingRunResult result;

  // Preparation: errors go to the caller.
  auto bank =
      gradingdb::OpenQuestionBank(session.platform, context.grading_folder,
                                  session.settings.Get(runtime::key::kQuestionBankPassword));
  // The working copies, the objective graders' writes and the statistics
  // land in one commit per file, the grading database first and the question
  // bank (whose numbers say the copies are ready) last; the grading pass
  // commits the batch before any grader program starts.
  db::WriteBatch batch({session.grading_db.get(), bank.get()});
  batch.Open();
  gradingdb::WorkingCopies(*bank, *session.grading_db, context.identity_numbering).Prepare();
  if (context.subjective_mode) engine::MarkSubjectiveQuestions(session.Grading());
  session.grader_table = LoadGraderTable(session.platform, session.settings);

  // Housekeeping: failures are ignored, except the paper probe.
  CleanProgramLogs(session.platform, session.ExchangeFolder());
  ProbePaper(session.context.question_filter, session.grading_db.get(), session.log);

  // Grading: a failing step unloads the wait screen and the run goes on.
  auto step = [&](auto&& action) {
    try {
      action();
    } catch (const textnum::Error&) {
      services.wait_screen.Unload();
    }
  };
  step([&] { runtime::SetKeyboardLayout(session.platform, runtime::kEnglishUsLayout, 1); });
  step([&] { services.wait_screen.Show(); });
  auto commit_batch = [&] {
    try {
      batch.Commit();
      return true;
    } catch (const textnum::Error& e) {
      session.log.LogError(e.number(), "错误来自WriteTongJi", e.description());
      return false;
    }
  };
  bool paper_read = true;
  if (!context.subjective_mode) {
    step([&] {
      paper_read = engine::GradingPass(session.Grading(), services.operations, services.wait_screen,
                                       services.edition_comment, &batch);
    });
  }
  if (!paper_read) {
    // The pass logged why; zeros handed in would read as the examinee's score.
    commit_batch();  // what was graded stays graded
    services.wait_screen.Unload();
    session.log.WriteScoreLog(textnum::logcode::kQuestionBankFailed, "试卷无法评分,评分失败");
    throw textnum::ProcessEnd(runtime::exitcode::kFatal);
  }
  step([&] { batch.Open(); });
  if (!engine::CopyScoresToScoreSheet(session.Grading(), context.admission_no)) {
    commit_batch();  // the rows written before the failure stay written
    session.log.WriteScoreLog(textnum::logcode::kStatisticsFailed, "统计出现错误,导致系统异常退出");
    throw textnum::ProcessEnd(runtime::exitcode::kFatal);
  }
  // The level totals read in the batch too: the file is locked once for
  // them, not once per statement.
  step([&] {
    result.level1 = ThroughText(engine::LevelTotal(session.Grading(), 1, result.missing_levels));
    result.level2 = ThroughText(engine::LevelTotal(session.Grading(), 2, result.missing_levels));
    result.level3 = ThroughText(engine::LevelTotal(session.Grading(), 3, result.missing_levels));
  });
  if (NoRowHasALevel(session.grading_db.get(), result.missing_levels)) {
    commit_batch();
    services.wait_screen.Unload();
    session.log.WriteScoreLog(9008, "试卷无法评分,评分失败:评分表中没有一行有等级(I_Distin)");
    throw textnum::ProcessEnd(runtime::exitcode::kFatal);
  }
  result.total = result.level1 + result.level2 + result.level3;
  result.total = context.base_score + result.total;
  step([&] {
    if (context.base_score > 0)
      engine::AddBaseScore(session.Grading(), context.base_score, "tbl_Account");
  });
  if (!commit_batch()) {
    // The scores never reached the score sheet: the shell must not read them.
    services.wait_screen.Unload();
    session.log.WriteScoreLog(textnum::logcode::kStatisticsFailed, "统计出现错误,导致系统异常退出");
    throw textnum::ProcessEnd(runtime::exitcode::kFatal);
  }
  result.statistics_written = true;
  if (const std::string sources = NonFiniteScoreSources(result, context.base_score);
      !sources.empty()) {
    // A score line of "inf" would reach the shell as a score: end the run.
    services.wait_screen.Unload();
    session.log.WriteScoreLog(textnum::err::kOverflow,
                              "错误来自评分统计  总分不是有限数: " + sources);
    throw textnum::ProcessEnd(runtime::exitcode::kFatal);
  }
  context.score_line =
      ScoreTextF(result.level1) + "|" + ScoreTextF(result.level2) + "|" + ScoreTextF(result.total);
  if (context.subjective_mode) context.show_results = true;

  if (!context.show_results) {
    services.wait_screen.Unload();
    bank->Close();
    if (services.hand_in) {
      services.hand_in(session, result);
    } else {
      HandIn(session);
    }
  }
  return result;
}

}  // namespace pingfen::runcontrol
