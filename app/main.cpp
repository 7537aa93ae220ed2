// pingfen: the grading module's executable. Builds the platform from the
// settings, a session over it, and runs main's start order on the command
// line; every end of the run becomes the exit status.
#include <cstdio>
#include <string>

#include "frontend_choice.h"
#include "platform/linux_platform.h"
#include "program_start.h"
#include "runcontrol/module_hooks.h"
#include "runtime/exit_codes.h"
#include "runtime/settings.h"

namespace pingfen::app {
namespace {

constexpr const char* kUsage =
    "Usage: pingfen SHOW,EXAMINEE,GRADING,ADMISSION,CREATE[,FIELD6...FIELD18]\n"
    "       pingfen            (manual start: asks for the access code)\n"
    "       pingfen --help | --version\n"
    "\n"
    "The command line is one comma-separated text; blanks around fields are ignored.\n"
    "   1  show results: 1 shows the results window, 0 hands the score in silently\n"
    "   2  examinee folder            3  grading folder (holds analysis.mdb, pbase.mdb)\n"
    "   4  admission number           5  create: write the correct answers first\n"
    "   6  reserved flag (0)          7  show level scores (1)\n"
    "   8  question filter: 0 = whole paper, or numbers joined by | (0)\n"
    "   9  review mode (1)           10  subject number (0)\n"
    "  11  exam kind, 1 = written part (0)          12  upload campaign id\n"
    "  13  alternative demonstration level (0)      14  local demonstrations only (0)\n"
    "  15  allow re-grading (1)      16  subjective marking mode (0)\n"
    "  17  list only subjective questions (1)       18  reserved text\n"
    "Flags take True/False or a number (0 = false); fewer than 5 fields start the\n"
    "manual mode.\n"
    "\n"
    "Exit status:\n"
    "   0  handed in or returned; the manual mode's start form closed\n"
    "   1  the run had to end (see KRScore.log, or tping.log beside the program)\n"
    "   2  no display for the manual mode or a window (a window run still hands in)\n"
    "   3  wrong access code of the manual mode (setting AccessCode)\n"
    "   4  another run kept the grading or program folder (RunLockTimeoutSeconds)\n"
    "  64  unknown option\n"
    "\n"
    "Settings: pingfen.ini beside the program (key = value), each overridden by\n"
    "the environment variable PINGFEN_<KEY>:\n";

void PrintHelp() {
  std::fputs(kUsage, stdout);
  for (const auto& [name, fallback] : runtime::Settings::Defaults()) {
    std::printf(
        "  %-24s %s\n", name.c_str(),
        runtime::Settings::IsSecret(name) ? "(secret)" : ("default \"" + fallback + "\"").c_str());
  }
}

int Run(int argc, char** argv) {
  std::string arguments = ArgumentText(argc, argv);
  if (arguments == "--help" || arguments == "-h") {
    PrintHelp();
    return runtime::exitcode::kOk;
  }
  if (arguments == "--version") {
    std::printf("pingfen %s\n", PINGFEN_VERSION);
    return runtime::exitcode::kOk;
  }
  if (arguments.rfind("--", 0) == 0) {
    std::fprintf(stderr, "pingfen: unknown option %s (see pingfen --help)\n", arguments.c_str());
    return runtime::exitcode::kUsage;
  }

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
  if (ChooseFrontend(arguments, DisplayAvailable(), features) == Frontend::kWindow) {
    ExecWindowProgram(argv);
    std::fprintf(stderr, "pingfen: %s could not be started; going on without a window\n",
                 kWindowProgramName);
  }
  runcontrol::ModuleHooks hooks;
  return RunGradingSession(settings, arguments, hooks);
}

}  // namespace
}  // namespace pingfen::app

int main(int argc, char** argv) {
  return pingfen::app::GuardedMain("pingfen", pingfen::app::Run, argc, argv);
}
