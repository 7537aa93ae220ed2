// The manual mode with windows: the start form, its message boxes and the
// loop of RunManualStart. Needs a QApplication.
//
//   int status = RunManualStartWindows(session, [&](Session& s) {
//     // grading run with a WaitScreen, then the results window until the
//     // hand-in returns (ManualMode) or a return ends the process
//   });
#pragma once

#include <memory>
#include <optional>

#include "manualstart/manual_start.h"

namespace pingfen::startwindow {

class StartForm;

class QtManualStartView : public manualstart::ManualStartView {
 public:
  QtManualStartView();
  ~QtManualStartView() override;

  std::optional<manualstart::StartChoice> ShowStartForm(session::Session& session,
                                                        bool fresh) override;
  bool Confirm(const std::string& title, const std::string& text) override;
  void ShowMessage(const std::string& title, const std::string& text) override;

 private:
  std::unique_ptr<StartForm> form_;
};

int RunManualStartWindows(session::Session& session, const manualstart::GradeExaminee& grade);

}  // namespace pingfen::startwindow
