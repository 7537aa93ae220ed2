/*
 * Drives grading from the start form, one examinee per pass of a loop. Each pass clears the
 * session, fills the run context from the operator's choice, asks for confirmation, then checks
 * and locks the folders, opens the grading database and hands the session to the caller's grading
 * function. The steps share one session and depend on their order: the check, the lock and the
 * database path all read the context that the choice has just filled. A refusal or failure before
 * grading leads back to the form.
 */
#include "manualstart/manual_start.h"

#include <exception>

#include "dbengine/database.h"
#include "runcontrol/run_folders.h"
#include "runcontrol/run_lock.h"
#include "runtime/exit_codes.h"
#include "session/session.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::manualstart {

// Uses the folder texts as they came from the form, not the context's copies, whose trailing
// separators ApplyRunFolders may have changed.
std::string FolderConfirmationText(const StartChoice& choice) {
  return "考试路径:\n" + choice.examinee_folder + "\n评分库路径:\n" + choice.grading_folder;
}

void ApplyStartChoice(const StartChoice& choice, runtime::RunContext& context) {
  context.show_results = true;
  context.question_filter.clear();
  context.admission_no = choice.admission_no;
  runcontrol::ApplyRunFolders(choice.examinee_folder, choice.grading_folder, context);
  context.review_mode = true;
  context.allow_regrade = true;
  context.subjective_mode = choice.subjective_mode;
  context.subjective_only = choice.subjective_only;
  // What no command line set: the zero values, whatever a default says.
  context.show_level_scores = false;
  context.subject_no = 0;
  context.exam_kind = 0;
  context.campaign_id.clear();
  context.show_score_seconds = 0;
  context.demo_variant = false;
  context.local_demo_only = false;
}

void ResetRunState(session::Session& session) {
  if (session.grading_db) {
    try {
      // An error on closing is dropped because the handle is released next in either case.
      session.grading_db->Close();
    } catch (const std::exception&) {
    }
    session.grading_db.reset();
  }
  // Released after the database is closed, so that another run cannot take the folders while this
  // one still has the file open.
  session.run_lock.reset();
  session.context.score_line.clear();
  session.grader_table.clear();
  session.recycle_bin_requested = false;
  session.odd_tenths = false;
  session.judging_date.clear();
  session.earned_score_total = 0.0f;
  session.full_score_total = 0.0f;
}

namespace {

// Opens analysis.mdb of the chosen grading folder; the error text for the
// "评分" message box when it cannot.
std::optional<std::string> OpenGradingDatabase(session::Session& session) {
  const std::string path =
      session.platform.NativePath(runcontrol::GradingDatabasePath(session.context));
  try {
    if (std::optional<runcontrol::RunFolderProblem> problem =
            runcontrol::CheckRunFolders(session.platform, session.context)) {
      // Only the missing-database text gets the path appended; the other problems are shown as
      // they are.
      return problem->number == textnum::logcode::kNoGradingDatabase ? problem->text + ": " + path
                                                                     : problem->text;
    }
    // The lock comes before the open, so a busy folder is reported without its database being
    // touched.
    if (const platform::Status locked =
            runcontrol::LockRunFolders(session, runcontrol::LockWait::kNoWait);
        !locked)
      return locked.message();
    session.grading_db = db::Database::Open(path);
    return std::nullopt;
  } catch (const textnum::Error& e) {
    session.run_lock.reset();  // the form must not keep the folders while it waits
    return e.description();
  } catch (const std::exception& e) {
    session.run_lock.reset();
    return std::string(e.what());
  }
}

}  // namespace

int RunManualStart(session::Session& session, ManualStartView& view, const GradeExaminee& grade) {
  bool fresh = true;
  for (;;) {
    std::optional<StartChoice> choice = view.ShowStartForm(session, fresh);
    if (!choice) return runtime::exitcode::kOk;
    fresh = false;
    choice->admission_no = textnum::Trim(choice->admission_no);
    if (choice->admission_no.empty()) {
      view.ShowMessage(kStartFormCaption, kNoAdmissionNoText);
      continue;
    }
    ResetRunState(session);
    ApplyStartChoice(*choice, session.context);
    // On "No" the context stays filled, which is harmless: the next pass overwrites it before
    // anything reads it.
    if (!view.Confirm(kFolderConfirmTitle, FolderConfirmationText(*choice))) continue;
    if (std::optional<std::string> failure = OpenGradingDatabase(session)) {
      view.ShowMessage(kGradingErrorTitle, *failure);
      continue;
    }
    // Set before grading, so a run that fails with an error also gets a newly loaded form.
    fresh = true;  // the form is unloaded when a run starts
    try {
      grade(session);
    } catch (const textnum::ProcessEnd& end) {
      return end.exit_code();
    } catch (const textnum::Error& e) {
      view.ShowMessage(kGradingErrorTitle, e.description());
    } catch (const std::exception& e) {
      view.ShowMessage(kGradingErrorTitle, e.what());
    }
    // Also drops the run lock, leaving the folders free while the form waits.
    ResetRunState(session);  // the hand-in closed the database; make sure of it
  }
}

}  // namespace pingfen::manualstart
