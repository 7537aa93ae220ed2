// A demonstration player started ahead of need: pingfen-demo-player
// --standby brings its browser engine up and loads its page (Ruffle and its
// WebAssembly included) without showing anything, then waits on its private
// input channel for the movie to play. Handing it the movie shows the first
// frame in a fraction of the player's own start. A player that was never
// handed a movie ends when its channel closes: when Stop runs, when this
// object goes, or when the process ends in any way.
#pragma once

#include <string>

#include "media/demo_player_launch.h"
#include "platform/platform.h"

namespace pingfen::media {

class DemoMessageSink;

class DemoPlayerStandby {
 public:
  DemoPlayerStandby(platform::Platform& platform, std::string player_program);
  ~DemoPlayerStandby();
  DemoPlayerStandby(const DemoPlayerStandby&) = delete;
  DemoPlayerStandby& operator=(const DemoPlayerStandby&) = delete;

  // Starts a waiting player unless one waits already.
  void Start();
  // Ends the waiting player; nothing of it runs on return.
  void Stop();
  // True while a started player waits (it has not ended).
  bool Waiting();
  // The waiting player (id 0 when none was started or it was handed on).
  platform::ProcessHandle WaitingProcess() const { return waiting_; }

  // Plays `request` as RunDemoPlayer does (the same wait, limit and
  // result), in the waiting player when there is one that takes the movie,
  // else in a player started for it. Once a started player has been used,
  // a fresh one waits for the next demonstration.
  PlayerRunResult Run(DemoMessageSink& sink, const DemoPlayerRequest& request);

 private:
  platform::Platform& platform_;
  std::string player_program_;
  platform::ProcessHandle waiting_;
  bool started_ = false;  // Start was asked for: keep one waiting
};

}  // namespace pingfen::media
