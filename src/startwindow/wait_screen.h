// frmWait, the full-screen black panel shown while a run grades: an
// animated line naming the examinee (Label1, 0 to 6 dots every 200 ms) and
// the progress line (Label2) that the grading pass and the external-grader
// exchange write through GraderWaitScreen. Borderless, topmost, not in the
// task bar.
#pragma once

#include <QTimer>
#include <QWidget>
#include <string>

#include "engine/operation_grader.h"

class QLabel;

namespace pingfen::startwindow {

inline constexpr int kWaitAnimationMs = 200;

class WaitScreen : public QWidget, public engine::GraderWaitScreen {
 public:
  // `animate` false leaves the animation timer stopped (tests drive Tick).
  explicit WaitScreen(std::string admission_no, bool animate = true);

  // GraderWaitScreen
  void ShowProgress(const std::string& message) override;
  void ProcessPendingMessages() override;
  void Unload() override;  // not topmost, hidden
  void Show() override;    // full screen, topmost, shown

  // One step of the caption animation (Timer1).
  void Tick();
  // Places the form over the whole screen and the labels on it.
  void Place();

  const QTimer& animation_timer() const { return timer_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceLabels();

  std::string admission_no_;
  QLabel* Label1_;
  QLabel* Label2_;
  QTimer timer_;
  int dots_ = 0;
  bool animate_;
};

}  // namespace pingfen::startwindow
