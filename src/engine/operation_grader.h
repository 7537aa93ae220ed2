// Operation questions (office documents, Windows operations, browser, mail
// and program tasks) are graded by external programs. For each question the
// grader program named by the type (or, per part, by the grader table) is
// started with the examinee folder, the convention and the share of the
// score it grades; its score and notes come back in "score.dat" and
// "Err.dat" (operation_exchange_files.h).
//
//   GradeOperationType     every question of one operation type; splits
//                     multi-part conventions, writes S_GetScore and m_error
//   GradeConvention   one convention; grades only the program-graded
//                     sections of a convention with subjective sections
//   GradeOperation    one grader run with its progress line and the special
//                     handling of presentation and mail graders
//   RunExternalGrader starts the grader, waits (setting GraderTimeoutSeconds,
//                     default 240 s), stops and restarts a hung grader once
//                     and reports a second hang to the ping log
//
// No database transaction is open while a grader runs: the paper rows are
// read when the type starts and each question is written on its own.
#pragma once

#include <cstdint>
#include <string>

#include "engine/graders.h"

namespace pingfen::db {
class Recordset;
}

namespace pingfen::engine {

struct GradingContext;

// The wait screen as the operation grader drives it. Every member does
// nothing unless a user interface overrides it.
class GraderWaitScreen : public ProgressObserver {
 public:
  void ShowProgress(const std::string& message) override {}
  // Lets the user interface handle pending messages: a grader run blocks
  // the one thread for as long as the grader takes.
  virtual void ProcessPendingMessages() {}
  // Takes the screen off the desktop (not topmost, unloaded) so that a
  // presentation grader can drive the office application.
  virtual void Unload() {}
  // Shows the screen again, loading it when it was unloaded.
  virtual void Show() {}
};

// A score and the notes that explain it.
struct GraderResult {
  float score = 0.0f;
  std::string notes;
};

// What the grader runs of one question know about it.
struct OperationQuestion {
  std::int32_t number = 0;   // I_QuestionNo (Null reads as 0)
  std::string judging_date;  // d_currentdate as "yyyy-mm-dd", today when Null
  std::string handin_date;   // today as "yyyy-mm-dd"; set when blank
};

class ExternalOperationGrader final : public OperationGrader {
 public:
  // `wait_screen` may be null (a silent run without a screen); it must
  // outlive the grader.
  explicit ExternalOperationGrader(GraderWaitScreen* wait_screen = nullptr);

  // Grades every question of `type` with `grader_program` (the type's
  // C_PingExe) and stores each question's score text and notes. Errors are
  // logged; until the first question with a convention has been written an
  // error ends the type, afterwards only the failing question is skipped.
  void GradeOperationType(const GradingContext& run, std::int16_t type,
                          const std::string& grader_program, const std::string& type_name) override;

  // Grades one convention worth `full_score`. A convention with subjective
  // sections ("/*subjective") has only its "ans$" sections graded by the
  // program, each with its share of the full score; the others are left for
  // hand marking. An empty program name gives 0 and a note.
  GraderResult GradeConvention(const GradingContext& run, OperationQuestion& question,
                               const std::string& convention, const std::string& program,
                               std::int16_t type, const std::string& type_name, float full_score);

  // One grader run worth numerator / denominator x full score, with its
  // progress line. A "powerpoint" grader runs with the office applications
  // closed and the wait screen off the desktop; a convention that names
  // "outlook.mdb" has the examinee's mail database staged first.
  GraderResult GradeOperation(const GradingContext& run, OperationQuestion& question,
                              const std::string& convention, const std::string& program,
                              std::int16_t type, const std::string& type_name, float numerator,
                              float denominator, float full_score);

  // Starts `program` from the program folder on `convention` worth `share`,
  // waits for it and reads back its score and notes. With a staging folder
  // the examinee's "outlook<staging_number>.mdb" is copied there as
  // "outlook.mdb" and the grader works on that folder. Every failure gives
  // the score 0 and a note; nothing is thrown but ProcessEnd.
  GraderResult RunExternalGrader(const GradingContext& run, OperationQuestion& question,
                                 const std::string& convention, float share,
                                 const std::string& program, std::int16_t type,
                                 const std::string& staging_folder, std::int32_t staging_number);

  // Time-outs in this grading run since the last hang report.
  std::int16_t HangCount() const { return hang_count_; }

 private:
  GraderResult GradeMultiPart(const GradingContext& run, OperationQuestion& question,
                              const std::string& convention, std::int16_t type,
                              const std::string& type_name, float full_score);
  // Reads, grades and writes the current paper row; true when it had a
  // convention.
  bool GradePaperRow(const GradingContext& run, db::Recordset& paper, std::int16_t type,
                     const std::string& grader_program, const std::string& type_name);
  void ReportHang(const GradingContext& run, std::int32_t question_no, std::int16_t type);

  GraderWaitScreen no_screen_;
  GraderWaitScreen* screen_;
  std::int16_t hang_count_ = 0;
};

}  // namespace pingfen::engine
