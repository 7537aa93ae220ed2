// The one QApplication of a window test program, on the offscreen platform
// unless the environment names another.
#pragma once

#include <QApplication>
#include <QTest>

namespace pingfen::resultswindow::testing {

inline QApplication& TestApp() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "resultswindow_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own objects (the pointing device that synthetic
  // mouse events create) would otherwise be torn down after their
  // application at exit and crash a program that ran a single test.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace pingfen::resultswindow::testing
