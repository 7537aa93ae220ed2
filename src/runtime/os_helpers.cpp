#include "runtime/os_helpers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "runtime/settings.h"

namespace pingfen::runtime {

platform::ProcessHandle RunProgram(platform::Processes& processes, const std::string& program,
                                   const std::string& argument, bool hidden,
                                   const std::string& working_folder,
                                   platform::ProcessGroupEnd group_end,
                                   const platform::ProcessLimits& limits) {
  if (program.empty()) return {};
  std::vector<std::string> args;
  if (!argument.empty()) args.push_back(argument);
  return processes.StartProcess(program, args, hidden, working_folder, group_end, limits);
}

void SetKeyboardLayout(platform::Desktop& desktop, std::uint32_t layout, int mode) {
  switch (mode) {
    case 0:
      desktop.ActivateKeyboardLayout(kEnglishUsLayout);
      break;
    case 1:
      if (desktop.CurrentKeyboardLayout() != layout) desktop.ActivateKeyboardLayout(layout);
      break;
    default:
      break;
  }
}

WindowPlacement SetWindowTopmost(const FormGeometry& form, bool topmost) {
  auto pixels = [](double twips, double per_pixel) {
    // The negated test also catches NaN, which would slip through per_pixel <= 0.
    if (!(per_pixel > 0)) per_pixel = 15;
    return static_cast<int>(std::lround(twips / per_pixel));
  };
  WindowPlacement placement;
  placement.left = pixels(form.left, form.twips_per_pixel_x);
  placement.width = pixels(form.width, form.twips_per_pixel_x);
  placement.top = pixels(form.top, form.twips_per_pixel_y);
  placement.height = pixels(form.height, form.twips_per_pixel_y);
  placement.topmost = topmost;
  return placement;
}

int WindowProcess(const platform::Desktop& desktop, const WindowRef& window) {
  if (window.name.empty()) return 0;
  if (window.by_class) return desktop.FindWindowClassProcess(window.name);
  if (!desktop.WindowExists(window.name)) return 0;
  return desktop.WindowOwnerProcess(window.name);
}

bool WindowFound(const platform::Desktop& desktop, const WindowRef& window) {
  if (window.name.empty()) return false;
  if (window.by_class) return desktop.FindWindowClassProcess(window.name) != 0;
  return desktop.WindowExists(window.name);
}

bool KillWindowProcess(platform::Platform& platform, const WindowRef& window) {
  const int pid = WindowProcess(platform, window);
  if (pid == 0) return false;
  return platform.KillProcess(pid);
}

bool AnyOfficeAppRuns(const platform::Desktop& desktop) {
  return desktop.AnyWindowClassRuns({kWordWindowClass, kExcelWindowClass, kPowerPointWindowClass});
}

void CloseOfficeApps(platform::Platform& platform, const Settings& settings) {
  if (!AnyOfficeAppRuns(platform)) return;
  const long pause_ms = std::max(0L, settings.GetInt(key::kOfficePauseMs));
  for (const char* window_class : {kWordWindowClass, kExcelWindowClass, kPowerPointWindowClass}) {
    const WindowRef window{window_class, true};
    if (!WindowFound(platform, window)) continue;
    KillWindowProcess(platform, window);
    platform.Sleep(std::chrono::milliseconds(pause_ms));
  }
}

bool CloseExamWindow(platform::Platform& platform) {
  const WindowRef window{kExamWindowTitle, false};
  if (!WindowFound(platform, window)) return false;
  KillWindowProcess(platform, window);
  return true;
}

}  // namespace pingfen::runtime
