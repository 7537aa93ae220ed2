#include "manualstart/manual_start.h"

#include <exception>

#include "dbengine/database.h"
#include "runcontrol/run_folders.h"
#include "runcontrol/run_lock.h"
#include "runtime/error.h"
#include "runtime/exit_codes.h"
#include "session/session.h"
#include "textnum/textnum.h"

namespace pingfen {

std::string FolderConfirmationText(const StartChoice& choice) {
  return "考试路径:\n" + choice.examinee_folder + "\n评分库路径:\n" + choice.grading_folder;
}

void ApplyStartChoice(const StartChoice& choice, RunContext& context) {
  context.ShowResults = true;
  context.QuestionFilter.clear();
  context.AdmissionNo = choice.admission_no;
  ApplyRunFolders(choice.examinee_folder, choice.grading_folder, context);
  context.ReviewMode = true;
  context.AllowRegrade = true;
  context.SubjectiveMode = choice.subjective_mode;
  context.SubjectiveOnly = choice.subjective_only;
  // What no command line set: the zero values, whatever a default says.
  context.ShowLevelScores = false;
  context.SubjectNo = 0;
  context.ExamKind = 0;
  context.CampaignId.clear();
  context.ShowScoreSeconds = 0;
  context.DemoVariant = false;
  context.LocalDemoOnly = false;
}

void ResetRunState(Session& session) {
  if (session.GradingDb) {
    try {
      session.GradingDb->Close();
    } catch (const std::exception&) {
    }
    session.GradingDb.reset();
  }
  session.RunLock.reset();
  session.context.ScoreLine.clear();
  session.GraderTable.clear();
  session.RecycleBinRequested = false;
  session.OddTenths = false;
  session.JudgingDate.clear();
  session.EarnedScoreTotal = 0.0f;
  session.FullScoreTotal = 0.0f;
}

namespace {

// Opens analysis.mdb of the chosen grading folder; the error text for the
// "评分" message box when it cannot.
std::optional<std::string> OpenGradingDatabase(Session& session) {
  const std::string path = session.platform.NativePath(GradingDatabasePath(session.context));
  try {
    if (std::optional<RunFolderProblem> problem =
            CheckRunFolders(session.platform, session.context)) {
      return problem->number == logcode::kNoGradingDatabase ? problem->text + ": " + path
                                                            : problem->text;
    }
    if (std::optional<std::string> busy = LockRunFolders(session, LockWait::kNoWait)) return busy;
    session.GradingDb = db::Database::Open(path);
    return std::nullopt;
  } catch (const Error& e) {
    session.RunLock.reset();  // the form must not keep the folders while it waits
    return e.description();
  } catch (const std::exception& e) {
    session.RunLock.reset();
    return std::string(e.what());
  }
}

}  // namespace

int RunManualStart(Session& session, ManualStartView& view, const GradeExaminee& grade) {
  bool fresh = true;
  for (;;) {
    std::optional<StartChoice> choice = view.ShowStartForm(session, fresh);
    if (!choice) return exitcode::kOk;
    fresh = false;
    choice->admission_no = textnum::Trim(choice->admission_no);
    if (choice->admission_no.empty()) {
      view.ShowMessage(kStartFormCaption, kNoAdmissionNoText);
      continue;
    }
    ResetRunState(session);
    ApplyStartChoice(*choice, session.context);
    if (!view.Confirm(kFolderConfirmTitle, FolderConfirmationText(*choice))) continue;
    if (std::optional<std::string> failure = OpenGradingDatabase(session)) {
      view.ShowMessage(kGradingErrorTitle, *failure);
      continue;
    }
    fresh = true;  // the form is unloaded when a run starts
    try {
      grade(session);
    } catch (const ProcessEnd& end) {
      return end.exit_code();
    } catch (const Error& e) {
      view.ShowMessage(kGradingErrorTitle, e.description());
    } catch (const std::exception& e) {
      view.ShowMessage(kGradingErrorTitle, e.what());
    }
    ResetRunState(session);  // the hand-in closed the database; make sure of it
  }
}

}  // namespace pingfen
