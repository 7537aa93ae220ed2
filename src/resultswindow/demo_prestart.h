// The results window's demonstration player, started ahead of need: with
// demonstrations on, a waiting player starts a moment after the window
// shows, and "操作演示" hands it the movie, so that the movie is on the
// screen at once rather than after the browser engine's start. The player
// waits only while the window is open: destroying this object (the window
// run ending) ends it.
#pragma once

#include <QObject>
#include <optional>

#include "media/demo_player_standby.h"
#include "media/demonstration.h"

class QWidget;

namespace pingfen::resultswindow {

class DemoPrestart {
 public:
  // With `demonstrations_on` (the parameter file's IsDemo), `system` plays
  // demonstrations through the waiting player; otherwise nothing changes.
  DemoPrestart(platform::Platform& platform, media::DemoSystem& system,
               media::DemoMessageSink& sink, bool demonstrations_on);

  // Starts the waiting player once `window` has had a moment to paint, so
  // that the window's own start pays nothing for it.
  void StartAfterShown(QWidget& window);

 private:
  std::optional<media::DemoPlayerStandby> standby_;
  QObject context_;  // ends a start still pending when this goes
};

}  // namespace pingfen::resultswindow
