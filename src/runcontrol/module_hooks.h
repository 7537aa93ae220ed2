// The parts of the module main hands over to: answer generation and the
// grading run. A window run needs the results window, which this build does
// not have: it grades, hands the score in and says so.
#pragma once

#include <optional>
#include <string>

#include "runcontrol/run_main.h"

namespace pingfen::runcontrol {

class ModuleHooks : public MainHooks {
 public:
  void GenerateAnswers(session::Session& session) override;
  int RunGrading(session::Session& session) override;
  int ManualStart(session::Session& session) override;
  std::optional<std::string> AskAccessCode(const std::string& prompt) override;
};

}  // namespace pingfen::runcontrol
