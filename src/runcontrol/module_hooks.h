// The parts of the module main hands over to: answer generation and the
// grading run. A window run needs the results window, which pingfen itself
// cannot show (pingfen-window does, on a display): it grades, hands the
// score in and says why there was no window.
#pragma once

#include <optional>
#include <string>

#include "runcontrol/run_main.h"

namespace pingfen::runcontrol {

// Why a run stayed without windows, as the operator reads it.
enum class NoWindowReason {
  kNoDisplay,      // DISPLAY and WAYLAND_DISPLAY are unset
  kWindowProgram,  // pingfen-window could not be started
};

class ModuleHooks : public MainHooks {
 public:
  explicit ModuleHooks(NoWindowReason reason = NoWindowReason::kNoDisplay) : reason_(reason) {}
  void GenerateAnswers(session::Session& session) override;
  int RunGrading(session::Session& session) override;
  int ManualStart(session::Session& session) override;
  std::optional<std::string> AskAccessCode(const std::string& prompt) override;

 private:
  NoWindowReason reason_;
};

}  // namespace pingfen::runcontrol
