// MainHooks of pingfen-window: every run that a display serves. A window run
// grades behind the wait screen and shows the results window until the
// hand-in; a silent run shows the wait screen while it grades; the manual
// mode asks the access code in a dialog and grades examinee after examinee
// from the start form.
#pragma once

#include <optional>
#include <string>

#include "runcontrol/run_main.h"

namespace pingfen::resultswindow {

class WindowRun;

class WindowHooks : public runcontrol::MainHooks {
 public:
  // `command_line`: the process's argument text, for the upload's return log.
  explicit WindowHooks(std::string command_line = {});

  void GenerateAnswers(session::Session& session) override;
  int RunGrading(session::Session& session) override;
  int ManualStart(session::Session& session) override;
  std::optional<std::string> AskAccessCode(const std::string& prompt) override;

 protected:
  // Called once the results window is filled and shown, before the run
  // waits for the examinee (the screenshot tool takes its pictures here).
  virtual void WindowShown(session::Session& session, WindowRun& run) {}

 private:
  struct ExamineeEnd {
    int exit_code = 0;
    bool back_to_start_form = false;
  };
  // One examinee: grading behind the wait screen, then the results window
  // until the hand-in or the return. A silent run ends inside (ProcessEnd).
  ExamineeEnd GradeExaminee(session::Session& session);

  std::string command_line_;
};

}  // namespace pingfen::resultswindow
