// pingfen-window: the grading module for runs that show a window. pingfen
// becomes this program (execv, same arguments) when a run needs a window;
// it runs the same start order with the results window as its grading run.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/linux_platform.h"
#include "resultswindow/window_run.h"
#include "runcontrol/platform_options.h"
#include "runcontrol/run_main.h"
#include "runtime/error.h"
#include "runtime/exit_codes.h"
#include "runtime/settings.h"
#include "session/session.h"

namespace pingfen {
namespace {

std::string ArgumentText(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return text;
}

int Run(int argc, char** argv) {
  const std::string arguments = ArgumentText(argc, argv);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // the hand-in ends the run
  Settings settings = Settings::Load(LinuxPlatform());
  LinuxPlatform platform(PlatformOptionsFrom(settings));
  if (!settings.Problems().empty()) std::fputs(settings.Problems().c_str(), stderr);
  Session session(platform, settings);
  resultswindow::WindowHooks hooks;
  return RunMain(session, arguments, hooks);
}

}  // namespace
}  // namespace pingfen

int main(int argc, char** argv) {
  try {
    return pingfen::Run(argc, argv);
  } catch (const pingfen::ProcessEnd& end) {
    return end.exit_code();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pingfen-window: %s\n", e.what());
    return pingfen::exitcode::kFatal;
  }
}
