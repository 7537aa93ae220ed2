// The one main of every Qt test program (pingfen_qt_tests in
// cmake/pingfen.cmake): one QApplication, made before the first test and
// kept until the process ends, on the offscreen platform unless
// QT_QPA_PLATFORM names another (the tests under xvfb-run ask for xcb).
// Tests find it as qApp; none makes an application of its own.
#pragma once

namespace pingfen::qt_testing {

// A step that must run before the application exists (the browser engine's
// environment, for instance). Declared once at namespace scope:
//   const qt_testing::BeforeApplication kEngine(PrepareWebEngineEnvironment);
class BeforeApplication {
 public:
  explicit BeforeApplication(void (*step)());
};

}  // namespace pingfen::qt_testing
