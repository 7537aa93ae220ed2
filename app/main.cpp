// pingfen: the grading module's executable. Builds the platform from the
// settings, a session over it, and runs main's start order on the command
// line; every end of the run becomes the exit status.
#include <cstdio>
#include <optional>
#include <string>

#include "frontend_choice.h"
#include "platform/linux_platform.h"
#include "program_start.h"
#include "runcontrol/module_hooks.h"
#include "runtime/exit_codes.h"
#include "runtime/settings.h"

namespace pingfen::app {
namespace {

int Run(int argc, char** argv) {
  std::string arguments = ArgumentText(argc, argv);
  if (std::optional<int> status = AnswerOption("pingfen", arguments)) return *status;

  // The settings file lies beside the program; the platform's own options
  // come from it.
  runtime::Settings settings = runtime::Settings::Load(platform::LinuxPlatform());

  // A run that needs a window is served by pingfen-window; this executable
  // never loads Qt.
  // The start form and the silent run's wait screen are for a desktop that
  // someone sees; an offscreen platform serves only the results window.
  const bool desktop = DesktopAvailable();
  const WindowFeatures features{
      .results_window = true,
      .start_form = desktop,
      .wait_screen = desktop && settings.GetBool(runtime::key::kWaitScreen)};
  runcontrol::NoWindowReason no_window = runcontrol::NoWindowReason::kNoDisplay;
  if (ChooseFrontend(arguments, DisplayAvailable(), features) == Frontend::kWindow) {
    ExecWindowProgram(argv);
    std::fprintf(stderr, "pingfen: %s could not be started; going on without a window\n",
                 kWindowProgramName);
    no_window = runcontrol::NoWindowReason::kWindowProgram;
  }
  runcontrol::ModuleHooks hooks(no_window);
  return RunGradingSession(settings, arguments, hooks);
}

}  // namespace
}  // namespace pingfen::app

int main(int argc, char** argv) {
  return pingfen::app::GuardedMain("pingfen", pingfen::app::Run, argc, argv);
}
