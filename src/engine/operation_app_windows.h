// Closing the application windows an operation grader may have left behind
// (Word, Excel and PowerPoint are closed after every operation type).
#pragma once

#include <string>

#include "platform/platform.h"

namespace pingfen::engine {

// The close message posted to a window that is not killed.
inline constexpr int kCloseWindowMessage = 0x0010;  // WM_CLOSE

// Up to 10 times: finds a top-level window by class name (`by_class`) or by
// title; stops when there is none. With `kill` the owning process is
// terminated, otherwise the window is asked to close. Forces the English
// keyboard layout first. Failures are ignored.
void CloseAppWindows(platform::Platform& platform, const std::string& name, bool by_class,
                     bool kill);

}  // namespace pingfen::engine
