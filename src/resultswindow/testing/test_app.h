// The one QApplication of a window test program, on the offscreen platform
// unless the environment names another.
#pragma once

#include <QApplication>
#include <QTest>

namespace pingfen::resultswindow_testing {

inline QApplication& TestApp() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "resultswindow_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

}  // namespace pingfen::resultswindow_testing
