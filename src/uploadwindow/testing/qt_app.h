// The one QApplication of a window test binary, on the offscreen platform
// unless QT_QPA_PLATFORM says otherwise. Created on first use and never
// destroyed: destroying it among the exit handlers races Qt's own globals.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace pingfen::uploadwindow::testing {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "uploadwindow_tests";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace pingfen::uploadwindow::testing
