// The manual mode after the access code: the start form, the folder
// confirmation, the grading database, then the grading run with its results
// window; after each hand-in the start form comes back for the next
// examinee, until the operator closes it or a return ends the process.
//
//   ManualStartView  the windows (src/startwindow; a script in tests)
//   GradeExaminee    one examinee's run and results window (the caller's)
//   RunManualStart   the loop
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace pingfen::runtime {
struct RunContext;
}
namespace pingfen::session {
struct Session;
}

namespace pingfen::manualstart {

inline constexpr const char* kStartFormCaption = "系统评分模块";
inline constexpr const char* kNoAdmissionNoText = "请输入考生的考号";
inline constexpr const char* kFolderConfirmTitle = "路径是否正确";
inline constexpr const char* kGradingErrorTitle = "评分";

// What the operator chose on the start form (cmdOk).
struct StartChoice {
  std::string admission_no;      // cmdID
  std::string examinee_folder;   // txtKsPath
  std::string grading_folder;    // txtPfPath
  bool subjective_mode = false;  // Check1 "是主观题"
  bool subjective_only = false;  // Check2 "只显示主观题"
};

// The text of the "路径是否正确" question.
std::string FolderConfirmationText(const StartChoice& choice);

// The run context of a manual run: the choice (its folders as a command
// line's, ApplyRunFolders), results shown, review and re-grade on, no
// question filter; the members only a command line sets take their zero
// values (no level scores, subject and exam kind 0, no campaign, no score
// timer, the standard demonstrations).
void ApplyStartChoice(const StartChoice& choice, runtime::RunContext& context);

// Forgets what the previous examinee's run left in the session (score line,
// totals, run-wide flags, grader table, open database), so that the next
// run starts as the first did.
void ResetRunState(session::Session& session);

class ManualStartView {
 public:
  virtual ~ManualStartView() = default;
  // Shows the start form and waits: freshly loaded (`fresh`: first time,
  // after a run) or as the operator left it (after a refusal or an error).
  // The choice when "确定" was pressed; nullopt when the form was closed.
  virtual std::optional<StartChoice> ShowStartForm(session::Session& session, bool fresh) = 0;
  // A Yes/No question; true for Yes.
  virtual bool Confirm(const std::string& title, const std::string& text) = 0;
  virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
};

// One examinee: the grading run and its results window, returning after
// the hand-in (which closes the grading database in the manual mode). A
// return to the exam ends the process by throwing ProcessEnd.
using GradeExaminee = std::function<void(session::Session&)>;

// Runs the loop and returns the exit status: 0 when the operator closes
// the start form, the status of a ProcessEnd otherwise.
int RunManualStart(session::Session& session, ManualStartView& view, const GradeExaminee& grade);

}  // namespace pingfen::manualstart
