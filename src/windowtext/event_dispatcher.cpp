#include "windowtext/event_dispatcher.h"

#include <QApplication>

namespace pingfen::windowtext {
namespace {

constexpr const char* kNoGlib = "QT_NO_GLIB";

}  // namespace

bool PreferUnixEventDispatcher() {
  if (qEnvironmentVariableIsSet(kNoGlib)) return false;
  qputenv(kNoGlib, "1");
  return true;
}

std::unique_ptr<QApplication> MakeWindowApplication(int& argc, char** argv) {
  const bool changed = PreferUnixEventDispatcher();
  auto application = std::make_unique<QApplication>(argc, argv);
  if (changed) qunsetenv(kNoGlib);
  return application;
}

}  // namespace pingfen::windowtext
