// A ScreenSaverState for tests: records every state it is given.
#pragma once

#include <vector>

#include "media/screen_saver.h"

namespace pingfen::media::testing {

class RecordingScreenSaver : public ScreenSaverState {
 public:
  void SetRunning(bool running) override { states.push_back(running); }
  std::vector<bool> states;
};

}  // namespace pingfen::media::testing
