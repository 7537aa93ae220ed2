#include "engine/operation_app_windows.h"

#include "runtime/os_helpers.h"

namespace pingfen::engine {

void CloseAppWindows(platform::Platform& platform, const std::string& name, bool by_class,
                     bool kill) {
  runtime::SetKeyboardLayout(platform, runtime::kEnglishUsLayout, 1);
  const runtime::WindowRef window{name, by_class};
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (!runtime::WindowFound(platform, window)) return;
    if (kill) {
      runtime::KillWindowProcess(platform, window);
    } else if (!by_class) {
      platform.PostWindowMessage(name, kCloseWindowMessage, 0, 0);
    } else {
      return;  // a window known only by its class cannot be sent a message here
    }
  }
}

}  // namespace pingfen::engine
