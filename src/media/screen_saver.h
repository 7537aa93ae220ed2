// The "screen saver running" state that a multimedia explanation sets while
// it plays. On Windows this state also blocked the task-switching keys;
// Linux has no such switch, so the Linux form keeps the desktop's screen
// saver from starting over the piece, through the freedesktop tool
// xdg-screensaver where it is installed, and does nothing where it is not.
#pragma once

#include <string>

#include "platform/platform.h"

namespace pingfen::media {

class ScreenSaverState {
 public:
  virtual ~ScreenSaverState() = default;
  // true while a piece plays, false once it has ended. Never fails: a
  // desktop without the service simply keeps its screen saver.
  virtual void SetRunning(bool running) = 0;
};

// xdg-screensaver suspend <window> / resume <window>. The tool needs the X
// window the piece was started from: without one (a window of 0, no display)
// nothing happens, and nothing happens when the tool is not on the PATH.
class XdgScreenSaverState : public ScreenSaverState {
 public:
  explicit XdgScreenSaverState(platform::Platform& platform, unsigned long window_id = 0);
  void SetWindow(unsigned long window_id) { window_id_ = window_id; }
  void SetRunning(bool running) override;

 private:
  // Runs the tool with one command, waiting a few seconds at most.
  bool RunTool(const std::string& tool, const char* command);

  platform::Platform& platform_;
  unsigned long window_id_ = 0;
  bool suspended_ = false;
};

// Full path of `name` in the folders of the PATH variable; empty when absent.
std::string FindOnPath(const platform::Platform& platform, const std::string& name);

}  // namespace pingfen::media
