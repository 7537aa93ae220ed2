// Which executable serves a run. `pingfen` never loads Qt: a run that needs
// a window becomes `pingfen-window` (same arguments, same program folder) by
// execv before anything else happens, so the silent run keeps its start-up
// time and memory and maps no Qt library.
#pragma once

#include <string>

namespace pingfen {

enum class Frontend { kSilent, kWindow };

// The windows that exist in pingfen-window so far. The results window does;
// the manual start form and the silent run's wait screen join when built.
struct WindowFeatures {
  bool results_window = true;
  bool start_form = false;   // fewer than 5 fields on a display
  bool wait_screen = false;  // the wait screen of a silent run on a display
};

// The one decision: the argument text (as main joins it) and whether a
// display is there. A window run without a display stays silent-side,
// where it grades and hands in without a window.
Frontend ChooseFrontend(const std::string& argument_text, bool display_available,
                        const WindowFeatures& features = {});

// True when the environment names a display (DISPLAY, WAYLAND_DISPLAY) or a
// Qt platform plug-in (QT_QPA_PLATFORM, e.g. offscreen).
bool DisplayAvailable();

inline constexpr const char* kWindowProgramName = "pingfen-window";

// Replaces this process by pingfen-window from the program folder with the
// same arguments; returns only when that failed (the run then goes on here).
void ExecWindowProgram(char** argv);

}  // namespace pingfen
