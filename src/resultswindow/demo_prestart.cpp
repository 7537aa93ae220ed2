/*
 * Puts a standby player behind the demonstration system when demonstrations are on, and starts it
 * shortly after the window shows.
 */
#include "resultswindow/demo_prestart.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace pingfen::resultswindow {
namespace {

// After the window's first paint and the events that follow its showing.
constexpr int kStartDelayMs = 300;

}  // namespace

DemoPrestart::DemoPrestart(platform::Platform& platform, media::DemoSystem& system,
                           media::DemoMessageSink& sink, bool demonstrations_on) {
  if (!demonstrations_on) return;
  standby_.emplace(platform, system.player_program);
  // The handler keeps this object and the sink by reference, so both must outlive its use.
  system.run_player = [this, &sink](const media::DemoPlayerRequest& request) {
    return standby_->Run(sink, request);
  };
}

void DemoPrestart::StartAfterShown(QWidget& window) {
  if (!standby_) return;
  // `context_` cancels the call if this object goes first, and the QPointer turns null if the
  // window does.
  QTimer::singleShot(kStartDelayMs, &context_, [this, shown = QPointer<QWidget>(&window)] {
    if (shown && shown->isVisible()) standby_->Start();
  });
}

}  // namespace pingfen::resultswindow
