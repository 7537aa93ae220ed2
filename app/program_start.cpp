#include "program_start.h"

#include <cstdio>
#include <exception>

#include "platform/linux_platform.h"
#include "runcontrol/platform_options.h"
#include "runtime/exit_codes.h"
#include "session/session.h"
#include "textnum/error.h"

namespace pingfen::app {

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
  options.network = std::move(network);
  platform::LinuxPlatform platform(std::move(options));
  if (!settings.Problems().empty()) std::fputs(settings.Problems().c_str(), stderr);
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
