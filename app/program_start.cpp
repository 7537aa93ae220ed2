/*
 * Carries a run from the raw argv to its exit status, for both executables. GuardedMain is the
 * outer frame: it calls the program's own run function, which joins argv with ArgumentText, lets
 * AnswerOption deal with options, and hands the rest to RunGradingSession. Status values travel
 * back as plain returns, while an end from deep inside the grading arrives as an exception that
 * GuardedMain translates. PrintHelp also reads the settings, so the help shows the folders that
 * this installation really uses.
 */
#include "program_start.h"

#include <cstdio>
#include <exception>

#include "platform/linux_platform.h"
#include "runcontrol/platform_options.h"
#include "runtime/exit_codes.h"
#include "runtime/program_files.h"
#include "session/session.h"
#include "textnum/error.h"

namespace pingfen::app {
namespace {

// Printed with fputs, not as a printf format, so a percent sign added here would need no doubling.
constexpr const char* kUsage =
    "Usage: pingfen SHOW,EXAMINEE,GRADING,ADMISSION,REQUEST[,FIELD6...FIELD18]\n"
    "       pingfen            (manual start: asks for the access code)\n"
    "       pingfen --help | --version\n"
    "\n"
    "The command line is one comma-separated text; blanks around fields are ignored.\n"
    "   1  show results: 1 shows the results window; 0 (or any other text) hands\n"
    "      the score in silently\n"
    "   2  examinee folder            3  grading folder (holds analysis.mdb, pbase.mdb)\n"
    "   4  admission number\n"
    "   5  request: create (any letter case) writes the correct answers first;\n"
    "      any other text (0, 1) asks for nothing\n"
    "   6  reserved flag (0)          7  show level scores (1)\n"
    "   8  question filter: 0 = whole paper, or numbers joined by | (0)\n"
    "   9  review mode (1)           10  subject number (0)\n"
    "  11  exam kind, 1 = written part (0)          12  upload campaign id\n"
    "  13  alternative demonstration level (0)      14  local demonstrations only (0)\n"
    "  15  allow re-grading (1)      16  subjective marking mode (0)\n"
    "  17  list only subjective questions (1)       18  reserved text\n"
    "The flags (fields 6, 7, 9, 13 to 17) take True or False in any letter case, or\n"
    "a number (0 = false); fields 10 and 11 a whole number. Fewer than 5 fields\n"
    "start the manual mode.\n"
    "\n"
    "Exit status:\n"
    "   0  handed in or returned; the manual mode's start form closed\n"
    "   1  the run had to end (see KRScore.log, or tping.log in the state folder)\n"
    "   2  no display for the manual mode or a window (a window run still hands in)\n"
    "   3  wrong access code of the manual mode (setting AccessCode)\n"
    "   4  another run kept the grading or program folder (RunLockTimeoutSeconds)\n"
    "  64  unknown option\n"
    "\n"
    "pingfen-window serves the runs that show a window (pingfen becomes it); it\n"
    "takes the same command line.\n";

void PrintHelp() {
  std::fputs(kUsage, stdout);
  runtime::Settings settings = runtime::Settings::Load(platform::LinuxPlatform());
  const runtime::ProgramFiles& files = settings.program_files();
  platform::LinuxPlatform platform;
  std::printf("\nFolders of this copy (%s):\n", files.installed() ? "installed" : "portable");
  std::printf("  settings  %s\n", runtime::FolderFor(files, platform, "pingfen.ini").c_str());
  std::printf("  state     %s\n", runtime::FolderFor(files, platform, "quendalog.dat").c_str());
  // A filled shared_state_folder means the state went elsewhere because this user cannot write
  // there; the line explains the folder printed just above.
  if (!files.shared_state_folder.empty())
    std::printf("            (%s is not writable for this user)\n",
                files.shared_state_folder.c_str());
  std::printf("  setup     %s\n",
              runtime::PathFor(files, platform, runtime::kSetupFolderName).c_str());
  std::fputs(
      "\nSettings: pingfen.ini in the settings folder (key = value), each overridden\n"
      "by the environment variable PINGFEN_<KEY>:\n",
      stdout);
  // Secret settings are listed by name only, so their default never reaches the terminal. The
  // string built for the other defaults is a temporary that lives until printf returns, which is
  // why its c_str() may be passed directly.
  for (const auto& [name, fallback] : runtime::Settings::Defaults()) {
    std::printf(
        "  %-28s %s\n", name.c_str(),
        runtime::Settings::IsSecret(name) ? "(secret)" : ("default \"" + fallback + "\"").c_str());
  }
}

}  // namespace

// Compares the whole joined text, so an option counts only when it stands alone: "--help" prints
// the help, but "--help x" matches neither name and ends as an unknown option with kUsage. A
// single dash other than "-h" is not caught and goes on as a command line.
std::optional<int> AnswerOption(const char* program, const std::string& arguments) {
  if (arguments == "--help" || arguments == "-h") {
    PrintHelp();
    return runtime::exitcode::kOk;
  }
  if (arguments == "--version") {
    std::printf("%s %s\n", program, PINGFEN_VERSION);
    return runtime::exitcode::kOk;
  }
  // rfind with start position 0 can match only at the very beginning, which makes it a prefix
  // test; a "--" inside a later field does not trigger it.
  if (arguments.rfind("--", 0) == 0) {
    std::fprintf(stderr, "%s: unknown option %s (see %s --help)\n", program, arguments.c_str(),
                 program);
    return runtime::exitcode::kUsage;
  }
  return std::nullopt;
}

// The arguments "1,/a," and "/b,7,0" become "1,/a, /b,7,0". Without arguments the text is empty,
// which has fewer than five fields and so means the manual start.
std::string ArgumentText(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

int RunGradingSession(const runtime::Settings& settings, const std::string& arguments,
                      runcontrol::MainHooks& hooks, std::shared_ptr<platform::Network> network) {
  platform::LinuxPlatformOptions options = runcontrol::PlatformOptionsFrom(settings);
  // The transport has to be in the options before the platform is built from them; a null pointer
  // leaves the platform without one.
  options.network = std::move(network);
  platform::LinuxPlatform platform(std::move(options));
  // Reported before the run starts, so the problems are seen even when the run later ends by an
  // exception.
  if (!settings.Problems().empty()) std::fputs(settings.Problems().c_str(), stderr);
  // Declared after the platform it is built on, so it is destroyed first; `settings` belongs to
  // the caller and must outlive this call.
  session::Session session(platform, settings);
  return runcontrol::RunMain(session, arguments, hooks);
}

int GuardedMain(const char* program, int (*run)(int, char**), int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const textnum::ProcessEnd& end) {
    return end.exit_code();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return runtime::exitcode::kFatal;
  }
}

}  // namespace pingfen::app
