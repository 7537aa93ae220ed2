// Process, window and keyboard utilities used across the module: starting
// an external program, forcing the English keyboard layout before grading,
// placing a window above the others, closing the office applications that
// could still hold an examinee's document open, and killing the exam
// window "VIDU" after a final score upload.
//
// Like the Windows calls they stand for, none of them reports an error:
// a failing step is skipped and the helper returns normally.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace pingfen::runtime {

class Settings;

// English (United States), the layout forced before grading.
inline constexpr std::uint32_t kEnglishUsLayout = 0x04090409;

// Main-window classes of the office applications, closed in this order.
inline constexpr const char* kWordWindowClass = "OpusApp";
inline constexpr const char* kExcelWindowClass = "XLMAIN";
inline constexpr const char* kPowerPointWindowClass = "PP97FrameClass";

// Title of the exam shell's own window, closed after a final upload.
inline constexpr const char* kExamWindowTitle = "VIDU";

// Starts `program` with `argument` as its one and only argument (none when
// `argument` is empty). The argument is handed over as it stands, spaces,
// quotes and line breaks included; no shell ever sees it. The child gets the
// caller's environment, and `working_folder` as its current folder (the
// caller's when empty). `hidden` asks that its first window be hidden;
// `group_end` whether what it starts ends with it; `limits` what it may use.
// Returns a null handle when the start failed.
platform::ProcessHandle RunProgram(
    platform::Processes& processes, const std::string& program, const std::string& argument,
    bool hidden, const std::string& working_folder = {},
    platform::ProcessGroupEnd group_end = platform::ProcessGroupEnd::kNever,
    const platform::ProcessLimits& limits = {});

// Mode 0 activates English (United States) whatever `layout` says; mode 1
// activates `layout` unless it is already the current one; any other mode
// does nothing.
void SetKeyboardLayout(platform::Desktop& desktop, std::uint32_t layout, int mode);

// A form's position and size in twips, and the screen's twips per pixel.
struct FormGeometry {
  double left = 0, top = 0, width = 0, height = 0;
  double twips_per_pixel_x = 15, twips_per_pixel_y = 15;
};

// Where the window system is asked to put a window.
struct WindowPlacement {
  int left = 0, top = 0, width = 0, height = 0;
  bool topmost = false;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// Re-places a form with its current position and size above all windows
// that are not topmost, or back among them. The platform has no window
// placement of its own: the placement is returned for the user interface
// to apply (a silent run has no window and ignores it).
WindowPlacement SetWindowTopmost(const FormGeometry& form, bool topmost);

// A top-level window, named by its class (office main windows) or its title.
struct WindowRef {
  std::string name;
  bool by_class = false;
};

// The process owning the first such window; 0 when there is none or the
// owner is unknown.
int WindowProcess(const platform::Desktop& desktop, const WindowRef& window);

// True when such a window exists.
bool WindowFound(const platform::Desktop& desktop, const WindowRef& window);

// Terminates the process owning the window. False when there was no owner
// or it could not be terminated.
bool KillWindowProcess(platform::Platform& platform, const WindowRef& window);

// Closes running Word, Excel and PowerPoint: for each class in turn, kills
// the owner of the first such window and pauses (setting OfficePauseMs,
// default 5000 ms) so that its files are released.
void CloseOfficeApps(platform::Platform& platform, const Settings& settings);
// Whether a Word, Excel or PowerPoint main window runs (one look for all
// three): when none does, closing them has nothing to do.
bool AnyOfficeAppRuns(const platform::Desktop& desktop);

// Terminates the process owning the window titled "VIDU". True when the
// window was found, also when its process could not be terminated.
bool CloseExamWindow(platform::Platform& platform);

}  // namespace pingfen::runtime
