/*
 * Decides whether a run stays in this executable or moves to the window one, and makes that move.
 * ChooseFrontend splits the command line and weighs it against the display and the enabled
 * features; IsSilentRun puts its question to the same function, so the two cannot disagree. A text
 * that cannot be split throws nothing from here: it yields the silent side, or false.
 */
#include "frontend_choice.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "runcontrol/command_line.h"
#include "textnum/error.h"
#include "textnum/textnum.h"

namespace pingfen::app {
namespace {

// `number` counts from 1 as the usage text does, so field 16 is fields[15]; a field left out at
// the end reads as false.
bool FlagField(const std::vector<std::string>& fields, std::size_t number) {
  if (fields.size() < number) return false;
  try {
    return runcontrol::ParseFlagField(fields[number - 1]);
  } catch (const textnum::Error&) {
    return false;  // main reports the bad field itself
  }
}

bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

Frontend ChooseFrontend(const std::string& argument_text, bool display_available,
                        const WindowFeatures& features) {
  if (!display_available) return Frontend::kSilent;
  std::vector<std::string> fields;
  try {
    fields = runcontrol::SplitFields(argument_text, ",");
  } catch (const textnum::Error&) {
    return Frontend::kSilent;  // main reports the bad command line
  }
  if (fields.size() < 5) return features.start_form ? Frontend::kWindow : Frontend::kSilent;
  // Field 1 "1" shows the results; subjective marking (field 16) forces a
  // window run whose window stays hidden.
  const bool window_run = textnum::Trim(fields[0]) == "1" || FlagField(fields, 16);
  // "1,a,b,7,0" is a window run; "0,a,b,7,0" has no field 16 and falls through to the wait
  // screen's switch.
  if (window_run) return features.results_window ? Frontend::kWindow : Frontend::kSilent;
  return features.wait_screen ? Frontend::kWindow : Frontend::kSilent;
}

bool IsSilentRun(const std::string& argument_text) {
  const WindowFeatures results_only{
      .results_window = true, .start_form = true, .wait_screen = false};
  std::vector<std::string> fields;
  try {
    fields = runcontrol::SplitFields(argument_text, ",");
  } catch (const textnum::Error&) {
    return false;
  }
  // With the wait screen off and the results window on, five or more fields give kSilent only when
  // no results window is asked for.
  return fields.size() >= 5 &&
         ChooseFrontend(argument_text, true, results_only) == Frontend::kSilent;
}

bool DesktopAvailable() { return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"); }

bool DisplayAvailable() {
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("QT_QPA_PLATFORM");
}

}  // namespace pingfen::app

namespace pingfen::app {

void ExecWindowProgram(char** argv) {
  char self[PATH_MAX];
  // readlink writes no terminating null, so the path takes its end from the returned length.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return;
  std::string path(self, static_cast<std::size_t>(length));
  path = path.substr(0, path.rfind('/') + 1) + kWindowProgramName;
  argv[0] = path.data();
  execv(path.c_str(), argv);  // returns only when it failed
}

}  // namespace pingfen::app
