#include "qt_test_main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

namespace pingfen::qt_testing {
namespace {

std::vector<void (*)()>& StepsBeforeApplication() {
  static std::vector<void (*)()> steps;
  return steps;
}

}  // namespace

BeforeApplication::BeforeApplication(void (*step)()) { StepsBeforeApplication().push_back(step); }

}  // namespace pingfen::qt_testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  for (void (*step)() : pingfen::qt_testing::StepsBeforeApplication()) step();
  // Never destroyed: Qt's own objects (the pointing device that synthetic
  // mouse events create, font caches) would otherwise be torn down after
  // their application among the exit handlers. The application keeps a
  // reference to its argument count, which must outlive main.
  static int application_argc = argc;
  static QApplication* const application = new QApplication(application_argc, argv);
  (void)application;
  return RUN_ALL_TESTS();
}
