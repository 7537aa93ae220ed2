#include "media/screen_saver.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace pingfen::media {
namespace {

constexpr const char* kTool = "xdg-screensaver";
// The tool only talks to the desktop; one that hangs must not hold the window.
constexpr std::chrono::milliseconds kToolLimit{5000};

std::string WindowIdText(unsigned long window_id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window_id);
  return text;
}

}  // namespace

std::string FindOnPath(const platform::Platform& platform, const std::string& name) {
  const std::optional<std::string> path = platform.GetEnv("PATH");
  if (!path) return {};
  std::size_t start = 0;
  while (start <= path->size()) {
    std::size_t end = path->find(':', start);
    if (end == std::string::npos) end = path->size();
    const std::string folder = path->substr(start, end - start);
    if (!folder.empty() && folder[0] == '/' && platform.FileExists(folder + "/" + name)) {
      return folder + "/" + name;
    }
    start = end + 1;
  }
  return {};
}

XdgScreenSaverState::XdgScreenSaverState(platform::Platform& platform, unsigned long window_id)
    : platform_(platform), window_id_(window_id) {}

void XdgScreenSaverState::SetRunning(bool running) {
  if (running == suspended_ || window_id_ == 0) return;
  if (running && !platform_.GetEnv("DISPLAY")) return;
  const std::string tool = FindOnPath(platform_, kTool);
  if (tool.empty()) return;
  const bool done = RunTool(tool, running ? "suspend" : "resume");
  // After a failed suspend there is nothing to resume; after a failed
  // resume the tool's own watcher ends the suspension with the window.
  suspended_ = running && done;
}

bool XdgScreenSaverState::RunTool(const std::string& tool, const char* command) {
  const platform::ProcessHandle process =
      platform_.StartProcess(tool, {command, WindowIdText(window_id_)}, true);
  if (!process) return false;
  const platform::WaitOutcome outcome = platform_.WaitProcess(process, kToolLimit);
  if (outcome.result == platform::WaitResult::kExited) return outcome.exit_code == 0;
  if (outcome.result == platform::WaitResult::kTimedOut) platform_.TerminateProcess(process);
  return false;
}

}  // namespace pingfen::media
