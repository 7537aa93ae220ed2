#include "engine/operation_app_windows.h"

#include "runtime/os_helpers.h"

namespace pingfen {

void CloseAppWindows(platform::Platform& platform, const std::string& name, bool by_class, bool kill) {
  SetKeyboardLayout(platform, kEnglishUsLayout, 1);
  const WindowRef window{name, by_class};
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (!WindowFound(platform, window)) return;
    if (kill) {
      KillWindowProcess(platform, window);
    } else if (!by_class) {
      platform.PostWindowMessage(name, kCloseWindowMessage, 0, 0);
    } else {
      return;  // a window known only by its class cannot be sent a message here
    }
  }
}

}  // namespace pingfen
