// Which executable serves a run. `pingfen` never loads Qt: a run that needs
// a window becomes `pingfen-window` (same arguments, same program folder) by
// execv before anything else happens, so the silent run keeps its start-up
// time and memory and maps no Qt library.
#pragma once

#include <string>

namespace pingfen::app {

enum class Frontend { kSilent, kWindow };

// Which runs pingfen-window serves: the results window, the manual start
// form (fewer than 5 fields) and, when the WaitScreen setting is on, the wait
// screen of a silent run.
struct WindowFeatures {
  bool results_window = true;
  bool start_form = true;   // fewer than 5 fields on a display
  bool wait_screen = true;  // the wait screen of a silent run on a display
};

// The one decision: the argument text (as main joins it) and whether a
// display is there. A window run without a display stays silent-side,
// where it grades and hands in without a window.
Frontend ChooseFrontend(const std::string& argument_text, bool display_available,
                        const WindowFeatures& features = {});

// True for a command line of a silent run: five or more fields, no results
// window (field 1 not "1", no subjective marking).
bool IsSilentRun(const std::string& argument_text);

// True when a desktop is there for the examinee or operator to see: DISPLAY
// or WAYLAND_DISPLAY. The start form and a silent run's wait screen need one;
// an offscreen Qt platform does not count.
bool DesktopAvailable();

// True when the environment names a display (DISPLAY, WAYLAND_DISPLAY) or a
// Qt platform plug-in (QT_QPA_PLATFORM, e.g. offscreen).
bool DisplayAvailable();

inline constexpr const char* kWindowProgramName = "pingfen-window";

// Replaces this process by pingfen-window from the program folder with the
// same arguments; returns only when that failed (the run then goes on here).
void ExecWindowProgram(char** argv);

}  // namespace pingfen::app
