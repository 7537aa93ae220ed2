#include "runcontrol/module_hooks.h"

#include <cstdio>

#include "answers/answer_generation.h"
#include "answers/message_sink.h"
#include "engine/operation_grader.h"
#include "runcontrol/access_code_prompt.h"
#include "runcontrol/grading_run.h"
#include "runcontrol/hand_in.h"
#include "runtime/exit_codes.h"
#include "runtime/settings.h"
#include "session/session.h"
#include "textnum/error.h"
#include "winops/recycle_bin.h"
#include "winops/windows_operations.h"

namespace pingfen::runcontrol {
namespace {

// The reason in the operator's words, after "...: ".
const char* ReasonText(NoWindowReason reason) {
  return reason == NoWindowReason::kNoDisplay
             ? "no display (DISPLAY and WAYLAND_DISPLAY are not set)"
             : "pingfen-window, beside pingfen, could not be started";
}

}  // namespace

void ModuleHooks::GenerateAnswers(session::Session& session) {
  answers::RunLogMessageSink messages(session.log);
  winops::WindowsOperations windows(session.platform, session.log, session.settings);
  pingfen::answers::GenerateAnswers(session.Grading(), messages, windows);
}

int ModuleHooks::RunGrading(session::Session& session) {
  engine::GraderWaitScreen wait_screen;  // nothing to show in this build
  engine::ExternalOperationGrader operations(&wait_screen);
  GradingRunServices services{operations, wait_screen, paras,
                              session.settings.Get(runtime::key::kEditionComment)};
  pingfen::runcontrol::RunGrading(session, services);  // a silent run ends inside
  // A window run empties the recycle bin after grading when a convention
  // inspected it.
  if (session.recycle_bin_requested)
    winops::EmptyRecycledFolder(session.platform, session.context.examinee_folder);
  // A window run: grading is done and the scores are stored, but there is
  // no results window to show them in. Hand in so the shell is not left
  // waiting, and tell the operator.
  const char* text = reason_ == NoWindowReason::kNoDisplay
                         ? "没有显示器,无法显示结果窗口,成绩已直接交卷"
                         : "无法启动结果窗口程序pingfen-window,成绩已直接交卷";
  session.log.WriteScoreLog(runtime::exitcode::kNotAvailable, text);
  std::fprintf(stderr, "pingfen: the results window cannot be shown: %s; graded and handed in\n",
               ReasonText(reason_));
  session.context.manual_mode = false;
  try {
    HandIn(session);
  } catch (const textnum::ProcessEnd&) {
  }
  return runtime::exitcode::kNotAvailable;
}

int ModuleHooks::ManualStart(session::Session&) {
  std::fprintf(stderr, "pingfen: the manual start form cannot be shown: %s\n", ReasonText(reason_));
  return runtime::exitcode::kNotAvailable;
}

std::optional<std::string> ModuleHooks::AskAccessCode(const std::string& prompt) {
  return ReadAccessCode(stdin, stderr, prompt);
}

}  // namespace pingfen::runcontrol
