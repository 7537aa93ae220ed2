// pingfen-window: the grading module for runs that show a window. pingfen
// becomes this program (execv, same arguments) when a run needs a window;
// it runs the same start order with the results window as its grading run.
#include <QApplication>
#include <memory>
#include <optional>
#include <string>

#include "frontend_choice.h"
#include "network/curl_network.h"
#include "platform/linux_platform.h"
#include "program_start.h"
#include "resultswindow/window_hooks.h"
#include "runtime/settings.h"
#include "windowtext/event_dispatcher.h"

namespace pingfen::app {
namespace {

int Run(int argc, char** argv) {
  const std::string arguments = ArgumentText(argc, argv);
  // Answered before Qt starts: they need no display.
  if (std::optional<int> status = AnswerOption("pingfen-window", arguments)) return *status;
  // A silent run comes here only for its wait screen: when the display
  // named in the environment cannot be reached (a stale DISPLAY), it grades
  // on the offscreen platform rather than ending at Qt's start.
  if (IsSilentRun(arguments) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                   ? "xcb;offscreen"
                                   : "wayland;xcb;offscreen");
  }
  // On the Unix event dispatcher: a close request is never left unhandled
  // (windowtext/event_dispatcher.h).
  const std::unique_ptr<QApplication> app = windowtext::MakeWindowApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // the hand-in ends the run
  runtime::Settings settings = runtime::Settings::Load(platform::LinuxPlatform());
  resultswindow::WindowHooks hooks(arguments);
  // The upload's exchanges: only this program links libcurl.
  return RunGradingSession(settings, arguments, hooks, std::make_shared<network::CurlNetwork>());
}

}  // namespace
}  // namespace pingfen::app

int main(int argc, char** argv) {
  return pingfen::app::GuardedMain("pingfen-window", pingfen::app::Run, argc, argv);
}
